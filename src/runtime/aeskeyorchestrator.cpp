/*
 * Makes the payload key with a shell pipeline and converts payload text to hexadecimal AES-CBC
 * cipher text and back. Both directions turn the 64 key characters into 32 bytes through
 * CAescipher::fromHex, which selects AES-256. CAescipher does no padding, so it is added and
 * removed here. A wrong key length or a failed cipher run yields an empty string.
 */
#include "runtime/aeskeyorchestrator.h"

#include "runtime/aescipher.h"
#include "runtime/global.h"
#include "runtime/payloadcipheriv.h"

#include <memory>
#include <utility>

namespace {

const int c_payloadKeyLength = 64;
// The payload is padded to whole 32-byte units, not to the cipher's 16-byte blocks.
const int c_paddingUnit = 32;
// base64 breaks its lines after 76 characters by default, so the first 64 contain no newline.
const char c_keyCommand[] = "cat /dev/urandom | base64 | head -c 64";

QByteArray payloadIv()
{
    return QByteArray(reinterpret_cast<const char *>(g_payloadCipherIv), g_payloadCipherIvSize);
}

} // namespace

QHash<QString, QString> CAESKeyOrchestrator::m_sessionAKHash;

bool CAESKeyOrchestrator::generateAK(QString &key)
{
    QByteArray output;
    if (!TarvoBinary::CGlobal::runShellCommand(QString::fromLatin1(c_keyCommand), output))
        return false;
    // A short output means a tool of the pipeline is missing.
    if (output.size() != c_payloadKeyLength)
        return false;
    // Appended, not assigned: the key must come in empty to end up with the 64 characters encrypt
    // demands.
    key.append(QString::fromLatin1(output));
    return true;
}

QString CAESKeyOrchestrator::encrypt(const QString &plaintext, const QString &key)
{
    if (plaintext.isEmpty())
        return plaintext;
    if (key.size() != c_payloadKeyLength)
        return QString();

    auto cipher = std::make_unique<CAescipher>();
    // Only the key's hexadecimal digits count; the engine derives the same 32 bytes.
    const QByteArray cipherKey = cipher->fromHex(key.toLatin1());
    QByteArray padded = plaintext.toLatin1();
    // 40 bytes leave remainder 8 and get 24 bytes of value 24, making 64; a text of exactly 64
    // bytes gets none.
    const int remainder = padded.size() % c_paddingUnit;
    if (remainder != 0) {
        const int pad = c_paddingUnit - remainder;
        padded.append(QByteArray(pad, char(pad)));
    }
    QByteArray cipherText;
    if (!cipher->encryptCbc(std::move(padded), cipherKey, payloadIv(), cipherText))
        return QString();
    return cipher->toHex(cipherText);
}

QString CAESKeyOrchestrator::decrypt(const QString &cipherText, const QString &key)
{
    if (cipherText.isEmpty())
        return cipherText;
    if (key.size() != c_payloadKeyLength)
        return QString();

    auto cipher = std::make_unique<CAescipher>();
    QByteArray bytes = cipher->fromHex(cipherText.toLatin1());
    if (bytes.isEmpty() || bytes.size() % c_paddingUnit != 0)
        return QString();
    QByteArray plain;
    if (!cipher->decryptCbc(std::move(bytes), cipher->fromHex(key.toLatin1()), payloadIv(), plain))
        return QString();
    // The emptiness check above guarantees a last byte. Padding is at most 31 bytes long, so a
    // last byte of 0 or from 32 up is not taken as a pad length.
    const int last = static_cast<unsigned char>(plain.at(plain.size() - 1));
    if (last >= 1 && last < c_paddingUnit)
        plain.chop(last);
    const int zero = plain.indexOf('\0');
    if (zero >= 0)
        plain.truncate(zero);
    return QString::fromUtf8(plain);
}
