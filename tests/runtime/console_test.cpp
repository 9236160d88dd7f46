/*
 * Tests the console input and output of CGlobal byte by byte. StdinFeed supplies the typed keys
 * and the capture functions of googletest collect what is shown, so echo, prompts and return
 * values are checked together. Line reading and yes/no questions are driven by tables; the prompt
 * tests build on the same input path. The final tests look at the output alone, first through a
 * pipe and then against a QTextStream.
 */
#include <gtest/gtest.h>

#include <QTextCodec>
#include <QTextStream>

#include <unistd.h>

#include "runtime/global.h"
#include "runtimetestsupport.h"
#include "support/namedrow.h"

using TarvoBinary::CGlobal;
using runtimetest::StdinFeed;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// One typed input with its expected outcome. The keys and the shown text are std::string because a
// row contains a zero byte, which a plain C string could not carry.
struct LineCase
{
    const char *name;
    std::string keys;
    bool echo;
    QString line;
    std::string shown; // prompt "> " included
    // True when the input ran out before a line feed came.
    bool ended;
};

using testsupport::operator<<;

class ReadConsoleLine : public testing::TestWithParam<LineCase>
{
};

TEST_P(ReadConsoleLine, EditsEchoesAndEnds)
{
    const LineCase &c = GetParam();
    StdinFeed feed(c.keys);
    // Starts as the opposite of the expected value, so a call that never sets it fails the test.
    bool ended = !c.ended;
    CaptureStdout();
    const QString line = CGlobal::readConsoleLine(QStringLiteral("> "), c.echo, &ended);
    // Collected before the expectations, so that their failure messages are not swallowed by the
    // capture.
    const std::string shown = GetCapturedStdout();
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(ended, c.ended);
}

