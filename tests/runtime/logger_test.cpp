/*
 * Tests the logger at two levels: through CLogger, as a caller uses it, and through
 * CLoggerPrivate, whose slots are called directly so that time and thread text can be fixed. A
 * file has to be registered under its id before entries reach it, and registering writes a
 * five-row banner that the helpers skip. The cases then compare the written file with expected
 * lines or bytes for the line (3), block (2) and table (1) styles. Further cases cover file
 * permissions, links, FIFOs, failing writes, and the synchronous against the worker-thread mode.
 */
#include "runtime/logger.h"
#include "runtime/loggerprivate.h"

#include "datamodel/limits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>

#include <pthread.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Matches a stamp such as "Dec-21-2026 06:35:18:042 pm". The am or pm is a capture group, so a
// pattern built around this one finds its own first group at number 2.
const QString s_stamp = QStringLiteral("[A-Z][a-z]{2}-\\d{2}-\\d{4} \\d{2}:\\d{2}:\\d{2}:\\d{3} (am|pm)");

// Gives an empty list if the file cannot be opened. Splitting text that ends in a line feed leaves
// one empty piece behind it; only that piece is dropped, so an empty line the logger wrote at the
// end still counts.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines written after the five banner rows.
QStringList entryLines(const QString &path)
{
    return readLines(path).mid(5);
}

// The entry's pieces as plain string operations lay them out: each line cut into pieces of
// width code units, each trimmed and encoded on its own, one a line.
QByteArray referenceEntry(const QString &message, int width)
{
    QByteArray entry;
    for (const QString &line : message.split(QLatin1Char('\n'))) {
        int at = 0;
        // The body runs before the test, so an empty line still yields one empty piece. A line of
        // 500 at width 250 yields two pieces and no empty third, since 500 < 500 ends the loop.
        do {
            // Cutting comes before trimming and encoding. Blanks at a cut therefore vanish, and a
            // surrogate pair split by a cut is encoded as two lone halves.
            entry += line.mid(at, width).trimmed().toUtf8() + '\n';
            at += width;
        } while (at < line.size());
    }
    return entry;
}

// A message of a few lines around the cut lengths: blanks of every kind thickest at the cuts
// and line ends, text of one to four bytes a character, pairs of code units a cut can split,
// lone surrogates, and as much or as little of all that beside plain ASCII as exotic says.
QString randomMessage(std::mt19937 &random, int width)
{
    const ushort blanks[] = {' ', '\t', '\r', 0x0b, 0x0c, 0x85, 0xa0, 0x1680, 0x2000, 0x2005, 0x200a, 0x2028,
                             0x2029, 0x202f, 0x205f, 0x3000};
    // Beside the blanks, but not blanks themselves.
    const ushort others[] = {0x00, 0x08, 0x0e, 0x1f, 0x7f, 0x80, 0x84, 0x86, 0x9f, 0xa1, 0xe9, 0x7ff, 0x800,
                             0x180e, 0x200b, 0x4e2d, 0xfeff, 0xfffe, 0xffff};
    const ushort loneSurrogates[] = {0xd800, 0xd83d, 0xdbff, 0xdc00, 0xde00, 0xdfff};
    // Percentages, drawn once per message: with 0 a message is plain ASCII apart from the blanks
    // placed near cuts and line ends.
    const int exoticRates[] = {0, 1, 5, 40};
    const int exotic = exoticRates[random() % std::size(exoticRates)];
    QString message;
    const int lines = 1 + int(random() % 4);
    for (int line = 0; line < lines; ++line) {
        // Half of the lines get any length up to 2 * width + 99. The others land within three
        // units of 0, one or two widths: for width 100 that is 0 to 3, 97 to 103 or 197 to 203.
        const int length = random() % 2 ? int(random() % (2 * width + 100))
                                         : qMax(0, int(random() % 3) * width + int(random() % 7) - 3);
        for (int at = 0; at < length; ++at) {
            // Distance to the nearest cut or to the line's end. With width 250, position 248 has
            // one unit left before the cut, so edge is 1 and a blank is put there two times in
            // five.
            const int edge = qMin(qMin(at % width, width - 1 - at % width), length - 1 - at);
            const int kind = int(random() % 4);
            if (edge < 3 && random() % 5 < 2) {
                message += QChar(blanks[random() % std::size(blanks)]);
            } else if (int(random() % 100) >= exotic) {
                message += QChar(ushort(' ' + random() % 95));
            } else if (kind == 0) {
                message += QChar(ushort(0x80 + random() % (0x10000 - 0x80)));
            } else if (kind == 1) {
                // The halves come from separate draws, but any high surrogate followed by any low
                // one is a valid pair.
                message += QChar(QChar::highSurrogate(0x10000 + random() % 0x100000));
                message += QChar(QChar::lowSurrogate(0x10000 + random() % 0x100000));
                // The pair took two code units. Without this step, at would fall behind the real
                // position and the blanks would no longer gather at the cuts.
                ++at;
            } else if (kind == 2) {
                message += QChar(loneSurrogates[random() % std::size(loneSurrogates)]);
            } else {
                message += QChar(random() % 2 ? blanks[random() % std::size(blanks)] : others[random() % std::size(others)]);
            }
        }
        // A line feed after the last line, one time in four, makes the message end in an empty
        // line.
        if (line + 1 < lines || random() % 4 == 0)
            message += QLatin1Char('\n');
    }
    return message;
}

