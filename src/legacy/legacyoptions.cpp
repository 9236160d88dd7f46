#include "legacy/legacyoptions.h"

namespace TarvoBinary {

CLegacyOptions::CLegacyOptions()
    : m_inputFileMode(false)
    , m_reportSelection(0)
{
}

CLegacyOptions::~CLegacyOptions() = default;

}  // namespace TarvoBinary
