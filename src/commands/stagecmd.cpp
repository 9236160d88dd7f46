#include "commands/stagecmd.h"

#include "commands/commandoptions.h"
#include "options/baselineoptions.h"
#include "options/nodeoptions.h"

namespace TarvoBinary {

CStageCmd::CStageCmd()
{
    m_names.append(CCommandTable::word(CommandId::Stage));
    m_options.append(new CNodesInventoryOption);
    m_options.append(new CBaseLinesOption);
}

CStageCmd::~CStageCmd() = default;

QString CStageCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::Stage);
}

QString CStageCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::Stage);
}

}  // namespace TarvoBinary