// A logger set up as the program sets up its own: synchronous, line layout, 30 + 100, debug on.
class LoggerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("tarvo.log"));
        // Style and widths have to be set before init, which takes them over; later changes do not
        // reach the writer.
        m_logger.setStyle(3);
        m_logger.setColumnWidth(0, 30);
        m_logger.setColumnWidth(1, 100);
        m_logger.setDebug(true);
        ASSERT_TRUE(m_logger.init());
    }

    void log(int level, const QString &message)
    {
        // The directories are there to be dropped: entries must show "caller.cpp:42".
        m_logger.log(m_path, level, QByteArray("/some/where/src/caller.cpp"), 42, message);
    }

    QTemporaryDir m_dir;
    QString m_path;
    // Declared after m_dir and so destroyed first, while the directory of its files still exists.
    CLogger m_logger{QStringLiteral("Global"), 1};
};

TEST_F(LoggerTest, BannerHasFiveRowsOfTheFullWidth)
{
    ASSERT_TRUE(m_logger.addLogFile(m_path, QStringLiteral("TARVO log")));
    const QStringList lines = readLines(m_path);
    ASSERT_EQ(lines.size(), 5);
    // The row is as wide as both columns together, 30 + 100.
    const QString stars(130, QLatin1Char('*'));
    EXPECT_EQ(lines.at(0), stars);
    // The star, ten blanks and the title are padded to 129 characters, and the closing star makes
    // 130.
    EXPECT_EQ(lines.at(1), QStringLiteral("*          TARVO log").leftJustified(129) + QLatin1Char('*'));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\*          ") + s_stamp + QStringLiteral(" +\\*$"))
                    .match(lines.at(2))
                    .hasMatch())
        << lines.at(2).toStdString();
    EXPECT_EQ(lines.at(2).size(), 130);
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("*          TARVO Version: ")));
    EXPECT_EQ(lines.at(3).size(), 130);
    EXPECT_EQ(lines.at(4), stars);

    // A title longer than the row is not cut; the closing star follows it.
    const QString other = m_dir.filePath(QStringLiteral("long.log"));
    const QString title(140, QLatin1Char('t'));
    ASSERT_TRUE(m_logger.addLogFile(other, title));
    EXPECT_EQ(readLines(other).at(1), QStringLiteral("*          ") + title + QLatin1Char('*'));
}

