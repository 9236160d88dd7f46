/*
 * Finds the request text that a stub body stands for. read checks the body with readStub, takes
 * the key from it, loads the hexadecimal file under the temp directory and passes both to
 * decipher; requestText wraps that for callers that only want the text. The file is read again on
 * each call, so it must still hold the payload that belongs to the stub when the request is
 * handled.
 */
#include "payloadreader.h"

#include "runtime/payloadcipheriv.h"

#include <QFile>
#include <QXmlStreamReader>

#include <openssl/evp.h>

#include <memory>

namespace TarvoStandin {

namespace {

const int kKeyLength = 64;
// Twice the 16-byte AES block, so a length that passes the check in decipher is also a whole
// number of blocks, which EVP_DecryptFinal_ex needs with library padding off.
const int kPaddingUnit = 32;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

QByteArray hexBytes(const QByteArray &hex)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    // Two characters make one byte: "4a" is 4 * 16 + 10 = 74. A single character left at the end
    // is dropped.
    for (int i = 0; i + 1 < hex.size(); i += 2)
        bytes.append(char(hexDigit(hex.at(i)) * 16 + hexDigit(hex.at(i + 1))));
    return bytes;
}

// The stub's two elements; false for any other body.
bool readStub(const QByteArray &body, QByteArray &key)
{
    QXmlStreamReader xml(body);
    QString requestType;
    bool inRoot = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!inRoot) {
            if (xml.name() != QLatin1String("japi"))
                return false;
            inRoot = true;
        } else if (xml.name() == QLatin1String("request_type")) {
            requestType = xml.readElementText();
        } else if (xml.name() == QLatin1String("key")) {
            key = xml.readElementText().toLatin1();
        }
    }
    // The loop has run to the end of the body, so a stub cut short after both elements is still
    // refused. key may be filled even then; use it only on true.
    return !xml.hasError() && requestType == QLatin1String("file");
}

} // namespace

CPayloadReader::CPayloadReader(const QString &tempDir) : m_tempDir(tempDir)
{
}

QString CPayloadReader::filePath() const
{
    return m_tempDir + QStringLiteral("/binarylog/payload.xml");
}

bool CPayloadReader::decipher(const QByteArray &hexText, const QByteArray &key, QByteArray &clearText)
{
    clearText.clear();
    const QByteArray cipherText = hexBytes(hexText.trimmed());
    if (key.size() != kKeyLength || cipherText.isEmpty() || cipherText.size() % kPaddingUnit != 0)
        return false;
    const QByteArray keyBytes = hexBytes(key);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray plain(cipherText.size() + 32, '\0');
    int written = 0;
    int tail = 0;
    const bool ok = ctx
                    && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                                          reinterpret_cast<const unsigned char *>(keyBytes.constData()),
                                          g_payloadCipherIv) == 1
                    && EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1
                    && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()), &written,
                                         reinterpret_cast<const unsigned char *>(cipherText.constData()),
                                         cipherText.size()) == 1
                    && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + written,
                                           &tail) == 1;
    if (!ok)
        return false;
    plain.truncate(written + tail);
    const int last = plain.isEmpty() ? 0 : static_cast<unsigned char>(plain.at(plain.size() - 1));
    // A text of 20 bytes followed by 12 bytes of value 12 loses those 12. A text that fills its 32
    // bytes and ends in ">" has a last byte of 62, which is out of range, so nothing is cut.
    if (last >= 1 && last < kPaddingUnit)
        plain.chop(last);
    const int zero = plain.indexOf('\0');
    if (zero >= 0)
        plain.truncate(zero);
    clearText = plain;
    return true;
}

// True means only that the body was a stub. error is written on failure but not cleared on
// success, so pass it in empty and test it before using the text.
bool CPayloadReader::read(const QByteArray &body, QByteArray &clearText, QString &error) const
{
    clearText.clear();
    QByteArray key;
    if (!readStub(body, key))
        return false;
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1").arg(filePath());
        return true;
    }
    const QByteArray hexText = file.readAll();
    if (hexText.isEmpty()) {
        error = QStringLiteral("the payload file is empty");
        return true;
    }
    if (!decipher(hexText, key, clearText))
        error = QStringLiteral("the payload file does not decipher under the key");
    return true;
}

QByteArray CPayloadReader::requestText(const CPayloadReader *reader, const QByteArray &body)
{
    QByteArray clearText;
    QString error;
    // read is also true for a stub whose file fails, and the text is then empty; the body itself
    // comes back for a null reader or a body that is no stub.
    if (reader && reader->read(body, clearText, error))
        return clearText;
    return body;
}

} // namespace TarvoStandin
