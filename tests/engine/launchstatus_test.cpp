/*
 * Checks how CGlobal::readEngineLaunchStatus decodes a big-endian record of marker, status and
 * text held in a shared memory segment. The fixture creates the segment under a temporary
 * directory, a test copies bytes into it, and the reader's return value, output arguments and log
 * are compared with expectations. Callers' variables start with sentinel values, so a test can
 * tell "left alone" from "overwritten". The last test needs root and runs its reader in a child
 * process under another user id.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSharedMemory>
#include <QTemporaryDir>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "../runtime/runtimetestsupport.h"
#include "engine/launchstatus.h"
#include "runtime/global.h"
#include "support/namedrow.h"

using TarvoBinary::CGlobal;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Gives the text bytes alone, without the length field. Each UTF-16 unit is widened to four bytes
// and the low two are kept, so 'a' becomes 00 00 00 61 and then 00 61.
QByteArray utf16be(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += be32(c.unicode()).right(2);
    return bytes;
}

// The text length counts bytes, not characters: three characters give 6. A null string is written
// as length 0xFFFFFFFF with nothing after it, the QDataStream convention for QString.
TEST(EngineLaunchStatusRecord, WritesTheDataStreamLayout)
{
    CEngineLaunchStatus record;
    record.marker = 1;
    record.status = 42;
    record.text = QStringLiteral("ab\u00e9");
    EXPECT_EQ(record.toBytes(), be32(1) + be32(42) + be32(6) + QByteArray::fromHex("00610062 00e9"));
    record.text = QString();
    EXPECT_EQ(record.toBytes(), be32(1) + be32(42) + be32(0xFFFFFFFFu));
}

// The segment's key file lives in the temp directory; a private one keeps parallel tests
// (and any client on this machine) apart.
class LaunchStatusSegment : public testing::Test
{
protected:
    void SetUp() override
    {
        m_savedTmp = qgetenv("TMPDIR");
        // Must come before the segment is created, because Qt derives the key file's path from the
        // temp directory at that point.
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
        ASSERT_TRUE(CGlobal::createSharedMemory());
        ASSERT_TRUE(CGlobal::g_sharedMemory.isAttached());
    }
    void TearDown() override
    {
        CGlobal::detachSharedMemory();
        // Drops the key along with the handles tied to this test's directory, so the next SetUp
        // starts from a clean object.
        CGlobal::g_sharedMemory.setKey(QString());
        qputenv("TMPDIR", m_savedTmp);
    }
    // Writes from the start of the segment and leaves the bytes beyond the copied record as they
    // were.
    void put(const QByteArray &bytes)
    {
        ASSERT_LE(bytes.size(), CGlobal::g_sharedMemory.size());
        std::memcpy(CGlobal::g_sharedMemory.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    QTemporaryDir m_dir;
    QByteArray m_savedTmp;
};

TEST_F(LaunchStatusSegment, FreshSegmentLeavesTheCallersValues)
{
    int status = 5;
    QString text = QStringLiteral("before");
    EXPECT_TRUE(CGlobal::readEngineLaunchStatus(status, text));
    EXPECT_EQ(status, 5);
    EXPECT_EQ(text, QStringLiteral("before"));
}

// One raw record with the results expected from reading it; status and text are the expected
// outputs, not the stored fields. The name becomes part of the test name, so it must be unique and
// alphanumeric.
struct RecordCase
{
    const char *name;
    QByteArray bytes;
    int status;
    QString text;
};

using testsupport::operator<<;

class LaunchStatusRecords : public LaunchStatusSegment, public testing::WithParamInterface<RecordCase>
{
};

TEST_P(LaunchStatusRecords, ReadSafely)
{
    runtimetest::ProgramLog log;
    put(GetParam().bytes);
    // No record in the table stores -7, so seeing it afterwards proves that the reader did not
    // assign a status.
    int status = -7;
    QString text = QStringLiteral("unchanged");
    EXPECT_TRUE(CGlobal::readEngineLaunchStatus(status, text));
    EXPECT_EQ(status, GetParam().status);
    EXPECT_EQ(text, GetParam().text);
}

// 1018 characters take 2036 bytes; with the 12 bytes of marker, status and length the record fills
// 2048.
const QString k_longest(1018, QLatin1Char('x'));

// Only marker 1 makes a record count; with 0 or 2 the caller's values stay. A bad length (odd, as
// 3, or reaching too far, as 2038, which would need 2050 bytes in total) still delivers the status
// but empties the text. Null and empty strings compare equal in Qt, so these cases do not tell
// them apart.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LaunchStatusRecords,
    testing::Values(
        RecordCase{"StillPreparing", be32(1) + be32(41) + be32(14) + utf16be(QStringLiteral("Copying")), 41,
                   QStringLiteral("Copying")},
        RecordCase{"NoMarkerHidesTheStatus", be32(0) + be32(7) + be32(4) + utf16be(QStringLiteral("no")),
                   -7, QStringLiteral("unchanged")},
        RecordCase{"OtherMarkerHidesTheStatus", be32(2) + be32(7), -7, QStringLiteral("unchanged")},
        RecordCase{"NullText", be32(1) + be32(42) + be32(0xFFFFFFFFu), 42, QString()},
        RecordCase{"OddLength", be32(1) + be32(9) + be32(3) + utf16be(QStringLiteral("ab")), 9, QString()},
        RecordCase{"PastTheEnd", be32(1) + be32(9) + be32(2038) + utf16be(QStringLiteral("ab")), 9, QString()},
        RecordCase{"HugeLength", be32(1) + be32(9) + be32(0x7FFFFFFEu), 9, QString()},
        RecordCase{"LongestText", be32(1) + be32(0) + be32(2036) + utf16be(k_longest), 0, k_longest},
        RecordCase{"NegativeStatus", be32(1) + be32(0xFFFFFFFFu) + be32(0), -1, QString()}),
    [](const testing::TestParamInfo<RecordCase> &info) { return std::string(info.param.name); });

TEST_F(LaunchStatusSegment, PresentStatusIsLogged)
{
    runtimetest::ProgramLog log;
    CEngineLaunchStatus record;
    record.marker = 1;
    record.status = 41;
    record.text = QStringLiteral("Preparing the database");
    put(record.toBytes());
    int status = 0;
    QString text;
    EXPECT_TRUE(CGlobal::readEngineLaunchStatus(status, text));
    EXPECT_TRUE(log.text().contains(QStringLiteral("TARVO engine current launch status 41 (Preparing the database)")))
        << log.text().toStdString();
}

TEST_F(LaunchStatusSegment, WriterInAnotherObjectIsSeen)
{
    // As the engine does it: its own attachment, under the lock.
    QSharedMemory engine(QLatin1String(CEngineLaunchStatus::k_segmentKey));
    ASSERT_TRUE(engine.attach());
    CEngineLaunchStatus record;
    record.marker = 1;
    record.status = 17;
    record.text = QStringLiteral("port refused");
    const QByteArray bytes = record.toBytes();
    ASSERT_TRUE(engine.lock());
    std::memcpy(engine.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    // Released before the read, since the reader takes the same lock and would otherwise wait on
    // it.
    engine.unlock();
    int status = 0;
    QString text;
    EXPECT_TRUE(CGlobal::readEngineLaunchStatus(status, text));
    EXPECT_EQ(status, 17);
    EXPECT_EQ(text, QStringLiteral("port refused"));
}

// Being detached counts as "no status yet" and returns true, unlike a lock failure, which returns
// false.
TEST_F(LaunchStatusSegment, DetachedObjectReportsNoStatus)
{
    put(be32(1) + be32(42));
    CGlobal::detachSharedMemory();
    int status = 3;
    QString text;
    EXPECT_TRUE(CGlobal::readEngineLaunchStatus(status, text));
    EXPECT_EQ(status, 3);
}

// The segment's lock belongs to root and is private to it: an ordinary user cannot take it.
TEST_F(LaunchStatusSegment, LockThatCannotBeTakenIsError110)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a lock that another user cannot take";
    ::chmod(m_dir.path().toLocal8Bit().constData(), 0755);
    const QString logDir = m_dir.filePath(QStringLiteral("logs"));
    // QTemporaryDir gives access to its owner only, so the parent is opened for traversal and this
    // directory for writing; otherwise the child could not create its log after changing user.
    QDir().mkpath(logDir);
    ::chmod(logDir.toLocal8Bit().constData(), 0777);
    const QString logPath = logDir + QStringLiteral("/program.log");
    put(be32(1) + be32(42));
    // Runs in the child and reports through its exit code: 10 for a failed identity change, 11 for
    // a wrong result or altered arguments, 12 for unexpected console output, 0 for success. The
    // group is changed first because the process may no longer do so once it has given up root.
    auto scenario = [&]() {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            std::_Exit(10);
        auto *logger = new CLogger(QStringLiteral("Global"), 1);
        logger->setDebug(true);
        logger->init();
        logger->addLogFile(logPath, QStringLiteral("test"));
        CGlobal::gp_logger = logger;
        CGlobal::g_gLogFilepath = logPath;
        // Fresh handles, as a process of that user would have them.
        CGlobal::g_sharedMemory.setKey(QString());
        CGlobal::g_sharedMemory.setKey(QLatin1String(CEngineLaunchStatus::k_segmentKey));
        int status = 3;
        QString text = QStringLiteral("kept");
        CaptureStdout();
        const bool read = CGlobal::readEngineLaunchStatus(status, text);
        const std::string shown = GetCapturedStdout();
        delete logger;
        CGlobal::gp_logger = nullptr;
        const QString error = CGlobal::g_strings.getError(TarvoBinary::ERR_110);
        if (read || status != 3 || text != QStringLiteral("kept"))
            std::_Exit(11);
        std::_Exit(shown == (error + QStringLiteral("\n")).toStdString() ? 0 : 12);
    };
    // The user change stays in the child, so the parent remains root and can then read the log
    // file the child left behind.
    EXPECT_EXIT(scenario(), testing::ExitedWithCode(0), "");
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[ERROR]"))
                && text.contains(CGlobal::g_strings.getError(TarvoBinary::ERR_110)))
        << text.toStdString();
}

} // namespace