TEST_F(LoggerTest, LineLayoutSplitsAndTrims)
{
    struct Row
    {
        const char *name;
        QString message;
        QStringList pieces; // the header line's text, then the lines of their own
    };
    const QString a250(250, QLatin1Char('a'));
    const QString b250(250, QLatin1Char('b'));
    const QString c100(100, QLatin1Char('c'));
    // Pieces are at most 250 code units. In "blanks at a cut trimmed" the cut falls between the
    // two blanks: the first piece loses its trailing blank, the second its leading one. The last
    // row puts the halves of one character on either side of the cut, and each half comes out as a
    // question mark.
    const Row rows[] = {
        {"empty", QString(), {QString()}},
        {"exactly 250", a250, {a250}},
        {"600 in three pieces", a250 + b250 + c100, {a250, b250, c100}},
        {"empty line kept", QStringLiteral("first\n\nsecond"), {QStringLiteral("first"), QString(), QStringLiteral("second")}},
        {"blanks trimmed per line", QStringLiteral("  lead and trail  \n\tindented"),
         {QStringLiteral("lead and trail"), QStringLiteral("indented")}},
        {"blanks at a cut trimmed", QString(249, QLatin1Char('x')) + QStringLiteral("  y"),
         {QString(249, QLatin1Char('x')), QStringLiteral("y")}},
        {"249 in one", a250.left(249), {a250.left(249)}},
        {"251 in two", a250 + QStringLiteral("z"), {a250, QStringLiteral("z")}},
        {"500 in two, none empty", a250 + b250, {a250, b250}},
        {"cut just before a line break", a250 + QStringLiteral("\nnext\n") + b250 + c100,
         {a250, QStringLiteral("next"), b250, c100}},
        {"line break at the end", QStringLiteral("end\n"), {QStringLiteral("end"), QString()}},
        {"cut through a character of two code units", a250.left(249) + QString::fromUtf8("\xf0\x9f\x98\x80") + QStringLiteral("b"),
         {a250.left(249) + QStringLiteral("?"), QStringLiteral("?b")}},
    };
    ASSERT_TRUE(m_logger.addLogFile(m_path, QStringLiteral("t")));
    for (const Row &row : rows) {
        // All rows write to the same file, so the count before the call separates the new entry
        // from the earlier ones.
        const int before = entryLines(m_path).size();
        log(0, row.message);
        const QStringList lines = entryLines(m_path).mid(before);
        ASSERT_EQ(lines.size(), row.pieces.size()) << row.name;
        const QRegularExpression headerPattern(
            QStringLiteral("^\\[INFO\\] :: ") + s_stamp + QStringLiteral(" :: \\[caller\\.cpp:42\\] :: (.*)$"));
        const QRegularExpressionMatch match = headerPattern.match(lines.at(0));
        ASSERT_TRUE(match.hasMatch()) << row.name << ": " << lines.at(0).toStdString();
        // Group 1 is the am or pm inside the stamp; the message text is group 2.
        EXPECT_EQ(match.captured(2), row.pieces.at(0)) << row.name;
        EXPECT_EQ(lines.mid(1), row.pieces.mid(1)) << row.name;
    }
}

