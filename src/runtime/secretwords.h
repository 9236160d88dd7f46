#pragma once
// Passwords, pass phrases and keys typed as option values never reach a message or the
// log: a word that carries one is named by its key alone.
// It lives in the runtime, below every layer that names a typed word, so that the
// validators and every parser above them mask by the one rule.

#include <QString>
#include <QStringList>

namespace TarvoBinary {

class CSecretWords
{
public:
    // Whether a key=value word under this key carries a secret (compared ignoring case,
    // an option prefix "-", "--" or "/" left out).
    static bool isSecretKey(const QString &key);
    // The word for a failure text: the key and "=********" (":********" in the colon
    // form) when the text before a "=" or ":" names a secret, else the word as typed.
    static QString forMessage(const QString &word);
    // The same for a word of a typed list, which is masked whole as well where it stands
    // right after a bare option word that names a secret ("--password S3cret"): that
    // option word was then taken as some other option's value and left its own value
    // to be named.
    static QString forMessage(const QString &word, const QStringList &typed);
};

}  // namespace TarvoBinary
