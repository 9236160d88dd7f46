/*
 * Checks the payload cipher and the AES class below it against the openssl command-line tool, so
 * the expected bytes come from a separate implementation. For the payload tests the helpers
 * rebuild key, vector and padding on the test side, opensslEnc enciphers with them, and
 * CAESKeyOrchestrator has to produce or reverse the same bytes. The CAescipher tests pass raw keys
 * and vectors directly and also cover the hexadecimal conversions and refused inputs. The openssl
 * tool must be on the PATH for the comparisons to pass.
 */
#include <gtest/gtest.h>

#include "runtime/aescipher.h"
#include "runtime/aeskeyorchestrator.h"
#include "runtime/payloadcipheriv.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace {

// Runs the openssl command-line tool over raw bytes; the reference the engine side also
// trusts. Empty result when the tool is missing or fails.
QByteArray opensslEnc(const QString &cipher, const QByteArray &keyHex, const QByteArray &ivHex,
                      const QByteArray &input, bool decrypt = false)
{
    // -nopad turns off the tool's own padding, because callers pad first. The input therefore has
    // to be a multiple of 16 bytes, or the tool fails and the result is empty.
    QStringList args{QStringLiteral("enc"), cipher, QStringLiteral("-K"), QString::fromLatin1(keyHex),
                     QStringLiteral("-iv"), QString::fromLatin1(ivHex), QStringLiteral("-nopad")};
    if (decrypt)
        args << QStringLiteral("-d");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), args);
    if (!openssl.waitForStarted(10000))
        return QByteArray();
    openssl.write(input);
    // Closing the channel signals end of input; without it openssl would keep waiting for more
    // bytes and the wait below would time out.
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished(10000) || openssl.exitCode() != 0)
        return QByteArray();
    return openssl.readAllStandardOutput();
}

QByteArray ivHex()
{
    // The size is passed explicitly, so a zero byte in the vector cannot cut it short.
    return QByteArray(reinterpret_cast<const char *>(g_payloadCipherIv), g_payloadCipherIvSize).toHex();
}

// The payload key derivation written out independently: each pair of characters gives one
// byte, a hexadecimal digit counts with its value, anything else as 0.
QByteArray derivedKeyHex(const QByteArray &payloadKey)
{
    QByteArray hex;
    for (char c : payloadKey) {
        const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        // Works digit by digit: "Zq3+" becomes "0030", the bytes 00 and 30. A key of 64 characters
        // thus yields the 64 digits, or 32 bytes, that AES-256 needs.
        hex.append(digit ? char(QChar::fromLatin1(c).toLower().toLatin1()) : '0');
    }
    return hex;
}

QByteArray padded(const QByteArray &plain)
{
    // Pads to 32-byte units, twice the AES block, with bytes holding the padding length: 65 bytes
    // leave a rest of 1 and get 31 bytes of value 31, 96 in all. Unlike PKCS#7, a whole multiple,
    // including empty input, gets nothing.
    const int rest = plain.size() % 32;
    if (rest == 0)
        return plain;
    return plain + QByteArray(32 - rest, char(32 - rest));
}

// Mixes hexadecimal digits with other characters, so both branches of the derivation are used.
const QByteArray c_key = "Zq3+9fA/0bC1dE2rT5yU6iO7pL8kJ9hG0fD1sA2qW3eR4tY5uI6oP7aS8dF9gH0j";

} // namespace

