#include "options/secretwords.h"

namespace TarvoBinary {

namespace {

const QString kMask = QStringLiteral("********");

}  // namespace

bool CSecretWords::isSecretKey(const QString &key)
{
    const QString lowered = key.trimmed().toLower();
    // "_enable" covers the switch enable passwords; "key" the encryption keys. Key-file
    // paths ("privatekeyfile", "sshkeyfile_location") hold no secret and stay readable.
    return lowered.contains(QLatin1String("password")) || lowered.contains(QLatin1String("passphrase"))
           || lowered.contains(QLatin1String("passwd")) || lowered.endsWith(QLatin1String("_enable"))
           || lowered == QLatin1String("key") || lowered.endsWith(QLatin1String("_key"))
           || lowered.contains(QLatin1String("secret")) || lowered.contains(QLatin1String("token"));
}

QString CSecretWords::forMessage(const QString &word)
{
    const int separator = word.indexOf(QLatin1Char('='));
    if (separator < 0)
        return word;
    const QString key = word.left(separator);
    return isSecretKey(key) ? key + QLatin1Char('=') + kMask : word;
}

}  // namespace TarvoBinary
