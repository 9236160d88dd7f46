#pragma once

#include <QHash>
#include <QString>

// The payload file's key and cipher. The engine reverses every step of encrypt with the
// key it receives in the request stub, so derivation, padding and text form are fixed.
class CAESKeyOrchestrator
{
public:
    // Appends a fresh 64-character key from the system's random source; false, with the
    // text unchanged, when none could be made.
    static bool generateAK(QString &key);
    // Lowercase hexadecimal cipher text; empty for an empty plaintext, for a key that is
    // not 64 characters long and when the cipher fails.
    static QString encrypt(const QString &plaintext, const QString &key);
    // The reverse of encrypt; empty for an empty input, a partial 32-byte block, a key that
    // is not 64 characters long and when the cipher fails.
    static QString decrypt(const QString &cipherText, const QString &key);

    static QHash<QString, QString> m_sessionAKHash;
};
