#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QTextCodec>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/global.h"
#include "runtimetestsupport.h"
#include "support/namedrow.h"
#include "support/startedprogram.h"

using TarvoBinary::CGlobal;

namespace {

TEST(StaticsBeforeMain, StartValues)
{
    EXPECT_EQ(CGlobal::g_binaryBinDir.path(), QStringLiteral("."));
    EXPECT_EQ(CGlobal::g_binaryAppDir.path(), QStringLiteral("."));
    EXPECT_EQ(CGlobal::g_binaryTmpDir.path(), QStringLiteral("."));
    EXPECT_EQ(CGlobal::g_osLanguage, QStringLiteral("en"));
    EXPECT_TRUE(CGlobal::g_sharedMemory.key().isEmpty());
    EXPECT_EQ(CGlobal::g_process, nullptr);
    EXPECT_FALSE(CGlobal::g_appSettingsDone);
    EXPECT_EQ(CGlobal::g_parseResult, 0);
    EXPECT_EQ(CGlobal::g_shellWaits.startMs, 30000);
    EXPECT_EQ(CGlobal::g_shellWaits.finishMs, 60000);
    EXPECT_EQ(CGlobal::g_shellWaits.retryPauseMs, 5000);
    // The catalogue is complete before main.
    EXPECT_FALSE(CGlobal::g_strings.getError(TarvoBinary::ERR_67).isEmpty());
}

TEST(BinDir, X64Rule)
{
    QTemporaryDir base;
    const QString withProgram = base.filePath(QStringLiteral("a"));
    const QString withX64 = base.filePath(QStringLiteral("b"));
    const QString withNeither = base.filePath(QStringLiteral("c"));
    QDir().mkpath(withProgram + QStringLiteral("/x64"));
    QFile(withProgram + QStringLiteral("/tarvo_bin_x64")).open(QIODevice::WriteOnly);
    QDir().mkpath(withX64 + QStringLiteral("/x64"));
    QDir().mkpath(withNeither);

    EXPECT_EQ(CGlobal::binDirFor(withProgram).absolutePath(), withProgram);
    EXPECT_EQ(CGlobal::binDirFor(withX64).absolutePath(), withX64 + QStringLiteral("/x64"));
    EXPECT_EQ(CGlobal::binDirFor(withNeither).absolutePath(), withNeither);
}

struct CountCase
{
    const char *name;
    QByteArray listing;
    int count;
};

using testsupport::operator<<;

class CountProcessLines : public testing::TestWithParam<CountCase>
{
};

TEST_P(CountProcessLines, NameMustEndTheWordOrLine)
{
    EXPECT_EQ(CGlobal::countProcessLines(GetParam().listing, QStringLiteral("tarvo5_cli")),
              GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, CountProcessLines,
    testing::Values(CountCase{"Empty", "", 0},
                    CountCase{"PathEndingInName", "/opt/old/tarvo5_cli\n", 1},
                    CountCase{"NameFollowedByLetter", "tarvo5_client\n", 0},
                    CountCase{"LetterThenRealOccurrence", "tarvo5_clix tarvo5_cli\n", 1},
                    CountCase{"TwiceInOneLineCountsOnce", "tarvo5_cli tarvo5_cli\n", 1},
                    CountCase{"NameThenBlank", "tarvo5_cli -x\nsh\ntarvo5_cli\n", 2},
                    CountCase{"CaseMatters", "TARVO5_CLI\n", 0}),
    [](const testing::TestParamInfo<CountCase> &info) { return std::string(info.param.name); });

TEST(CountProcesses, SeesARunningProgramByName)
{
    // A copy of sleep under a name of this test only.
    QTemporaryDir dir;
    const QString name = QStringLiteral("tbxcount%1").arg(::getpid());
    const QString program = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    testsupport::CStartedProgram started(program, {program, QStringLiteral("30")});
    ASSERT_TRUE(started.running());
    EXPECT_EQ(CGlobal::countProcesses(name), 1);
    started.stop();
    EXPECT_EQ(CGlobal::countProcesses(name), 0);
}

// ps fails in a pid namespace that shares its parent's /proc, and says so on standard error:
// that stays off the console, and whatever it listed still counts.
TEST(CountProcesses, KeepsThePipelinesErrorsOffTheConsole)
{
    QTemporaryDir dir;
    const QString ps = dir.filePath(QStringLiteral("ps"));
    QFile script(ps);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho 'root 7 1 0 10:00 ? 00:00:00 /opt/old/tarvo5_cli --unattended'\n"
                 "echo 'fatal library error, lookup self' >&2\nexit 1\n");
    script.close();
    ASSERT_TRUE(QFile::setPermissions(ps, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ':' + savedPath);
    testing::internal::CaptureStderr();
    const int count = CGlobal::countProcesses(QStringLiteral("tarvo5_cli"));
    const std::string shown = testing::internal::GetCapturedStderr();
    qputenv("PATH", savedPath);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(shown, "");
}

struct LanguageCase
{
    const char *name;
    const char *env;
    const char *localeName;
    const char *language;
};

// Rows print by name: a dump of their bytes would put pointers into the listed test names.

class LanguageRule : public testing::TestWithParam<LanguageCase>
{
};

TEST_P(LanguageRule, OnlyJaAndChAreTaken)
{
    EXPECT_EQ(CGlobal::languageFor(QString::fromUtf8(GetParam().env),
                                   QString::fromUtf8(GetParam().localeName)),
              QString::fromUtf8(GetParam().language));
}

INSTANTIATE_TEST_SUITE_P(
    Values, LanguageRule,
    testing::Values(LanguageCase{"EnvJa", "ja", "English", "ja"},
                    LanguageCase{"EnvCh", "ch", "English", "cn"},
                    LanguageCase{"EnvCn", "cn", "Chinese", "en"},
                    LanguageCase{"EnvJaCapitals", "JA", "Japanese", "en"},
                    LanguageCase{"EnvLocaleName", "en_US", "Japanese", "en"},
                    LanguageCase{"EmptyEnvGerman", "", "German", "en"},
                    LanguageCase{"EmptyEnvChinese", "", "Chinese", "cn"},
                    LanguageCase{"EmptyEnvJapanese", "", "Japanese", "ja"}),
    [](const testing::TestParamInfo<LanguageCase> &info) { return std::string(info.param.name); });

// setLanguage reads the real environment and the system locale; Qt reads LANG when the
// locale is first used, so each combination runs in a child started with it.
int languageCode()
{
    CGlobal::setLanguage();
    if (CGlobal::g_osLanguage == QLatin1String("en"))
        return 10;
    if (CGlobal::g_osLanguage == QLatin1String("ja"))
        return 11;
    if (CGlobal::g_osLanguage == QLatin1String("cn"))
        return 12;
    return 13;
}

TEST(SetLanguage, FromEnvironmentAndLocale)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh exec reads LANG anew
    struct Row
    {
        const char *jdu; // nullptr: unset
        const char *lang;
        int code;
    };
    const Row rows[] = {
        {"ja", "de_DE.UTF-8", 11}, {"ch", "en_US.UTF-8", 12}, {"", "ja_JP.UTF-8", 11},
        {nullptr, "zh_CN.UTF-8", 12}, {nullptr, "de_DE.UTF-8", 10}, {"JA", "ja_JP.UTF-8", 10},
    };
    const QByteArray savedLang = qgetenv("LANG");
    for (const char *name : {"LC_ALL", "LC_NUMERIC", "LC_MESSAGES", "LANGUAGE"})
        qunsetenv(name);
    for (const Row &row : rows) {
        if (row.jdu)
            qputenv("JDU_LANGUAGE", row.jdu);
        else
            qunsetenv("JDU_LANGUAGE");
        qputenv("LANG", row.lang);
        EXPECT_EXIT(std::exit(languageCode()), testing::ExitedWithCode(row.code), "")
            << (row.jdu ? row.jdu : "(unset)") << " / " << row.lang;
    }
    qunsetenv("JDU_LANGUAGE");
    qputenv("LANG", savedLang);
}

TEST(SetMode, StoresBoth)
{
    CGlobal::setMode(QStringLiteral("console"), QStringLiteral("sui"));
    EXPECT_EQ(CGlobal::g_mode, QStringLiteral("console"));
    EXPECT_EQ(CGlobal::g_legacy_mode, QStringLiteral("sui"));
    CGlobal::setMode(QString(), QString());
}

TEST(IsFutureDateTime, ValidAndLater)
{
    const QDateTime now = QDateTime::currentDateTime();
    const auto at = [](const QDateTime &t) {
        return CGlobal::isFutureDateTime(t.toString(QStringLiteral("yyyy-MM-dd")),
                                         t.toString(QStringLiteral("hh:mm")));
    };
    EXPECT_TRUE(at(now.addSecs(3600)));
    EXPECT_FALSE(at(now.addSecs(-3600)));
    EXPECT_FALSE(CGlobal::isFutureDateTime(QStringLiteral("2999-02-30"), QStringLiteral("10:00")));
    EXPECT_FALSE(CGlobal::isFutureDateTime(QStringLiteral("2999-01-01"), QStringLiteral("25:00")));
    EXPECT_FALSE(CGlobal::isFutureDateTime(QStringLiteral("tomorrow"), QStringLiteral("10:00")));
}

} // namespace

