#include "runtime/aescipher.h"

#include <openssl/evp.h>

#include <QString>

#include <memory>

namespace {

const int c_blockSize = 16;

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

const EVP_CIPHER *cipherForKey(int keySize)
{
    switch (keySize) {
    case 16: return EVP_aes_128_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
    }
}

} // namespace

QString CAescipher::toHex(const QByteArray &bytes) const
{
    // Written straight into the text: a payload's hex form runs to tens of megabytes, and
    // an intermediate byte array would double the passes over it.
    static const char digits[] = "0123456789abcdef";
    QString text(bytes.size() * 2, Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = QLatin1Char(digits[value >> 4]);
        *out++ = QLatin1Char(digits[value & 0x0f]);
    }
    return text;
}

QByteArray CAescipher::fromHex(const QByteArray &text) const
{
    // Not QByteArray::fromHex: that one skips foreign characters, while the engine counts
    // each of them as a zero digit, so the byte positions must stay as they are.
    QByteArray bytes(text.size() / 2, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(digitValue(text.at(2 * i)) * 16 + digitValue(text.at(2 * i + 1)));
    return bytes;
}

bool CAescipher::encryptCbc(QByteArray plain, const QByteArray &key, const QByteArray &iv,
                            QByteArray &output) const
{
    return runCbc(true, plain, key, iv, output);
}

bool CAescipher::decryptCbc(QByteArray cipher, const QByteArray &key, const QByteArray &iv,
                            QByteArray &output) const
{
    return runCbc(false, cipher, key, iv, output);
}

bool CAescipher::runCbc(bool encrypt, QByteArray &data, const QByteArray &key, const QByteArray &iv,
                        QByteArray &output) const
{
    const EVP_CIPHER *cipher = cipherForKey(key.size());
    if (cipher == nullptr || iv.size() != c_blockSize || data.size() % c_blockSize != 0)
        return false;

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    if (!ctx)
        return false;
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *ivBytes = reinterpret_cast<const unsigned char *>(iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1)
        return false;
    // Without this the library would hold back the last block when deciphering; the
    // caller pads and unpads, so the final step is never called either.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);

    // In place: payloads run to megabytes, and CBC allows output over input.
    int written = 0;
    if (!data.isEmpty()) {
        auto *bytes = reinterpret_cast<unsigned char *>(data.data());
        if (EVP_CipherUpdate(ctx.get(), bytes, &written, bytes, data.size()) != 1)
            return false;
    }
    if (written != data.size())
        return false;
    output = data;
    return true;
}
