/*
 * Checks the payload cipher through its text interface, without a second implementation: cipher
 * text length, round trips, Latin-1 conversion, key handling and refused inputs. Refusal shows as
 * an empty string, so the tests look for that and not for an error code. The key tests run
 * generateAK with real external tools, once with the normal PATH and once with a PATH that lacks
 * base64.
 */
#include <gtest/gtest.h>

#include "runtime/aeskeyorchestrator.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

const QString c_key = QStringLiteral("Zq3+9fA/0bC1dE2rT5yU6iO7pL8kJ9hG0fD1sA2qW3eR4tY5uI6oP7aS8dF9gH0j");

// Replaces PATH for one test, so the key pipeline can be run without one of its tools.
class ScopedPath
{
public:
    // The old value is saved in the initializer, before the body overwrites it. The environment
    // belongs to the whole process, so the destructor puts it back even when a failed ASSERT
    // leaves the test early.
    explicit ScopedPath(const QByteArray &path) : m_old(qgetenv("PATH")) { qputenv("PATH", path); }
    ~ScopedPath() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

} // namespace

TEST(PayloadCipher, CipherTextLengthFollowsPadding)
{
    struct Row {
        const char *name;
        int plainLength;
        int digits;
    };
    // The digits are twice the length rounded up to a multiple of 32: 65 bytes become 96 and so
    // 192 digits. Empty text is not padded and stays empty.
    const Row rows[] = {
        {"empty", 0, 0}, {"1 byte", 1, 64}, {"31 bytes", 31, 64}, {"32 bytes", 32, 64},
        {"64 bytes", 64, 128}, {"65 bytes", 65, 192},
    };
    const QRegularExpression lowerHex(QStringLiteral("^[0-9a-f]*$"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString cipher = CAESKeyOrchestrator::encrypt(QString(row.plainLength, QLatin1Char('p')), c_key);
        EXPECT_EQ(cipher.size(), row.digits);
        EXPECT_TRUE(lowerHex.match(cipher).hasMatch());
    }
}

TEST(PayloadCipher, RoundTrips)
{
    struct Row {
        const char *name;
        QString plain;
    };
    const Row rows[] = {
        {"short request", QStringLiteral("<japi><a>1</a></japi>")},
        {"whole 32-byte units", QString(64, QLatin1Char('x'))},
        {"one byte", QStringLiteral("x")},
        {"line breaks and tabs inside", QStringLiteral("<a>\n\t<b/>\n</a>")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString cipher = CAESKeyOrchestrator::encrypt(row.plain, c_key);
        ASSERT_FALSE(cipher.isEmpty());
        EXPECT_EQ(CAESKeyOrchestrator::decrypt(cipher, c_key), row.plain);
    }
}

// The payload is Latin-1: a character beyond U+00FF travels as "?".
TEST(PayloadCipher, BeyondLatin1BecomesQuestionMark)
{
    // Equal cipher texts show that the euro sign was replaced before enciphering, not lost or
    // widened to several bytes.
    EXPECT_EQ(CAESKeyOrchestrator::encrypt(QStringLiteral("price \u20ac5"), c_key),
              CAESKeyOrchestrator::encrypt(QStringLiteral("price ?5"), c_key));
    EXPECT_EQ(CAESKeyOrchestrator::decrypt(CAESKeyOrchestrator::encrypt(QStringLiteral("\u4e2d"), c_key), c_key),
              QStringLiteral("?"));
}

TEST(PayloadCipher, KeyLettersCountIgnoringCase)
{
    const QString lower = QStringLiteral("abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789");
    EXPECT_EQ(CAESKeyOrchestrator::encrypt(QStringLiteral("text"), lower),
              CAESKeyOrchestrator::encrypt(QStringLiteral("text"), lower.toUpper()));
}

TEST(PayloadCipher, RefusedInputsGiveEmptyText)
{
    // "hello" fills one 32-byte unit, so the cipher text has 64 digits. The rows below cut it to
    // 31 bytes and to 16; the latter is a whole AES block and is still refused, since the unit is
    // 32 bytes.
    const QString cipher = CAESKeyOrchestrator::encrypt(QStringLiteral("hello"), c_key);
    struct Row {
        const char *name;
        QString result;
    };
    const Row rows[] = {
        {"encrypt with a short key", CAESKeyOrchestrator::encrypt(QStringLiteral("hello"), c_key.left(63))},
        {"decrypt with a long key", CAESKeyOrchestrator::decrypt(cipher, c_key + QLatin1Char('A'))},
        {"decrypt of a partial unit", CAESKeyOrchestrator::decrypt(cipher.left(62), c_key)},
        {"decrypt of half a unit", CAESKeyOrchestrator::decrypt(cipher.left(32), c_key)},
        {"decrypt of empty text", CAESKeyOrchestrator::decrypt(QString(), c_key)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(row.result.isEmpty());
    }
}

TEST(PayloadKey, FreshKeysFromTheBase64Alphabet)
{
    QString first;
    // Starts with text in it, to show that generateAK appends to its argument and does not replace
    // it.
    QString second = QStringLiteral("prefix:");
    ASSERT_TRUE(CAESKeyOrchestrator::generateAK(first));
    ASSERT_TRUE(CAESKeyOrchestrator::generateAK(second));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]{64}$")).match(first).hasMatch()) << first.toStdString();
    ASSERT_TRUE(second.startsWith(QStringLiteral("prefix:")));
    // 7 is the length of "prefix:", 64 that of the key.
    EXPECT_EQ(second.size(), 7 + 64);
    EXPECT_NE(first, second.mid(7));
}

// Without base64 the pipeline still ends, with an empty output: no key, text unchanged.
TEST(PayloadKey, MissingToolGivesNoKey)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    for (const char *tool : {"sh", "cat", "head"})
        ASSERT_TRUE(QFile::link(QStringLiteral("/bin/") + QLatin1String(tool), bin.filePath(QLatin1String(tool))));
    // The folder holds links to sh, cat and head alone, so a search through PATH cannot find
    // base64. Being declared after bin, this object is destroyed first and PATH is back before the
    // folder is deleted.
    ScopedPath path(QFile::encodeName(bin.path()));
    QString key;
    EXPECT_FALSE(CAESKeyOrchestrator::generateAK(key));
    EXPECT_TRUE(key.isEmpty());
}
