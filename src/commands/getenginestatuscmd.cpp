#include "commands/getenginestatuscmd.h"

#include "commands/commandoptions.h"

namespace TarvoBinary {

CGetTARVOServiceStatusCmd::CGetTARVOServiceStatusCmd()
{
    m_names.append(CCommandTable::word(CommandId::GetEngineStatus));
}

CGetTARVOServiceStatusCmd::~CGetTARVOServiceStatusCmd() = default;

QString CGetTARVOServiceStatusCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::GetEngineStatus);
}

QString CGetTARVOServiceStatusCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::GetEngineStatus);
}

}  // namespace TarvoBinary
