/*
 * Turns the hexadecimal text of an input file into readable text: hex to bytes, CBC decryption,
 * then removal of the lead block, the padding and anything from the first NUL on.
 */
#include "app/inputfilecipher.h"

#include "runtime/aescipher.h"

namespace TarvoBinary {

bool CInputFileCipher::decipher(const QByteArray &fileText, const QString &hexKey, QString &text)
{
    const int blockSize = 16;
    const CAescipher cipher;
    QByteArray bytes = cipher.fromHex(fileText);
    if (bytes.isEmpty() || bytes.size() % blockSize != 0)
        return false;
    const QByteArray key = cipher.fromHex(hexKey.toLatin1());
    QByteArray plain;
    if (!cipher.decryptCbc(std::move(bytes), key, QByteArray(blockSize, '\0'), plain))
        return false;

    // Under a zero vector the lead block deciphers to noise; it serves as the vector of
    // the rest.
    plain.remove(0, blockSize);
    if (!plain.isEmpty()) {
        // The last byte names the padding length: 3 removes three bytes, provided all three hold
        // 3. Otherwise nothing is removed. The range test comes first so that the loop never
        // starts at a negative index.
        const int pad = static_cast<unsigned char>(plain.at(plain.size() - 1));
        bool padded = pad >= 1 && pad <= blockSize && pad <= plain.size();
        for (int i = plain.size() - pad; padded && i < plain.size(); ++i)
            padded = static_cast<unsigned char>(plain.at(i)) == pad;
        if (padded)
            plain.chop(pad);
    }
    const int end = plain.indexOf('\0');
    text = QString::fromUtf8(end < 0 ? plain : plain.left(end));
    return true;
}

} // namespace TarvoBinary
