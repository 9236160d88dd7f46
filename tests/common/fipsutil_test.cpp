/*
 * Checks how the kernel's FIPS flag is turned into a call on the crypto library. The fixture
 * writes the flag file and a log into a temporary folder and installs a fake library that records
 * what it is asked. A test sets the fake's answers, runs CFipsUtil, then compares the return code,
 * the recorded calls and the log text. The installed library is shared by the whole process, so it
 * is withdrawn after each fixture test. The last test does without the fixture and uses the real
 * OpenSSL adapter.
 */
#include <gtest/gtest.h>

#include "common/fipslibrary.h"
#include "common/fipsutil.h"
#include "runtime/aeskeyorchestrator.h"
#include "runtime/logger.h"

#include <QFile>
#include <QTemporaryDir>

#include <openssl/crypto.h>

#include <memory>

namespace {

// Stands in for the crypto library, so the switching-on branch can run on a machine
// without a FIPS provider.
class CFakeFipsLibrary : public CFipsLibrary
{
public:
    int fipsMode() override { return m_mode; }
    // Answers with m_setResult, 1 for success and 0 for refusal, and leaves m_mode alone: a
    // successful call does not make fipsMode report the new value.
    int fipsModeSet(int onoff) override
    {
        m_setCalls.push_back(onoff);
        return m_setResult;
    }

    int m_mode = 0;
    int m_setResult = 1;
    std::vector<int> m_setCalls;
};

class FipsUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_logPath = m_dir.filePath(QStringLiteral("fips.log"));
        m_logger = std::make_unique<CLogger>(QStringLiteral("FipsTest"), 1);
        ASSERT_TRUE(m_logger->init());
        ASSERT_TRUE(m_logger->addLogFile(m_logPath, QStringLiteral("fips test")));
        CFipsLibrary::setInstance(&m_library);
    }
    // The fake is a member of the fixture, so the shared pointer to it must be withdrawn before
    // the fixture is destroyed.
    void TearDown() override { CFipsLibrary::setInstance(nullptr); }

    // The kernel file; null content leaves it absent.
    QString kernelFile(const char *content)
    {
        const QString path = m_dir.filePath(QStringLiteral("fips_enabled"));
        // Every call uses the same path, so the file of an earlier call has to go first.
        QFile::remove(path);
        if (content != nullptr) {
            // Closed at the end of this block, so the content is written out before the path is
            // used.
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        return path;
    }

    // Reads the log while the logger still has it open, so the tests rely on each entry being in
    // the file once the call has returned.
    QString logText()
    {
        QFile file(m_logPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir m_dir;
    QString m_logPath;
    std::unique_ptr<CLogger> m_logger;
    CFakeFipsLibrary m_library;
};

} // namespace

TEST_F(FipsUtilTest, KernelValueIsReadAsANumber)
{
    struct Row {
        const char *name;
        const char *content;
        int value;
    };
    // A flag that is missing or not a number counts as 0. The value is not cut down to 0 or 1: the
    // row with 2 on its first line expects 2, and its second line is ignored.
    const Row rows[] = {
        {"absent", nullptr, 0},        {"zero", "0\n", 0},
        {"one", "1", 1},               {"blanks and line break", "  1 \n", 1},
        {"not a number", "on\n", 0},   {"only the first line", "2\n1\n", 2},
        {"empty", "", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CFipsUtil fips(m_logger.get(), m_logPath, kernelFile(row.content));
        EXPECT_EQ(fips.readOsFipsMode(), row.value);
    }
}

TEST_F(FipsUtilTest, OffOrMissingLeavesTheLibraryAlone)
{
    CFipsUtil missing(m_logger.get(), m_logPath, kernelFile(nullptr));
    EXPECT_EQ(missing.setFipsMode(), 0);
    // Created only after the missing case has run: both objects read the same path, and an earlier
    // file would be found by the first one.
    CFipsUtil off(m_logger.get(), m_logPath, kernelFile("0\n"));
    EXPECT_EQ(off.setFipsMode(), 0);

    EXPECT_TRUE(m_library.m_setCalls.empty());
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("[WARN]")));
    EXPECT_TRUE(log.contains(QStringLiteral("Unable to open /proc/sys/crypto/fips_enabled in read mode.\n"
                                            "TARVO will assume FIPS is OFF.")))
        << log.toStdString();
    // One entry for each of the two runs: the missing file adds a warning and then goes on like a
    // flag that is off.
    EXPECT_EQ(log.count(QStringLiteral("[INFO]")), 2);
    EXPECT_EQ(log.count(QStringLiteral("OS FIPS is in OFF mode.")), 2);
}

