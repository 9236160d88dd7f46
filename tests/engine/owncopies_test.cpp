#include <gtest/gtest.h>

#include "../runtime/runtimetestsupport.h"
#include "runtime/global.h"
#include "support/namedrow.h"

using TarvoBinary::CGlobal;

namespace {

struct CopyCase
{
    const char *name;
    // What the process table answers: other processes of the client, -1 for unreadable.
    int othersInTable;
    // The process lines, read only where the table cannot be; null for a failed listing.
    const char *listing;
    bool running;
};

using testsupport::operator<<;

const CopyCase *g_row = nullptr;
QStringList g_listedNames;

int tableAnswer(const QString &)
{
    return g_row->othersInTable;
}

bool g_othersHidden = false;

bool hiddenAnswer()
{
    return g_othersHidden;
}

bool listedLines(const QString &name, QByteArray &listing)
{
    g_listedNames << name;
    if (!g_row->listing)
        return false;
    listing = g_row->listing;
    return true;
}

class OtherCopy : public testing::TestWithParam<CopyCase>
{
protected:
    void SetUp() override
    {
        g_row = &GetParam();
        g_listedNames.clear();
        g_othersHidden = false;
    }
    // The note of an unreadable table goes to the log; keeps it out of other tests' way.
    runtimetest::ProgramLog m_log;
};

TEST_P(OtherCopy, Decides)
{
    EXPECT_EQ(CGlobal::isOtherCopyRunning(&tableAnswer, &listedLines, &hiddenAnswer), GetParam().running);
    // The table decides wherever it can be read: the process lines are not even listed.
    const QStringList expectedListings =
        GetParam().othersInTable < 0 ? QStringList{QStringLiteral("tarvo_bin_x64")} : QStringList();
    EXPECT_EQ(g_listedNames, expectedListings);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, OtherCopy,
    testing::Values(
        // The table counts each process by its own program.
        CopyCase{"TableSeesNoOtherCopy", 0, "./tarvo_bin_x64 \n/opt/x64/tarvo_bin_x64 deploy ", false},
        CopyCase{"TableSeesACopyTheLinesDoNotName", 1, "./tarvo_bin_x64 /s ", true},
        CopyCase{"TableSeesTwoCopies", 2, "", true},
        // Where it cannot be read, the lines decide by their first word.
        CopyCase{"OnlyOurOwnCopy", -1, "./tarvo_bin_x64 getnodes ", false},
        CopyCase{"OurCopyThroughSudo", -1, "sudo ./tarvo_bin_x64 getnodes \n./tarvo_bin_x64 getnodes ", false},
        CopyCase{"OurCopyThroughSu", -1, "/bin/su -c ./tarvo_bin_x64\n./tarvo_bin_x64 ", false},
        CopyCase{"SecondCopy", -1, "./tarvo_bin_x64 getnodes \n/opt/x64/tarvo_bin_x64 deploy ", true},
        CopyCase{"BlankLinesSkipped", -1, "./tarvo_bin_x64\n   \n\n", false},
        CopyCase{"OurCopyThroughTimeout", -1, "timeout 300 ./tarvo_bin_x64 /s \n./tarvo_bin_x64 /s ", false},
        CopyCase{"OurCopyThroughStrace", -1,
                 "strace -f -o /tmp/t.out /opt/x64/tarvo_bin_x64 /s \n/opt/x64/tarvo_bin_x64 /s ", false},
        CopyCase{"OurCopyByNameFromThePath", -1, "tarvo_bin_x64 getnodes ", false},
        CopyCase{"SecondCopyBesideAWrapper", -1,
                 "timeout 300 ./tarvo_bin_x64 /s \n./tarvo_bin_x64 /s \ntarvo_bin_x64 deploy ", true},
        CopyCase{"MentionsAreNoCopies", -1,
                 "./tarvo_bin_x64 \nless /var/tmp/tarvo_bin_x64.log \n/opt/tarvo_bin_x64_old \n"
                 "/opt/tarvo_bin_x64/run \n./TARVO_BIN_X64 ",
                 false},
        CopyCase{"OurCopyThroughTimeoutByItsPath", -1,
                 "/usr/bin/timeout 300 /opt/tarvo/x64/tarvo_bin_x64 /s \n/opt/tarvo/x64/tarvo_bin_x64 /s ", false},
        CopyCase{"OurCopyThroughAScriptNamedLikeIt", -1,
                 "/bin/sh /usr/local/bin/tarvo_bin_x64 /s \n/opt/tarvo/x64/tarvo_bin_x64 /s ", false},
        CopyCase{"OurCopyThroughSudoByItsPathInAFolderWithABlank", -1,
                 "/usr/bin/sudo /opt/my apps/tarvo_bin_x64 /s \n/opt/my apps/tarvo_bin_x64 /s ", false},
        // Without the table a copy in a folder whose name holds a blank is not seen.
        CopyCase{"CopyInAFolderWithABlankUnseenWithoutTheTable", -1, "tarvo_bin_x64 \n/opt/my apps/tarvo_bin_x64 ",
                 false},
        CopyCase{"SecondCopyBesideAWrapperByItsPath", -1,
                 "./tarvo_bin_x64 \n/usr/bin/timeout 9 /opt/x64/tarvo_bin_x64 \n/opt/x64/tarvo_bin_x64 ", true},
        CopyCase{"ListingFailed", -1, nullptr, false}),
    [](const testing::TestParamInfo<CopyCase> &info) { return std::string(info.param.name); });

const CopyCase k_unreadTable{"UnreadTable", -1, "", false};
const CopyCase k_readTable{"ReadTable", 0, "", false};
const char *const k_unreadNote =
    "Could not read the process table in /proc; copies of tarvo_bin_x64 that ps cannot list either are not "
    "counted.";

const char *const k_hiddenNote =
    "The process table in /proc hides other users' processes; copies of tarvo_bin_x64 that other users run are "
    "not counted.";

// The controller looks before the log file is open: a note is held until it is, and written
// once, at WARN; a table that could be read and hides nothing leaves no note.
TEST(OtherCopyNote, UnreadOrHidingTableIsNotedInTheLogAtWarn)
{
    const struct
    {
        const char *name;
        const CopyCase *row;
        bool hidden;
        const char *note;
    } rows[] = {
        {"Unread", &k_unreadTable, false, k_unreadNote},
        // ps reads the same /proc: where the table cannot be read that note says it all.
        {"UnreadAndHiding", &k_unreadTable, true, k_unreadNote},
        {"Hiding", &k_readTable, true, k_hiddenNote},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        runtimetest::ProgramLog log;
        g_row = &k_readTable;
        g_othersHidden = false;
        CGlobal::isOtherCopyRunning(&tableAnswer, &listedLines, &hiddenAnswer);
        EXPECT_FALSE(log.text().contains(QLatin1String("process table"))) << log.text().toStdString();

        g_row = row.row;
        g_othersHidden = row.hidden;
        CGlobal::isOtherCopyRunning(&tableAnswer, &listedLines, &hiddenAnswer);
        EXPECT_EQ(log.text().count(QLatin1String("process table")), 1) << log.text().toStdString();
        EXPECT_EQ(log.text().count(QLatin1String(row.note)), 1) << log.text().toStdString();
        for (const QString &line : log.text().split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String(row.note))) {
                EXPECT_TRUE(line.contains(QLatin1String("[WARN]"))) << line.toStdString();
            }
        }

        const QString path = CGlobal::g_gLogFilepath;
        CGlobal::g_gLogFilepath.clear();
        CGlobal::isOtherCopyRunning(&tableAnswer, &listedLines, &hiddenAnswer);
        CGlobal::g_gLogFilepath = path;
        EXPECT_EQ(log.text().count(QLatin1String(row.note)), 1);
        CGlobal::logHeldProcessTableNote();
        CGlobal::logHeldProcessTableNote();
        EXPECT_EQ(log.text().count(QLatin1String(row.note)), 2) << log.text().toStdString();
        EXPECT_EQ(log.text().count(QLatin1String("process table")), 2) << log.text().toStdString();
    }
}

} // namespace
