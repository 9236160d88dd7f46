#include "options/topleveloptions.h"

#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// Ports are kept as typed (leading zeros included); only the number is judged.
bool passesPortRule(const QString &value, qulonglong extraNumber)
{
    bool ok = false;
    const qulonglong number = value.toULongLong(&ok, 10);
    return ok && ((number >= 1024 && number <= 65535) || number == extraNumber);
}

}  // namespace

CHostOption::CHostOption()
{
    appendTableWords(OptionId::Host);
}

CHostOption::~CHostOption() = default;

void CHostOption::parse(QStringList &args, CSessionSettings &settings)
{
    const QString host = takeSingleValue(args, ERR_3);
    // Only a dotted numeric host is checked; names and IPv6 addresses pass as typed.
    CGlobal::checkIPv4Address(host);
    settings.host = host;
}

QString CHostOption::displayName() const
{
    return COptionTable::displayName(OptionId::Host);
}

CPortOption::CPortOption()
{
    appendTableWords(OptionId::Port);
}

CPortOption::~CPortOption() = default;

void CPortOption::parse(QStringList &args, CSessionSettings &settings)
{
    const QString port = takeSingleValue(args, ERR_4);
    if (!passesPortRule(port, 80))
        fail(ERR_7, {port});
    settings.port = port;
    settings.portsGiven = true;
}

QString CPortOption::displayName() const
{
    return COptionTable::displayName(OptionId::Port);
}

CSSLPortOption::CSSLPortOption()
{
    appendTableWords(OptionId::SslPort);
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

QString CSSLPortOption::displayName() const
{
    return COptionTable::displayName(OptionId::SslPort);
}

CFTPPortOption::CFTPPortOption()
{
    appendTableWords(OptionId::FtpPort);
}

CFTPPortOption::~CFTPPortOption() = default;

void CFTPPortOption::parse(QStringList &args, CSessionSettings &settings)
{
    const QString port = takeSingleValue(args, ERR_6);
    const bool disabled = port.compare(QLatin1String("disabled"), Qt::CaseInsensitive) == 0;
    if (!disabled && !passesPortRule(port, 21))
        fail(ERR_9, {port});
    settings.ftpPort = port;
    settings.ftpPortGiven = true;
}

QString CFTPPortOption::displayName() const
{
    return COptionTable::displayName(OptionId::FtpPort);
}

CModeOption::CModeOption()
{
    appendTableWords(OptionId::Mode);
}

CModeOption::~CModeOption() = default;

void CModeOption::parse(QStringList &args, CSessionSettings &settings)
{
    // Not compared with the known modes: the run decides what a mode means.
    settings.mode = takeSingleValue(args, ERR_10).toLower();
}

QString CModeOption::displayName() const
{
    return COptionTable::displayName(OptionId::Mode);
}

CDebuglogdirOption::CDebuglogdirOption()
{
    appendTableWords(OptionId::Debuglogdir);
}

CDebuglogdirOption::~CDebuglogdirOption() = default;

void CDebuglogdirOption::parse(QStringList &args, CSessionSettings &settings)
{
    const QString dir = takeSingleValue(args, ERR_239);
    settings.debugLogDir = dir;
    // Start-up derives the temp directory from it.
    CGlobal::g_debugLogDir = dir;
}

QString CDebuglogdirOption::displayName() const
{
    return COptionTable::displayName(OptionId::Debuglogdir);
}

COpenFirewallOption::COpenFirewallOption()
{
    appendTableWords(OptionId::OpenFirewall);
}

COpenFirewallOption::~COpenFirewallOption() = default;

void COpenFirewallOption::parse(QStringList &, CSessionSettings &settings)
{
    settings.openFirewall = true;
}

QString COpenFirewallOption::displayName() const
{
    return COptionTable::displayName(OptionId::OpenFirewall);
}

COverridedbOption::COverridedbOption()
{
    appendTableWords(OptionId::Overridedb);
}

COverridedbOption::~COverridedbOption() = default;

void COverridedbOption::parse(QStringList &, CSessionSettings &settings)
{
    settings.overrideDb = true;
}

QString COverridedbOption::displayName() const
{
    return COptionTable::displayName(OptionId::Overridedb);
}

CServiceOnlyOption::CServiceOnlyOption()
{
    appendTableWords(OptionId::ServiceOnly);
}

CServiceOnlyOption::~CServiceOnlyOption() = default;

void CServiceOnlyOption::parse(QStringList &, CSessionSettings &settings)
{
    settings.serviceOnly = true;
}

QString CServiceOnlyOption::displayName() const
{
    return COptionTable::displayName(OptionId::ServiceOnly);
}

CLocalServiceOnlyOption::CLocalServiceOnlyOption()
{
    appendTableWords(OptionId::LocalServiceOnly);
}

CLocalServiceOnlyOption::~CLocalServiceOnlyOption() = default;

void CLocalServiceOnlyOption::parse(QStringList &, CSessionSettings &settings)
{
    settings.localhostOnly = true;
}

QString CLocalServiceOnlyOption::displayName() const
{
    return COptionTable::displayName(OptionId::LocalServiceOnly);
}

CRemoteNodeOption::CRemoteNodeOption()
{
    appendTableWords(OptionId::RemoteNode);
}

CRemoteNodeOption::~CRemoteNodeOption() = default;

void CRemoteNodeOption::parse(QStringList &, CSessionSettings &settings)
{
    settings.remoteNode = true;
}

QString CRemoteNodeOption::displayName() const
{
    return COptionTable::displayName(OptionId::RemoteNode);
}

CLoginHostOption::~CLoginHostOption() = default;

QString CLoginHostOption::displayName() const
{
    return COptionTable::displayName(OptionId::LoginHost);
}

CLoginPortOption::~CLoginPortOption() = default;

QString CLoginPortOption::displayName() const
{
    return COptionTable::displayName(OptionId::LoginPort);
}

CLoginSSLPortOption::~CLoginSSLPortOption() = default;

QString CLoginSSLPortOption::displayName() const
{
    return COptionTable::displayName(OptionId::LoginSslPort);
}

CLoginFTPPortOption::~CLoginFTPPortOption() = default;

QString CLoginFTPPortOption::displayName() const
{
    return COptionTable::displayName(OptionId::LoginFtpPort);
}

}  // namespace TarvoBinary
