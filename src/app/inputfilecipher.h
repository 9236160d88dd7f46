#pragma once

#include <QByteArray>
#include <QString>

namespace TarvoBinary {

// The enciphered legacy input file: hexadecimal text of a 16-byte lead block and the
// AES-128-CBC cipher text under the typed 32-digit key and a zero vector.
class CInputFileCipher
{
public:
    // False when the file holds no whole block, a partial block, or the cipher fails.
    static bool decipher(const QByteArray &fileText, const QString &hexKey, QString &text);
};

} // namespace TarvoBinary