TEST_F(LoggerTest, LevelNamesAndDebugSwitch)
{
    struct Row
    {
        int level;
        const char *prefix;
    };
    const Row rows[] = {{0, "[INFO] :: "}, {1, "[WARN] :: "}, {2, "[ERROR] :: "}, {3, "[DEBUG] :: "}, {7, "UNKNOWN :: "}};
    ASSERT_TRUE(m_logger.addLogFile(m_path, QStringLiteral("t")));
    for (const Row &row : rows)
        log(row.level, QStringLiteral("m"));
    // Debug is still on for the table, so its level 3 row is written. The entry below is the sixth
    // call, yet five lines are expected.
    m_logger.setDebug(false);
    log(3, QStringLiteral("dropped"));

    const QStringList lines = entryLines(m_path);
    ASSERT_EQ(lines.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(lines.at(i).startsWith(QLatin1String(rows[i].prefix))) << lines.at(i).toStdString();
}

// The file detail is the name part QFileInfo gives of the caller's file, read as UTF-8 up to
// a zero byte, and the line.
TEST_F(LoggerTest, FileDetailIsTheNamePartAndTheLine)
{
    const QByteArray names[] = {"caller.cpp", "/abs/src/caller.cpp", "rel/dir/", "", "a//b.cpp", "/",
                                "d\xc3\xafr/n\xc3\xa4me.cpp", "one/two\0/hidden.cpp", "bad\xff/x\xe2\x82.cpp"};
    ASSERT_TRUE(m_logger.addLogFile(m_path, QStringLiteral("t")));
    int line = 0;
    for (const QByteArray &name : names)
        m_logger.log(m_path, 0, name, ++line, QStringLiteral("m"));
    const QStringList lines = entryLines(m_path);
    ASSERT_EQ(lines.size(), int(std::size(names)));
    line = 0;
    for (const QByteArray &name : names) {
        const QString detail = QFileInfo(QString::fromUtf8(name)).fileName() + QLatin1Char(':') + QString::number(++line);
        EXPECT_TRUE(lines.at(line - 1).endsWith(QStringLiteral(" :: [") + detail + QStringLiteral("] :: m")))
            << name.toHex().constData() << ": " << lines.at(line - 1).toStdString();
    }
}

// The line layout's entry holds each piece of the message in the bytes QString::toUtf8 gives.
TEST_F(LoggerTest, LineEntryBytesAsTheStringEncoderGivesThem)
{
    struct Row
    {
        const char *name;
        QString message;
    };
    const QChar highSurrogate(0xd83d);
    const QChar lowSurrogate(0xde00);
    // No row has a line break, a blank at either end or more than 250 code units. Each message is
    // therefore one untrimmed piece, and its whole encoding can be compared.
    const Row rows[] = {
        {"ASCII longer than a block", QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789")},
        {"two and three bytes", QString::fromUtf8("caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87 end")},
        {"four bytes", QString::fromUtf8("a\xf0\x9f\x98\x80z")},
        {"lone low surrogate", QStringLiteral("ab") + lowSurrogate + QStringLiteral("cd")},
        {"lone high surrogate before text", QStringLiteral("0123456") + highSurrogate + QStringLiteral("x")},
        {"high surrogate at the end", QStringLiteral("xyz") + highSurrogate},
        {"two high surrogates, one pair", QString(highSurrogate) + highSurrogate + lowSurrogate},
        {"non-characters and byte order mark",
         QString(QChar(0xffff)) + QChar(0xfffe) + QChar(0xfdd0) + QChar(0xfeff) + QStringLiteral("!")},
        {"non-ASCII after eight ASCII", QStringLiteral("12345678") + QChar(0x00e9) + QStringLiteral("12345678")},
        {"zero and control characters", QStringLiteral("a") + QChar(0) + QChar(1) + QChar(0x7f) + QChar(0x80)},
    };
    ASSERT_TRUE(m_logger.addLogFile(m_path, QStringLiteral("t")));
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Moves past the banner. The handle stays open, so each later readAll returns just the bytes
    // appended since the one before.
    file.readAll();
    for (const Row &row : rows) {
        log(0, row.message);
        const QByteArray entry = file.readAll();
        const QByteArray header = "[caller.cpp:42] :: ";
        const int start = entry.indexOf(header) + header.size();
        // A missing header makes indexOf return -1, so start would be 18 against a header of 19
        // bytes and the row stops here.
        ASSERT_GE(start, header.size()) << row.name;
        // Compared as hex, so that a failure shows bytes that could not be printed as text.
        EXPECT_EQ(entry.mid(start).toHex().toStdString(), (row.message.toUtf8() + '\n').toHex().toStdString())
            << row.name;
    }
}

// The thread detail is written by the block and table layouts only.
TEST(LoggerLayoutTest, ThreadDetailInTheLayoutsThatShowIt)
{
    const QString detail = QStringLiteral("Thread id: %1").arg(qulonglong(pthread_self()));
    struct Row
    {
        const char *name;
        int style;
        bool shown;
    };
    const Row rows[] = {{"line", 3, false}, {"block", 2, true}, {"table", 1, true}};
    QTemporaryDir dir;
    for (const Row &row : rows) {
        const QString path = dir.filePath(QLatin1String(row.name));
        CLogger logger(QStringLiteral("Global"), 1);
        logger.setStyle(row.style);
        // A thread id can have 20 digits, 31 characters with its label. The table layout needs 4
        // of a column's width for its frame, so a column of 33 could break the text searched for
        // below.
        logger.setColumnWidth(0, 60);
        ASSERT_TRUE(logger.init());
        ASSERT_TRUE(logger.addLogFile(path, QStringLiteral("t")));
        logger.log(path, 0, QByteArray("f.cpp"), 7, QStringLiteral("message"));
        EXPECT_EQ(entryLines(path).join(QLatin1Char('\n')).contains(detail), row.shown) << row.name;
        // Searching for the label alone also catches a line layout that prints some other thread's
        // id.
        EXPECT_EQ(entryLines(path).join(QLatin1Char('\n')).contains(QLatin1String("Thread id")), row.shown)
            << row.name;
    }
}

TEST_F(LoggerTest, RegistrationRules)
{
    EXPECT_FALSE(m_logger.addLogFile(QString(), QStringLiteral("t")));
    ASSERT_TRUE(m_logger.addLogFile(m_path, QStringLiteral("t")));
    // A second registration under the same id is refused and leaves the file as it was.
    EXPECT_FALSE(m_logger.addLogFile(m_path, QStringLiteral("t")));
    EXPECT_EQ(readLines(m_path).size(), 5) << "no second banner";

    // Entries for an id never added go nowhere.
    m_logger.log(m_dir.filePath(QStringLiteral("other.log")), 0, QByteArray(__FILE__), __LINE__, QStringLiteral("x"));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("other.log"))));

    // Removed, then added again: a new banner after the old content.
    log(0, QStringLiteral("before"));
    m_logger.removeLogFile(m_path);
    log(0, QStringLiteral("lost"));
    ASSERT_TRUE(m_logger.addLogFile(m_path, QStringLiteral("t")));
    const QStringList lines = readLines(m_path);
    // Five banner rows, the entry "before" and five more banner rows make 11. "lost" was logged
    // while the id was not registered and adds nothing.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_TRUE(lines.at(5).endsWith(QStringLiteral(":: before")));
    EXPECT_EQ(lines.at(6), QString(130, QLatin1Char('*')));

    // Style and widths are taken at init only.
    m_logger.setStyle(1);
    m_logger.setColumnWidth(0, 10);
    log(0, QStringLiteral("still a line"));
    // The table style, had it been taken over, would start its rows with a bar.
    EXPECT_TRUE(readLines(m_path).last().startsWith(QStringLiteral("[INFO] :: ")));

    // After disconnecting, entries reach no file.
    m_logger.disconnectWorker();
    log(0, QStringLiteral("after disconnect"));
    EXPECT_FALSE(readLines(m_path).last().endsWith(QStringLiteral("after disconnect")));
}

