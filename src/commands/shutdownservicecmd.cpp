#include "commands/shutdownservicecmd.h"

#include "commands/commandoptions.h"
#include "options/retryoptions.h"

namespace TarvoBinary {

CShutdownServiceCmd::CShutdownServiceCmd()
{
    m_names.append(CCommandTable::word(CommandId::ShutdownEngine));
    m_options.append(new CForceOption);
    m_options.append(new CCleanUpOnExitOption);
    m_options.append(new CCleanUpAllOnExitOption);
}

CShutdownServiceCmd::~CShutdownServiceCmd() = default;

QString CShutdownServiceCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::ShutdownEngine);
}

QString CShutdownServiceCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::ShutdownEngine);
}

}  // namespace TarvoBinary
