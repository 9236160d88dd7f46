/*
 * Tests the search for a program name in process lines, first on fixed text and then on the live
 * process list. The live test runs a copy of /bin/sleep and looks for it before the start, while
 * it runs and after the stop. Names unfit for a program must be refused without touching the
 * caller's listing.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "../runtime/runtimetestsupport.h"
#include "runtime/global.h"
#include "support/namedrow.h"
#include "support/startedprogram.h"

using TarvoBinary::CGlobal;

namespace {

struct ListingCase
{
    const char *name;
    const char *program;
    QByteArray listing;
    bool running;
};

using testsupport::operator<<;

class NameInListing : public testing::TestWithParam<ListingCase>
{
};

TEST_P(NameInListing, Decides)
{
    EXPECT_EQ(CGlobal::isNameInListing(GetParam().listing, QString::fromUtf8(GetParam().program)),
              GetParam().running);
}

// A mention anywhere in a line is enough here: less showing a log named after the program counts
// as running.
INSTANTIATE_TEST_SUITE_P(
    Listings, NameInListing,
    testing::Values(
        ListingCase{"EmptyListing", "tarvo_service_x64", "", false},
        ListingCase{"EngineRunning", "tarvo_service_x64", "/opt/tarvo/x64/tarvo_service_x64 -d ", true},
        ListingCase{"AnyCaseAnyMention", "tarvo_service_x64", "less /tmp/TARVO_SERVICE_X64.log ", true},
        ListingCase{"ListingWithoutTheName", "tarvo_service_x64", "/opt/tarvo/x64/tarvo_service ", false}),
    [](const testing::TestParamInfo<ListingCase> &info) { return std::string(info.param.name); });

TEST(IsProcessRunning, SeesAProgramWhileItRuns)
{
    runtimetest::ensureCoreApplication();
    QTemporaryDir dir;
    // The process id keeps the name apart from test runs going on at the same time, which the
    // lookup before the start would otherwise find.
    const QString name = QStringLiteral("tbxprobe%1").arg(::getpid());
    const QString program = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    EXPECT_FALSE(CGlobal::isProcessRunning(name));
    testsupport::CStartedProgram started(program, {program, QStringLiteral("30")});
    ASSERT_TRUE(started.running());
    EXPECT_TRUE(CGlobal::isProcessRunning(name));
    EXPECT_TRUE(CGlobal::isProcessRunning(name.toUpper()));
    started.stop();
    EXPECT_FALSE(CGlobal::isProcessRunning(name));
}

TEST(IsProcessRunning, NameThatIsNoPlainProgramNameIsRefused)
{
    runtimetest::ensureCoreApplication();
    // Would list every process (";" ends the grep) if it reached the shell.
    EXPECT_FALSE(CGlobal::isProcessRunning(QStringLiteral("x; echo sh")));
    EXPECT_FALSE(CGlobal::isProcessRunning(QString()));
    // Filled beforehand, so that a refused call which cleared the listing would be noticed.
    QByteArray listing = "untouched";
    EXPECT_FALSE(CGlobal::listProcessLines(QStringLiteral("x; echo sh"), listing));
    EXPECT_EQ(listing, QByteArray("untouched"));
}

} // namespace
