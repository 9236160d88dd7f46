// The legacy executor object; the layout of the executor's files is in
// legacycommandoptions.h, the controller's half in src/app (legacyrun, legacysteps).

#include "legacy/legacycommandoptions.h"

namespace TarvoBinary {

CLegacyCommandOptions::CLegacyCommandOptions()
    : m_deploymentScheduled(false)
    , m_expressInstall(false)
    , m_locationExists(false)
    , m_configFolderExists(false)
    , m_silent(false)
    , m_networkLocation(false)
    , m_locationEmpty(false)
{
}

CLegacyCommandOptions::~CLegacyCommandOptions() = default;

}  // namespace TarvoBinary
