// Engine connection settings read from the settings file through CGlobal.

#include "runtime/global.h"

#include <QSettings>

#include <atomic>

namespace TarvoBinary {

namespace {

// Keys in the "Section/name" form that QSettings reads as a group and an entry; the strings below
// them without a section are fallbacks.
const char *const k_skipTlsKey = "HTTP/skip_tls_verification";
const char *const k_logonAsSelfUserKey = "Engine/logon_as_self_user";
const char *const k_logonAsSelfPasswordKey = "Engine/logon_as_self_password";
const char *const k_logonAsSelfUser = "[*logon_as_self_flag*]";
const char *const k_logonAsSelfPassword = "<*logon_as_self_flag*>";
const char *const k_engineCertificate = "assets/company/certificates/japi.pem";

// The fallback covers both a settings object that was never set up and an absent key. A key that
// is present with an empty value gives the empty text, not the fallback.
QString settingOrDefault(const char *key, const char *fallback)
{
    if (!CGlobal::gp_engineConfig)
        return QLatin1String(fallback);
    return CGlobal::gp_engineConfig->value(QLatin1String(key), QLatin1String(fallback)).toString();
}

} // namespace

// Verification stays on unless the value is exactly "true", "yes" or "1" after trimming: " Yes "
// turns it off, while "on", an absent key or no settings object leaves it on.
bool CGlobal::skipTlsVerification()
{
    // One flag for the whole process; exchange() lets a single caller log the warning even when
    // several threads ask at once.
    static std::atomic<bool> warned{false};
    if (!gp_engineConfig)
        return false;
    const QString value = gp_engineConfig->value(QLatin1String(k_skipTlsKey)).toString().trimmed();
    const bool skip = value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                      || value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || value == QLatin1String("1");
    if (skip && !warned.exchange(true)) {
        TARVO_LOG(1, QStringLiteral("Warning: TLS verification of engine connections is turned off (%1 in the "
                                    "settings file); the engine's certificate and host name are not checked.")
                         .arg(QLatin1String(k_skipTlsKey)));
    }
    return skip;
}

QString CGlobal::engineCertificatePath()
{
    // "." is the path of a default QDir, so it counts as not set. The empty result makes
    // setTlsOptions go without the engine certificate.
    const QString appDir = g_binaryAppDir.path();
    if (appDir.isEmpty() || appDir == QLatin1String("."))
        return QString();
    return g_binaryAppDir.absoluteFilePath(QLatin1String(k_engineCertificate));
}

QString CGlobal::logonAsSelfUser()
{
    return settingOrDefault(k_logonAsSelfUserKey, k_logonAsSelfUser);
}

QString CGlobal::logonAsSelfPassword()
{
    return settingOrDefault(k_logonAsSelfPasswordKey, k_logonAsSelfPassword);
}

} // namespace TarvoBinary
