// The legacy parser object; the layout of the parser's files is in legacyoptions.h, the
// controller's half in src/app (legacyprescan, inputfile).

#include "legacy/legacyoptions.h"

namespace TarvoBinary {

CLegacyOptions::CLegacyOptions()
    : m_inputFileMode(false)
    , m_reportSelection(0)
{
}

CLegacyOptions::~CLegacyOptions() = default;

}  // namespace TarvoBinary
