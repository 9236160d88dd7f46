/*
 * Turns host, port, mode, log directory and flag options into fields of the CSessionSettings
 * handed to parse. Each constructor selects its table row by OptionId; the options with a value
 * then take one word through takeSingleValue, and the three port options judge it with
 * passesPortRule. The login variants add only a constructor and inherit parse. The log directory
 * also goes into a global, so it has to be parsed before CGlobal::setAppSettings runs.
 */
#include "options/topleveloptions.h"

#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// Ports are kept as typed (leading zeros included); only the number is judged.
bool passesPortRule(const QString &value, qulonglong extraNumber)
{
    // Empty, non-decimal or overflowing text leaves ok false and is refused. With extraNumber 443,
    // "443" and "08443" pass, while "80" and "65536" fail.
    bool ok = false;
    const qulonglong number = value.toULongLong(&ok, 10);
    return ok && ((number >= 1024 && number <= 65535) || number == extraNumber);
}

}  // namespace

CHostOption::CHostOption()
{
    useTableRow(OptionId::Host);
}

CHostOption::~CHostOption() = default;

void CHostOption::parse(QStringList &args, CSessionSettings &settings)
{
    const QString host = takeSingleValue(args, ERR_3);
    // Only a dotted numeric host is checked; names and IPv6 addresses pass as typed.
    CGlobal::checkIPv4Address(host);
    // Stored only after the address check, so the check sees exactly the text that is kept.
    settings.host = host;
}

CPortOption::CPortOption()
{
    useTableRow(OptionId::Port);
}

CPortOption::~CPortOption() = default;

void CPortOption::parse(QStringList &args, CSessionSettings &settings)
{
    const QString port = takeSingleValue(args, ERR_4);
    // 80 is the one number below 1024 accepted here; the SSL and FTP options pass 443 and 21
    // instead.
    if (!passesPortRule(port, 80))
        fail(ERR_7, {port});
    settings.port = port;
    // The SSL port sets this same flag, so it tells that one of the two was given, not which.
    settings.portsGiven = true;
}

CSSLPortOption::CSSLPortOption()
{
    useTableRow(OptionId::SslPort);
}

CSSLPortOption::~CSSLPortOption() = default;

void CSSLPortOption::parse(QStringList &args, CSessionSettings &settings)
{
    const QString port = takeSingleValue(args, ERR_5);
    if (!passesPortRule(port, 443))
        fail(ERR_8, {port});
    settings.sslPort = port;
    settings.portsGiven = true;
}

CFTPPortOption::CFTPPortOption()
{
    useTableRow(OptionId::FtpPort);
}

CFTPPortOption::~CFTPPortOption() = default;

void CFTPPortOption::parse(QStringList &args, CSessionSettings &settings)
{
    const QString port = takeSingleValue(args, ERR_6);
    // The word is tested before the number rule, which would refuse it as non-numeric.
    const bool disabled = port.compare(QLatin1String("disabled"), Qt::CaseInsensitive) == 0;
    if (!disabled && !passesPortRule(port, 21))
        fail(ERR_9, {port});
    // Kept as typed: "DISABLED" stays in capitals, so a reader of this field has to ignore letter
    // case.
    settings.ftpPort = port;
    settings.ftpPortGiven = true;
}

CModeOption::CModeOption()
{
    useTableRow(OptionId::Mode);
}

CModeOption::~CModeOption() = default;

void CModeOption::parse(QStringList &args, CSessionSettings &settings)
{
    // Not compared with the known modes: the run decides what a mode means.
    settings.mode = takeSingleValue(args, ERR_10).toLower();
}

CDebuglogdirOption::CDebuglogdirOption()
{
    useTableRow(OptionId::Debuglogdir);
}

CDebuglogdirOption::~CDebuglogdirOption() = default;

void CDebuglogdirOption::parse(QStringList &args, CSessionSettings &settings)
{
    // The value is kept twice: in the settings record and in the global that setAppSettings tests
    // to choose between this directory and the instance file.
    const QString dir = takeSingleValue(args, ERR_239);
    settings.debugLogDir = dir;
    // Start-up derives the temp directory from it.
    CGlobal::g_debugLogDir = dir;
}

COpenFirewallOption::COpenFirewallOption()
{
    useTableRow(OptionId::OpenFirewall);
}

COpenFirewallOption::~COpenFirewallOption() = default;

// A flag reads nothing from the word list, so the parameter is unnamed; repeating the flag changes
// nothing.
void COpenFirewallOption::parse(QStringList &, CSessionSettings &settings)
{
    settings.openFirewall = true;
}

COverridedbOption::COverridedbOption()
{
    useTableRow(OptionId::Overridedb);
}

COverridedbOption::~COverridedbOption() = default;

void COverridedbOption::parse(QStringList &, CSessionSettings &settings)
{
    settings.overrideDb = true;
}

CServiceOnlyOption::CServiceOnlyOption()
{
    useTableRow(OptionId::ServiceOnly);
}

CServiceOnlyOption::~CServiceOnlyOption() = default;

void CServiceOnlyOption::parse(QStringList &, CSessionSettings &settings)
{
    settings.serviceOnly = true;
}

CLocalServiceOnlyOption::CLocalServiceOnlyOption()
{
    useTableRow(OptionId::LocalServiceOnly);
}

CLocalServiceOnlyOption::~CLocalServiceOnlyOption() = default;

void CLocalServiceOnlyOption::parse(QStringList &, CSessionSettings &settings)
{
    settings.localhostOnly = true;
}

CRemoteNodeOption::CRemoteNodeOption()
{
    useTableRow(OptionId::RemoteNode);
}

CRemoteNodeOption::~CRemoteNodeOption() = default;

void CRemoteNodeOption::parse(QStringList &, CSessionSettings &settings)
{
    settings.remoteNode = true;
}

CLoginHostOption::CLoginHostOption()
{
    // The base constructor has already selected the Host row, so this call has to follow it to put
    // the login row in place.
    useTableRow(OptionId::LoginHost);
}

CLoginHostOption::~CLoginHostOption() = default;

CLoginPortOption::CLoginPortOption()
{
    // The inherited parse still admits 80 and sets portsGiven.
    useTableRow(OptionId::LoginPort);
}

CLoginPortOption::~CLoginPortOption() = default;

CLoginSSLPortOption::CLoginSSLPortOption()
{
    useTableRow(OptionId::LoginSslPort);
}

CLoginSSLPortOption::~CLoginSSLPortOption() = default;

CLoginFTPPortOption::CLoginFTPPortOption()
{
    // "disabled" remains valid here through the inherited parse.
    useTableRow(OptionId::LoginFtpPort);
}

CLoginFTPPortOption::~CLoginFTPPortOption() = default;

}  // namespace TarvoBinary
