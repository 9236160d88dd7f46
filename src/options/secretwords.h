#pragma once
// Passwords, pass phrases and keys typed as option values never reach a message or the
// log: a word that carries one is named by its key alone.

#include <QString>

namespace TarvoBinary {

class CSecretWords
{
public:
    // Whether a key=value word under this key carries a secret (compared ignoring case).
    static bool isSecretKey(const QString &key);
    // The word for a failure text: "key=********" when the key before the first "="
    // names a secret, else the word as typed.
    static QString forMessage(const QString &word);
};

}  // namespace TarvoBinary
