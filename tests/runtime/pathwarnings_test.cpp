#include <gtest/gtest.h>

#include "runtime/pathwarnings.h"
#include "runtimetestsupport.h"
#include "support/consolecapture.h"

namespace {

// Once the run knows whether it has a log, a warning goes to the log, or to the console
// without one; a shown warning reaches the console beside the log too, never twice.
TEST(PathWarnings, ShownWarningsReachTheConsoleBesideTheLog)
{
    runtimetest::ProgramLog log;
    const struct {
        const char *name;
        bool logOpened;
        bool shown;
        bool inLog;
    } rows[] = {
        {"logged", true, false, true},
        {"logged-and-shown", true, true, true},
        {"without-a-log", false, false, false},
        {"without-a-log-shown", false, true, false},
    };
    for (const auto &row : rows) {
        const QString text = CPathWarnings::ignoredText(QStringLiteral("/x/%1").arg(QLatin1String(row.name)),
                                                        QStringLiteral("it is a link"));
        CPathWarnings::logDecided(row.logOpened);
        const QString console = testsupport::captured([&] {
            if (row.shown)
                CPathWarnings::addShown(text);
            else
                CPathWarnings::add(text);
        });
        EXPECT_EQ(console, row.shown || !row.logOpened ? text + QLatin1Char('\n') : QString()) << row.name;
        const QStringList logged = log.text().split(QLatin1Char('\n')).filter(text);
        ASSERT_EQ(logged.size(), row.inLog ? 1 : 0) << row.name;
        if (row.inLog) {
            EXPECT_TRUE(logged.first().startsWith(QStringLiteral("[WARN] :: "))) << row.name;
        }
    }
    CPathWarnings::logDecided(true);
}

} // namespace