// Erasing a shown character takes three bytes: back, blank, back. The literal after \x7f is split
// because the hexadecimal escape would otherwise take in the following "c". Without echo the
// closing line feed is still shown, and at end of input one is added. The zero-byte row needs
// explicit lengths, 6 bytes typed and 8 shown with the prompt: the echo passes all of them, while
// the returned text stops at "ab".
INSTANTIATE_TEST_SUITE_P(
    Keys, ReadConsoleLine,
    testing::Values(
        LineCase{"DeleteErasesLastByte", "ab\x7f" "c\n", true, "ac", "> ab\b \bc\n", false},
        LineCase{"DeleteOnEmptyLineDoesNothing", "\x7f\x7fx\n", true, "x", "> x\n", false},
        LineCase{"TabIsIgnored", "a\tb\n", true, "ab", "> ab\n", false},
        LineCase{"NoEchoStillEndsTheLine", "secret\n", false, "secret", "> \n", false},
        LineCase{"NoEchoDeleteShowsNothing", "ab\x7f\n", false, "a", "> \n", false},
        LineCase{"OnlyFirstLineIsRead", "one\ntwo\n", true, "one", "> one\n", false},
        LineCase{"EndOfInputReturnsWhatWasTyped", "partial", true, "partial", "> partial\n", true},
        LineCase{"EmptyInputEnds", "", true, "", "> \n", true},
        LineCase{"Utf8IsDecoded", "gr\xc3\xbc\xc3\x9f\n", true, QString::fromUtf8("gr\xc3\xbc\xc3\x9f"),
                 "> gr\xc3\xbc\xc3\x9f\n", false},
        LineCase{"TypedNulCutsTheText", std::string("ab\0cd\n", 6), true, "ab",
                 std::string("> ab\0cd\n", 8), false}),
    [](const testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

TEST(ReadConsoleChar, ClosedInputGivesEndOfFile)
{
    // Keeps a copy of standard input, so it can be put back for the tests that follow.
    const int saved = ::dup(0);
    ::close(0);
    EXPECT_EQ(CGlobal::readConsoleChar(), EOF);
    ::dup2(saved, 0);
    ::close(saved);
}

TEST(Prompts, DefaultAndOwnPrompts)
{
    {
        // An empty prompt selects the default one. The echo shows the blanks as typed, while the
        // returned name is trimmed. The inner block ends this feed before the next one starts.
        StdinFeed feed("  admin \n");
        CaptureStdout();
        EXPECT_EQ(CGlobal::promptUser(QString()), QStringLiteral("admin"));
        EXPECT_EQ(GetCapturedStdout(), "User:   admin \n");
    }
    {
        StdinFeed feed("bob\n");
        CaptureStdout();
        EXPECT_EQ(CGlobal::promptUser(QStringLiteral("Login name: ")), QStringLiteral("bob"));
        EXPECT_EQ(GetCapturedStdout(), "Login name: bob\n");
    }
    {
        // Never echoed, blanks at the ends dropped.
        StdinFeed feed(" pa ss \n");
        CaptureStdout();
        EXPECT_EQ(CGlobal::promptPassword(QString()), QStringLiteral("pa ss"));
        EXPECT_EQ(GetCapturedStdout(), "Password: \n");
    }
}

TEST(Prompts, PasswordNeverReachesTheLog)
{
    // Created before the prompt, so that anything logged while the password is read can be found
    // afterwards.
    runtimetest::ProgramLog log;
    StdinFeed feed("Sup3rSecret\n");
    CaptureStdout();
    EXPECT_EQ(CGlobal::promptPassword(QString()), QStringLiteral("Sup3rSecret"));
    const std::string shown = GetCapturedStdout();
    EXPECT_EQ(shown.find("Sup3rSecret"), std::string::npos);
    EXPECT_FALSE(log.text().contains(QStringLiteral("Sup3rSecret")));
}

// One typed input for a yes/no question. answered separates a real "no" from input that ended
// without an answer, since result is false in both cases.
struct YesNoCase
{
    const char *name;
    std::string keys;
    bool result;
    bool answered;
    int reasks; // how often information 116 was printed
};

// Rows print by name: a dump of their bytes would put pointers into the listed test names.

class AskYesNo : public testing::TestWithParam<YesNoCase>
{
};

TEST_P(AskYesNo, Answers)
{
    const YesNoCase &c = GetParam();
    StdinFeed feed(c.keys);
    bool answered = !c.answered;
    CaptureStdout();
    const bool result = CGlobal::askYesNo(QStringLiteral("Replace? "), &answered);
    const QString shown = QString::fromStdString(GetCapturedStdout());
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(answered, c.answered);
    const QString again = CGlobal::g_strings.getInfo(TarvoBinary::INFO_116);
    // With an empty text the count below would look for bare line feeds and find those of the
    // echo.
    ASSERT_FALSE(again.isEmpty());
    EXPECT_EQ(shown.count(again + QStringLiteral("\n")), c.reasks);
    // The question is shown once at the start and again after each unknown word.
    EXPECT_EQ(shown.count(QStringLiteral("Replace? ")), c.reasks + 1);
}

// An empty line that was typed means yes, but closed input means no answer. At the end of input a
// last word without line feed still counts if it is known, as "y" does; an unknown one like
// "maybe" ends the question without asking again.
INSTANTIATE_TEST_SUITE_P(
    Inputs, AskYesNo,
    testing::Values(YesNoCase{"TypedEmptyLineIsYes", "\n", true, true, 0},
                    YesNoCase{"Y", "Y\n", true, true, 0},
                    YesNoCase{"yes", "yes\n", true, true, 0},
                    YesNoCase{"YesWithBlanks", "  YES  \n", true, true, 0},
                    YesNoCase{"n", "n\n", false, true, 0},
                    YesNoCase{"No", "No\n", false, true, 0},
                    YesNoCase{"UnknownWordAsksAgain", "maybe\nsure\ny\n", true, true, 2},
                    YesNoCase{"ClosedInputIsNoAnswer", "", false, false, 0},
                    YesNoCase{"InputEndsAfterUnknownWord", "maybe\n", false, false, 1},
                    YesNoCase{"UnfinishedWordAtEndIsNoAnswer", "maybe", false, false, 0},
                    YesNoCase{"AnswerWithoutLineFeedCounts", "y", true, true, 0}),
    [](const testing::TestParamInfo<YesNoCase> &info) { return std::string(info.param.name); });

TEST(PrintToConsole, AddsNothingAndFlushes)
{
    // Read straight from the pipe behind standard output: the text must be there before
    // anything else is written or flushed.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Text still buffered from earlier output has to leave before descriptor 1 is switched, or it
    // would land in the pipe.
    std::fflush(stdout);
    const int saved = ::dup(1);
    ::dup2(fds[1], 1);
    // Fixes the output encoding, so that the accented letter has to arrive as the two bytes c3 a9
    // whatever the locale is.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    CGlobal::printToConsole(QString::fromUtf8("no line break \xc3\xa9"));
    ::dup2(saved, 1);
    ::close(saved);
    ::close(fds[1]);
    char buffer[64] = {};
    // The write ends of the pipe are closed by now, so the read returns 0 instead of blocking if
    // nothing was written.
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    ::close(fds[0]);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0),
              "no line break \xc3\xa9");
}

// The console writes exactly what a text stream on standard output writes, also for
// broken surrogates, a leading byte order mark and a text past the stream's buffer.
TEST(PrintToConsole, SameBytesAsATextStream)
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Together these two units form one character; alone, either is a broken surrogate.
    const QChar high(0xD83D), low(0xDE00);
    // The last row makes 40000 bytes of UTF-8 and ends in half a pair, so the handling of an
    // unfinished character is also tested after a long text.
    const struct
    {
        const char *name;
        QString text;
    } rows[] = {
        {"Empty", QString()},
        {"AsciiLine", QStringLiteral("GetNodes in progress.\n")},
        {"SurrogatePair", QString(high) + low + QLatin1Char('\n')},
        {"LoneLowSurrogate", QStringLiteral("a") + low + QStringLiteral("b\n")},
        {"LoneHighSurrogateAtEnd", QStringLiteral("a") + high},
        {"LeadingByteOrderMark", QChar(0xFEFF) + QStringLiteral("x\n")},
        {"PastTheBuffer", QString::fromUtf8("\xc3\xa9").repeated(20000) + QString(high)},
    };
    for (const auto &row : rows) {
        CaptureStdout();
        {
            // The stream's own output serves as the expected value, so the replacement bytes for
            // broken surrogates need not be written down here. It is flushed and destroyed before
            // the capture is read.
            QTextStream out(stdout);
            out << row.text;
            out.flush();
        }
        const std::string streamed = GetCapturedStdout();
        CaptureStdout();
        CGlobal::printToConsole(row.text);
        EXPECT_EQ(GetCapturedStdout(), streamed) << row.name;
    }
}

} // namespace