// The log line format trims each line, so the trailing blank of these texts is not in the file.
TEST_F(FipsUtilTest, SwitchesOnWhenTheKernelAsks)
{
    m_library.m_setResult = 1;
    CFipsUtil fips(m_logger.get(), m_logPath, kernelFile(" 1 \n"));
    // The two success values differ: the library answers 1, setFipsMode returns 0.
    EXPECT_EQ(fips.setFipsMode(), 0);
    EXPECT_EQ(m_library.m_setCalls, std::vector<int>{1});
    EXPECT_TRUE(logText().contains(QStringLiteral("[INFO]")));
    EXPECT_TRUE(logText().contains(QStringLiteral("FIPS_mode_set(1) succeeded with return code 1\n")));
}

TEST_F(FipsUtilTest, AlreadySetIsNotSetAgain)
{
    // The library already reports a mode, so the kernel's 1 must not lead to a second call.
    m_library.m_mode = 1;
    CFipsUtil fips(m_logger.get(), m_logPath, kernelFile("1"));
    EXPECT_EQ(fips.setFipsMode(), 0);
    EXPECT_TRUE(m_library.m_setCalls.empty());
    EXPECT_TRUE(logText().contains(QStringLiteral("FIPS mode is already set.")));
}

TEST_F(FipsUtilTest, RefusalEndsWith4004)
{
    m_library.m_setResult = 0;
    // The kernel's 2 reaches the library as 2, and the log names the same number.
    CFipsUtil fips(m_logger.get(), m_logPath, kernelFile("2\n"));
    EXPECT_EQ(fips.setFipsMode(), 4004);
    EXPECT_EQ(m_library.m_setCalls, std::vector<int>{2});
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral("[INFO]")));
    // The refusal is logged as information; the return code 4004 is what marks the failure.
    EXPECT_FALSE(log.contains(QStringLiteral("[ERROR]")));
    EXPECT_TRUE(log.contains(QStringLiteral("FIPS_mode_set(2) failed with return code 0\n")));
}

TEST_F(FipsUtilTest, WithoutLoggerTheResultsStay)
{
    m_library.m_setResult = 0;
    // Without a logger and a log path the codes must be the same as with them: 4004 for a refusal,
    // 0 for a missing flag file.
    CFipsUtil fips(nullptr, QString(), kernelFile("1"));
    EXPECT_EQ(fips.setFipsMode(), 4004);
    CFipsUtil missing(nullptr, QString(), kernelFile(nullptr));
    EXPECT_EQ(missing.setFipsMode(), 0);
}

// The real adapter on this machine: FIPS is off by default and the library has no FIPS
// provider, so switching on is refused, and the library still enciphers afterwards.
TEST(FipsLibrary, OpensslAdapterWithoutProvider)
{
    // With a provider module installed the switch could succeed, and the refusal expected below
    // would not hold.
    if (QFile::exists(QString::fromUtf8(OPENSSL_info(OPENSSL_INFO_MODULES_DIR)) + QStringLiteral("/fips.so")))
        GTEST_SKIP() << "this machine has a FIPS provider";
    // Null selects the real adapter, whichever library was installed before.
    CFipsLibrary::setInstance(nullptr);
    EXPECT_EQ(CFipsUtil::isFipsModeSet(), 0);
    EXPECT_EQ(CFipsLibrary::instance().fipsModeSet(1), 0);
    EXPECT_EQ(CFipsUtil::isFipsModeSet(), 0);
    // Only the length is checked: 11 characters go in and 64 come out, which is enough to show
    // that the refused switch did not disable the cipher.
    EXPECT_EQ(CAESKeyOrchestrator::encrypt(QStringLiteral("still works"), QString(64, QLatin1Char('a'))).size(), 64);
}