TEST(LoggerStandaloneTest, NothingIsWrittenBeforeInit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.log"));
    CLogger logger(QStringLiteral("Global"), 1);
    EXPECT_FALSE(logger.addLogFile(path, QStringLiteral("t")));
    logger.log(path, 0, QByteArray(__FILE__), __LINE__, QStringLiteral("x"));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(LoggerStandaloneTest, SettersCopyAndAssignment)
{
    CLogger source(QStringLiteral("A"), 1);
    source.setStyle(2);
    source.setColumnWidth(0, 40);
    source.setColumnWidth(1, 60);
    source.setColumnWidth(2, 99);
    source.setDebug(true);
    // There are two columns, 0 and 1. Setting column 2 has no effect, and asking for its width
    // gives 0.
    EXPECT_EQ(source.columnWidth(2), 0);

    const CLogger copy(source);
    EXPECT_EQ(copy.style(), 2);
    EXPECT_EQ(copy.columnWidth(0), 40);
    EXPECT_EQ(copy.columnWidth(1), 60);
    EXPECT_TRUE(copy.isDebug());

    // Assignment takes the debug flag but not the layout, and leaves the target without writer.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.log"));
    CLogger target(QStringLiteral("B"), 1);
    ASSERT_TRUE(target.init());
    ASSERT_TRUE(target.addLogFile(path, QStringLiteral("t")));
    target = source;
    // The target keeps the style 3 and width 33 it was created with, although the source has 2 and
    // 40.
    EXPECT_EQ(target.style(), 3);
    EXPECT_EQ(target.columnWidth(0), 33);
    EXPECT_TRUE(target.isDebug());
    target.log(path, 0, QByteArray(__FILE__), __LINE__, QStringLiteral("after assignment"));
    // These are the banner rows from before the assignment; the entry after it found no writer.
    EXPECT_EQ(readLines(path).size(), 5);
}

// The block and table layouts, written by the writer with a fixed time and thread.
TEST(LoggerLayoutTest, BlockAndTableLayouts)
{
    QTemporaryDir dir;
    const QDateTime time(QDate(2026, 12, 21), QTime(18, 35, 18, 42));
    const QString stamp = QStringLiteral("Dec-21-2026 06:35:18:042 pm");
    // Hour 18 is written as 06 with pm, and the milliseconds are padded to three digits.
    EXPECT_EQ(CLoggerPrivate::formatTime(time), stamp);

    struct Row
    {
        const char *name;
        int style;
        int w0;
        int w1;
        QString message;
        QStringList expected;
    };
    // The block layout cuts at 100 whatever the column widths: 105 characters make 100 and 5
    // although column 1 is 90 wide. In the table, the frame takes 4 of each width, so a column of
    // 10 holds 6 characters and the 36 of the long message fill six rows. The four details end
    // earlier, and their cells stay blank below. The closing rule is as long as both widths, 33 +
    // 20 = 53 or 33 + 10 = 43.
    const Row rows[] = {
        {"block", 2, 33, 90, QStringLiteral("one\n") + QString(105, QLatin1Char('m')),
         {QStringLiteral("[WARN] ") + stamp + QStringLiteral(" f.cpp:7  Thread id: 9"), QStringLiteral("-- Message --"),
          QStringLiteral("one"), QString(100, QLatin1Char('m')), QString(5, QLatin1Char('m'))}},
        {"table, short message", 1, 33, 20, QStringLiteral("hello"),
         {QStringLiteral("| [WARN]                        || hello            |"),
          QStringLiteral("| ") + stamp + QStringLiteral("   ||                  |"),
          QStringLiteral("| f.cpp:7                       ||                  |"),
          QStringLiteral("| Thread id: 9                  ||                  |"),
          QString(53, QLatin1Char('='))}},
        {"table, long message", 1, 33, 10, QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"),
         {QStringLiteral("| [WARN]                        || abcdef |"),
          QStringLiteral("| ") + stamp + QStringLiteral("   || ghijkl |"),
          QStringLiteral("| f.cpp:7                       || mnopqr |"),
          QStringLiteral("| Thread id: 9                  || stuvwx |"),
          QStringLiteral("|                               || yz0123 |"),
          QStringLiteral("|                               || 456789 |"),
          QString(43, QLatin1Char('='))}},
    };
    int index = 0;
    for (const Row &row : rows) {
        const QString path = dir.filePath(QStringLiteral("layout%1.log").arg(index++));
        CLoggerPrivate writer;
        writer.setStyle(row.style);
        writer.setColumnWidth(0, row.w0);
        writer.setColumnWidth(1, row.w1);
        QFile *file = CLoggerPrivate::openLogFile(path);
        ASSERT_NE(file, nullptr);
        // The slots are plain calls here and run in this thread, so no event loop is needed.
        writer.slot_addFile(path, QStringLiteral("t"), file);
        writer.slot_logMessage(path, QStringLiteral("[WARN]"), time, QStringLiteral("f.cpp:7"),
                               QStringLiteral("Thread id: 9"), row.message);
        writer.slot_removeFile(path);
        EXPECT_EQ(entryLines(path), row.expected) << row.name;
    }
}

// Both layouts that cut the message into pieces write, after the header, the bytes plain
// string operations give, for messages of every kind of line and character.
TEST(LoggerLayoutTest, EntryPiecesAsStringOperationsGiveThem)
{
    const QDateTime time(QDate(2026, 12, 21), QTime(18, 35, 18, 42));
    const QByteArray stamp = CLoggerPrivate::formatTime(time).toUtf8();
    struct Row
    {
        const char *name;
        int style;
        int width;
        QByteArray header;
    };
    const Row rows[] = {
        {"line", 3, 250, "[INFO] :: " + stamp + " :: [f.cpp:7] :: "},
        {"block", 2, 100, "[INFO] " + stamp + " f.cpp:7  Thread id: 9\n-- Message --\n"},
    };
    QTemporaryDir dir;
    // A fixed seed lets a failing round be repeated. Both layouts draw from the one generator, so
    // the block's messages depend on the line layout having run first.
    std::mt19937 random(250);
    for (const Row &row : rows) {
        const QString path = dir.filePath(QLatin1String(row.name));
        CLoggerPrivate writer;
        writer.setStyle(row.style);
        QFile *file = CLoggerPrivate::openLogFile(path);
        ASSERT_NE(file, nullptr);
        writer.slot_addFile(path, QStringLiteral("t"), file);
        // A second handle that reads along: after the banner is consumed, every readAll below
        // returns exactly one entry.
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        written.readAll();
        for (int round = 0; round < 3000; ++round) {
            const QString message = randomMessage(random, row.width);
            writer.slot_logMessage(path, QStringLiteral("[INFO]"), time, QStringLiteral("f.cpp:7"),
                                   QStringLiteral("Thread id: 9"), message);
            const QByteArray entry = written.readAll();
            // Stops at the first difference and prints the message as the hex of its UTF-16 units,
            // since lone surrogates and control characters would not survive as text.
            ASSERT_TRUE(entry == row.header + referenceEntry(message, row.width))
                << row.name << " round " << round << ": message in UTF-16 "
                << QByteArray(reinterpret_cast<const char *>(message.utf16()), 2 * message.size()).toHex().constData()
                << ", entry " << entry.toHex().constData();
        }
        writer.slot_removeFile(path);
    }
}

// An entry that could outgrow what it may take is not made, in any layout: the message is
// then a line saying it is too large to log; one that fits is written whole.
TEST(LoggerLayoutTest, EntryBeyondItsLimitIsALineSayingSo)
{
    const QDateTime time(QDate(2026, 12, 21), QTime(18, 35, 18, 42));
    // Five characters repeated 2000 times are 10000 characters but 12000 bytes in UTF-8, as the
    // accented one takes two. That is over the lower limit and well under the higher one.
    const QString message = QString::fromUtf8("caf\xc3\xa9 ").repeated(2000);
    const QString tooLarge = QStringLiteral("The message of 10000 characters is too large to log.");
    QTemporaryDir dir;
    int index = 0;
    for (const int style : {3, 2, 1}) {
        for (const int limit : {200000, 10000}) {
            SCOPED_TRACE(testing::Message() << "style " << style << ", limit " << limit);
            const TarvoLimits::CLimitOverride lowered(TarvoLimits::g_logEntryBytes, limit);
            const QString path = dir.filePath(QStringLiteral("limit%1.log").arg(index++));
            CLoggerPrivate writer;
            writer.setStyle(style);
            QFile *file = CLoggerPrivate::openLogFile(path);
            ASSERT_NE(file, nullptr);
            writer.slot_addFile(path, QStringLiteral("t"), file);
            writer.slot_logMessage(path, QStringLiteral("[INFO]"), time, QStringLiteral("f.cpp:7"),
                                   QStringLiteral("Thread id: 9"), message);
            writer.slot_removeFile(path);
            const QString written = entryLines(path).join(QLatin1Char('\n'));
            // The 100000 merely tells the two limits apart. With the lower one not a single
            // accented letter may appear, so a message cut short would fail as well.
            EXPECT_EQ(written.contains(tooLarge), limit < 100000);
            EXPECT_EQ(written.count(QChar(0xe9)), limit < 100000 ? 0 : 2000);
            // The entry's details are written in both cases; just the message is replaced.
            EXPECT_TRUE(written.contains(QStringLiteral("f.cpp:7")));
        }
    }
}

TEST(LoggerLayoutTest, WrapText)
{
    EXPECT_EQ(CLoggerPrivate::wrapText(QStringLiteral("abcdefgh"), 3, false),
              (QStringList{QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("gh")}));
    // With a frame, a width of 8 leaves 4 characters for text. The line feed at the end gives an
    // empty framed row of its own.
    EXPECT_EQ(CLoggerPrivate::wrapText(QStringLiteral("ab\n"), 8, true),
              (QStringList{QStringLiteral("| ab   |"), QStringLiteral("|      |")}));
    // A width of 2 is less than the frame itself. One character a row is still taken, so three
    // characters give three rows and the loop cannot stall.
    EXPECT_EQ(CLoggerPrivate::wrapText(QStringLiteral("abc"), 2, true).size(), 3) << "a narrow column still ends";
    // Cutting starts afresh after a line feed, and the short last row is padded to the 3
    // characters that a width of 7 leaves.
    EXPECT_EQ(CLoggerPrivate::wrapText(QStringLiteral("abcdef\nab"), 7, true),
              (QStringList{QStringLiteral("| abc |"), QStringLiteral("| def |"), QStringLiteral("| ab  |")}));
}

// Log files are private and never followed through a planted link or into a FIFO; a place
// that cannot be written only loses the log.
TEST(LoggerFileSafetyTest, FilesArePrivateAndNotFollowed)
{
    QTemporaryDir dir;
    CLogger logger(QStringLiteral("Global"), 1);
    ASSERT_TRUE(logger.init());

    // With an empty mask the process takes no permission bits away, so the 0600 below must come
    // from the logger. The old mask is put back before the first assertion, which could otherwise
    // leave it changed for later tests.
    const mode_t oldMask = ::umask(0);
    const QString path = dir.filePath(QStringLiteral("new.log"));
    const bool added = logger.addLogFile(path, QStringLiteral("t"));
    ::umask(oldMask);
    ASSERT_TRUE(added);
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mode also holds the file type, which the mask 0777 removes.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const QString target = dir.filePath(QStringLiteral("victim"));
    {
        // The inner scope closes the file, so "keep" is on disk before the link to it is used.
        QFile victim(target);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
        victim.write("keep");
    }
    const QString link = dir.filePath(QStringLiteral("link.log"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(logger.addLogFile(link, QStringLiteral("t")));
    // The id was refused just above, so this entry must not reach the link's target either.
    logger.log(link, 0, QByteArray(__FILE__), __LINE__, QStringLiteral("x"));
    QFile victim(target);
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("keep"));

    const QString fifo = dir.filePath(QStringLiteral("fifo.log"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for writing normally blocks until a reader comes, and there is none here.
    EXPECT_FALSE(logger.addLogFile(fifo, QStringLiteral("t"))) << "must neither hang nor accept a FIFO";

    // The parent of this path is a regular file, and in the next case the parent directory does
    // not exist. Both are refused with a plain false.
    const QString underFile = target + QStringLiteral("/sub.log");
    EXPECT_FALSE(logger.addLogFile(underFile, QStringLiteral("t")));
    EXPECT_FALSE(logger.addLogFile(dir.filePath(QStringLiteral("missing/dir.log")), QStringLiteral("t")));
}

TEST(LoggerFileSafetyTest, FullDiskAndVanishedFileLoseOnlyTheEntry)
{
    // A full device: every write fails, the writer goes on.
    CLoggerPrivate writer;
    auto *full = new QFile(QStringLiteral("/dev/full"));
    // Unbuffered, so a write fails at once and not at some later flush. The device itself opens
    // without error.
    ASSERT_TRUE(full->open(QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered));
    writer.slot_addFile(QStringLiteral("full"), QStringLiteral("t"), full);
    for (int i = 0; i < 3; ++i)
        writer.slot_logMessage(QStringLiteral("full"), QStringLiteral("[INFO]"), QDateTime::currentDateTime(),
                               QStringLiteral("f.cpp:1"), QStringLiteral("Thread id: 1"), QStringLiteral("lost"));
    // Neither the failed banner nor the three failed entries drop the registration.
    EXPECT_TRUE(writer.isRegistered(QStringLiteral("full")));

    // A file removed under the logger: entries go on without a stop.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone.log"));
    CLogger logger(QStringLiteral("Global"), 1);
    ASSERT_TRUE(logger.init());
    ASSERT_TRUE(logger.addLogFile(path, QStringLiteral("t")));
    ASSERT_TRUE(QFile::remove(path));
    // The directory goes too, so the file could not simply be created again at its path.
    ASSERT_TRUE(QDir(dir.path()).removeRecursively());
    // Nothing can be read back here; the test passes if the call returns.
    logger.log(path, 2, QByteArray(__FILE__), __LINE__, QStringLiteral("into the void"));
    SUCCEED();
}

// The worker-thread logger writes the same lines as the synchronous one.
TEST(LoggerModeTest, WorkerThreadWritesTheSameLines)
{
    // The worker's event loop needs an application object, as the program has.
    int argc = 1;
    char name[] = "tarvo_unit_tests";
    char *argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.reset(new QCoreApplication(argc, argv));

    QTemporaryDir dir;
    const QString paths[2] = {dir.filePath(QStringLiteral("sync.log")), dir.filePath(QStringLiteral("worker.log"))};
    // Mode 1 writes synchronously, mode 0 through the worker thread.
    const int modes[2] = {1, 0};
    for (int i = 0; i < 2; ++i) {
        // The logger lives for one pass of the loop. Its destruction has to leave the queued
        // entries on disk, because the files are read right after the loop.
        CLogger logger(QStringLiteral("Global"), modes[i]);
        logger.setColumnWidth(0, 30);
        logger.setColumnWidth(1, 100);
        ASSERT_TRUE(logger.init());
        ASSERT_TRUE(logger.addLogFile(paths[i], QStringLiteral("title")));
        // The second line grows by three letters an entry up to 597, which is cut into pieces of
        // 250, 250 and 97, so long entries are compared too.
        for (int n = 0; n < 200; ++n)
            logger.log(paths[i], n % 3, QByteArray("a/b/unit.cpp"), n,
                       QStringLiteral("entry %1\n%2").arg(n).arg(QString(n * 3, QLatin1Char('z'))));
    }
    const QRegularExpression stamp(s_stamp);
    QStringList lines[2];
    for (int i = 0; i < 2; ++i) {
        lines[i] = readLines(paths[i]);
        // The two runs log at different times, so the stamps are replaced before the comparison.
        lines[i].replaceInStrings(stamp, QStringLiteral("<time>"));
    }
    // 200 entries of at least two lines each plus the banner exceed 400. Without this check two
    // empty files would compare equal.
    EXPECT_GT(lines[0].size(), 400);
    EXPECT_EQ(lines[0], lines[1]);
}

// Without an application object the worker's loop would deliver nothing: init refuses.
TEST(LoggerModeTest, WorkerNeedsAnApplicationObject)
{
    // The refusal can be seen only while no application object exists, and another test in the
    // same process may have created one.
    if (QCoreApplication::instance())
        GTEST_SKIP() << "an application object exists in this process";
    CLogger worker(QStringLiteral("Global"), 0);
    EXPECT_FALSE(worker.init());
    // The synchronous mode writes without an event loop, so it must start in the same situation.
    CLogger synchronous(QStringLiteral("Global"), 1);
    EXPECT_TRUE(synchronous.init());
}

} // namespace
