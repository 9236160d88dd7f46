// The secret-name rules: which element, attribute and parameter names carry a secret, and
// the judging behind the name cache of logmasknames.h.
#include "engine/logmask.h"
#include "engine/logmasknames.h"

#include <QSet>
#include <QStringView>
#include <QVarLengthArray>

namespace TarvoBinary {

namespace {

// Secret names that carry none of the telltale words.
const char *const s_explicitSecretNames[] = {"switch_enable", "switchb_enable", "key", "sessionid", "session_id"};
const char *const s_secretWords[] = {"password", "passphrase", "secret", "token", "commstr"};

// Component-configuration parameters whose "value" attribute is a secret.
const QSet<QString> &secretParameterNames()
{
    static const QSet<QString> names = {
        QStringLiteral("orvaneplovanloginpasswd"),
        QStringLiteral("tovakdeftrapcommstr"),
        QStringLiteral("tovaklocalhostrocommstr"),
        QStringLiteral("tovaklocalhostrwcommstr"),
        QStringLiteral("tovakmgmtstationrocommstr"),
        QStringLiteral("tovakmgmtstationrwcommstr"),
        QStringLiteral("tovaktrapdestinationcommstr"),
    };
    return names;
}

// The name already in lower case.
bool isSecretLowerName(QStringView lower)
{
    const int colon = int(lower.lastIndexOf(QLatin1Char(':')));
    if (colon >= 0)
        lower = lower.mid(colon + 1);
    for (const char *name : s_explicitSecretNames) {
        if (lower == QLatin1String(name))
            return true;
    }
    if (lower.endsWith(QLatin1String("_key")))
        return true;
    for (const char *word : s_secretWords) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

} // namespace

bool CLogMask::isSecretName(const QString &name)
{
    return isSecretLowerName(name.toLower());
}

bool CLogMask::isSecretParameterName(const QString &name)
{
    const QString lower = name.toLower();
    return secretParameterNames().contains(lower) || isSecretLowerName(lower);
}

namespace LogMask {

bool CSecretNames::judge(const QChar *name, int length)
{
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i)
        ascii = name[i].unicode() < 0x80;
    if (!ascii)
        return CLogMask::isSecretName(QString(name, length));
    QVarLengthArray<QChar, 64> lower(length);
    for (int i = 0; i < length; ++i) {
        const ushort c = name[i].unicode();
        lower[i] = QChar(c >= 'A' && c <= 'Z' ? ushort(c | 0x20) : c);
    }
    return isSecretLowerName(QStringView(lower.constData(), length));
}

#ifdef __SSE2__
const CSecretNames::CKeptUnits CSecretNames::s_keptUnits;
#endif

} // namespace LogMask
} // namespace TarvoBinary