// The payload cipher against the openssl tool over the same padded bytes: padding, key
// derivation, the vector and the hexadecimal form all have to agree with the engine.
TEST(PayloadCipherKnownAnswer, MatchesOpensslTool)
{
    ASSERT_EQ(c_key.size(), 64);
    struct Row {
        const char *name;
        QByteArray plain;
        QByteArray key;
    };
    const Row rows[] = {
        {"one byte, 31 padding bytes", "x", c_key},
        {"31 bytes, one padding byte", QByteArray(31, 'a'), c_key},
        {"32 bytes, no padding", QByteArray(32, 'b'), c_key},
        {"64 bytes, no padding", QByteArray(64, 'c'), c_key},
        {"65 bytes, 31 padding bytes", QByteArray(65, 'd'), c_key},
        {"request text", "<japi><request_type>file</request_type><node>10.0.0.1</node></japi>", c_key},
        {"key without hex digits is the zero key", "zero key", QByteArray(64, 'z')},
        {"upper-case key digits", "same bytes", "ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray expected =
            opensslEnc(QStringLiteral("-aes-256-cbc"), derivedKeyHex(row.key), ivHex(), padded(row.plain))
                .toHex();
        // An empty result means the tool did not run; stopping here keeps that apart from a real
        // mismatch.
        ASSERT_FALSE(expected.isEmpty()) << "openssl tool failed";
        const QString actual = CAESKeyOrchestrator::encrypt(QString::fromLatin1(row.plain),
                                                            QString::fromLatin1(row.key));
        EXPECT_EQ(actual.toLatin1(), expected);
        // Two digits per padded byte: "x" grows to 32 bytes and so to 64 digits.
        EXPECT_EQ(actual.size(), padded(row.plain).size() * 2);
    }
}

// The engine-side reverse: what the tool enciphers, decrypt gives back.
TEST(PayloadCipherKnownAnswer, DecryptsOpensslToolOutput)
{
    // 30 bytes long, so two padding bytes of value 2 are added, which decrypt has to strip again.
    const QByteArray plain = "<japi><key>masked</key></japi>";
    const QByteArray cipher =
        opensslEnc(QStringLiteral("-aes-256-cbc"), derivedKeyHex(c_key), ivHex(), padded(plain));
    ASSERT_FALSE(cipher.isEmpty());
    EXPECT_EQ(CAESKeyOrchestrator::decrypt(QString::fromLatin1(cipher.toHex()), QString::fromLatin1(c_key)),
              QString::fromLatin1(plain));
}

// The input-file reader's use: AES-128 with a 16-byte key and a zero vector.
TEST(AesCipher, Aes128MatchesOpensslTool)
{
    CAescipher cipher;
    const QByteArray keyHex = "00112233445566778899aabbccddeeff";
    const QByteArray zeroIv(16, '\0');
    // Two full blocks: no padding is needed, and the second block shows that chaining works.
    const QByteArray plain = QByteArray("sixteen byte blk") + QByteArray("and one more....");
    QByteArray enc;
    ASSERT_TRUE(cipher.encryptCbc(plain, cipher.fromHex(keyHex), zeroIv, enc));
    EXPECT_EQ(enc, opensslEnc(QStringLiteral("-aes-128-cbc"), keyHex, zeroIv.toHex(), plain));
    QByteArray dec;
    ASSERT_TRUE(cipher.decryptCbc(enc, cipher.fromHex(keyHex), zeroIv, dec));
    EXPECT_EQ(dec, plain);
}

TEST(AesCipher, HexFormsKeepBytePositions)
{
    CAescipher cipher;
    // The explicit length is needed because the text starts with a zero byte.
    EXPECT_EQ(cipher.toHex(QByteArray("\x00\x0f\xa0\xff", 4)), QStringLiteral("000fa0ff"));
    struct Row {
        const char *name;
        QByteArray text;
        QByteArray bytes;
    };
    // A foreign character keeps its place as a zero digit, whereas QByteArray::fromHex would skip
    // it and shift the rest: "zg+/1x" gives 00 00 10.
    const Row rows[] = {
        {"both cases", "aAfF09", QByteArray("\xaa\xff\x09", 3)},
        {"foreign characters count as zero", "zg+/1x", QByteArray("\x00\x00\x10", 3)},
        {"last odd character ignored", "abc", QByteArray("\xab", 1)},
        {"empty", "", QByteArray()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cipher.fromHex(row.text), row.bytes);
    }
}

TEST(AesCipher, RefusesWhatCannotBeRunWithoutPadding)
{
    CAescipher cipher;
    const QByteArray key(32, 'k');
    const QByteArray iv(16, 'v');
    struct Row {
        const char *name;
        QByteArray input;
        QByteArray key;
        QByteArray iv;
    };
    // Each row breaks one rule alone. The 24-byte key is a valid AES length in general, but this
    // class refuses it.
    const Row rows[] = {
        {"partial block", QByteArray(20, 'a'), key, iv},
        {"key of 24 bytes", QByteArray(16, 'a'), QByteArray(24, 'k'), iv},
        {"vector of 8 bytes", QByteArray(16, 'a'), key, QByteArray(8, 'v')},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Preset so that a refused call can be seen to leave the output as it was.
        QByteArray out("untouched");
        EXPECT_FALSE(cipher.encryptCbc(row.input, row.key, row.iv, out));
        EXPECT_FALSE(cipher.decryptCbc(row.input, row.key, row.iv, out));
        EXPECT_EQ(out, QByteArray("untouched"));
    }
}
