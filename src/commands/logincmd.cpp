#include "commands/logincmd.h"

#include "commands/commandoptions.h"
#include "options/loginoptions.h"
#include "options/topleveloptions.h"

namespace TarvoBinary {

CLoginCmd::CLoginCmd()
{
    m_names.append(CCommandTable::word(CommandId::Login));
    m_options.append(new CLoginHostOption);
    m_options.append(new CLoginPortOption);
    m_options.append(new CLoginSSLPortOption);
    m_options.append(new CLoginFTPPortOption);
    m_options.append(new CLoginUserOption);
    m_options.append(new CLoginPasswordOption);
    m_options.append(new CLoginLanguageOption);
    m_options.append(new CDebugLogDir);
    m_options.append(new CLogdirOption);
    m_options.append(new COpenFirewallOption);
}

CLoginCmd::~CLoginCmd() = default;

QString CLoginCmd::displayName() const
{
    return CCommandTable::displayName(CommandId::Login);
}

QString CLoginCmd::helpKey() const
{
    return CCommandTable::helpKey(CommandId::Login);
}

}  // namespace TarvoBinary
