#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

const QString kMask = QStringLiteral("********");

bool isSeparator(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char(':');
}

// "--password" or "/vcenter_password": an option word that carries no value of its own.
bool isSecretOptionWord(const QString &word)
{
    if (!word.startsWith(QLatin1Char('-')) && !word.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : word) {
        if (isSeparator(c))
            return false;
    }
    return CSecretWords::isSecretKey(word);
}

}  // namespace

bool CSecretWords::isSecretKey(const QString &key)
{
    QString lowered = key.trimmed().toLower();
    while (lowered.startsWith(QLatin1Char('-')) || lowered.startsWith(QLatin1Char('/')))
        lowered.remove(0, 1);
    // "_enable" covers the switch enable passwords; "key" the encryption keys; "pwd" the
    // legacy input-file keys and aliases of passwords ("pwd", "ebrinpwd", "uncpwd"). Key-file
    // paths ("privatekeyfile", "sshkeyfile_location") hold no secret and stay readable.
    return lowered.contains(QLatin1String("password")) || lowered.contains(QLatin1String("passphrase"))
           || lowered.contains(QLatin1String("passwd")) || lowered.endsWith(QLatin1String("pwd"))
           || lowered.endsWith(QLatin1String("_enable"))
           || lowered == QLatin1String("key") || lowered.endsWith(QLatin1String("_key"))
           || lowered.contains(QLatin1String("secret")) || lowered.contains(QLatin1String("token"));
}

QString CSecretWords::forMessage(const QString &word)
{
    // The first separator behind a secret name starts the value; a value may hold more.
    for (int i = 0; i < word.size(); ++i) {
        if (isSeparator(word.at(i)) && isSecretKey(word.left(i)))
            return word.left(i + 1) + kMask;
    }
    return word;
}

QString CSecretWords::forMessage(const QString &word, const QStringList &typed)
{
    for (int i = 1; i < typed.size(); ++i) {
        if (typed.at(i) == word && isSecretOptionWord(typed.at(i - 1)))
            return kMask;
    }
    return forMessage(word);
}

}  // namespace TarvoBinary