namespace {

// init changes process-wide settings and makes the real segment, so it runs in a child
// with a private temp directory (the segment's key file lives there).
class Init : public testing::Test
{
protected:
    void SetUp() override
    {
        runtimetest::ensureCoreApplication();
        ::chmod(m_dir.path().toLocal8Bit().constData(), 0755);
    }
    QTemporaryDir m_dir;
};

TEST_F(Init, SetsUpTheProcess)
{
    auto scenario = [this]() {
        qputenv("TMPDIR", m_dir.path().toLocal8Bit());
        qputenv("JDU_LANGUAGE", "ch");
        CGlobal::init();
        if (QCoreApplication::organizationName() != QLatin1String("Orvane")
            || QCoreApplication::organizationDomain() != QLatin1String("tarvo.invalid")
            || QCoreApplication::applicationName() != QLatin1String("TARVO-Binary"))
            std::_Exit(10);
        if (QTextCodec::codecForLocale()->name() != "UTF-8")
            std::_Exit(11);
        if (!CGlobal::gp_logger || !CGlobal::gp_logger->isDebug() || CGlobal::gp_logger->style() != 3
            || CGlobal::gp_logger->columnWidth(0) != 30 || CGlobal::gp_logger->columnWidth(1) != 100)
            std::_Exit(12);
        if (CGlobal::g_osLanguage != QLatin1String("cn"))
            std::_Exit(13);
        if (!CGlobal::g_sharedMemory.isAttached())
            std::_Exit(14);
        CGlobal::exitProcess(0);
    };
    EXPECT_EXIT(scenario(), testing::ExitedWithCode(0), "");
}

TEST_F(Init, SegmentFailureEndsWithMinusOne)
{
    const QString readOnly = m_dir.filePath(QStringLiteral("ro"));
    QDir().mkpath(readOnly);
    ::chmod(readOnly.toLocal8Bit().constData(), 0555);
    auto scenario = [&]() {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            std::_Exit(10);
        qputenv("TMPDIR", readOnly.toLocal8Bit());
        CGlobal::init();
        std::_Exit(11);
    };
    EXPECT_EXIT(scenario(), testing::ExitedWithCode(255), "");
}

} // namespace
