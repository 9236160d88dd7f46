// The legacy executor's queries over its record lists, its copy, its registration and its
// step table, and the legacy run's view of the saved baseline.

#include <gtest/gtest.h>

#include "app/legacysteps.h"
#include "legacy/legacycommandoptions.h"
#include "legacy/legacyoptions.h"

using namespace TarvoBinary;

namespace {

int g_handlesMade = 0;

// Stands in for the real handle factory: it counts the request and returns null, so a construction
// that asked for a handle shows up in g_handlesMade without one being made.
CURL *countHandle()
{
    ++g_handlesMade;
    return nullptr;
}

} // namespace

TEST(LegacyExecutorRecords, IgnoredErrorsByValueIgnoringCase)
{
    // Values go in one by one and a known name appends its code, so order and duplicates survive:
    // "ALL" twice gives {1, 1}. An unknown name or an empty value appends nothing.
    const struct
    {
        QStringList values;
        QList<int> codes;
    } rows[] = {
        {{"badpassword"}, {5006}},
        {{"ServerNotFound", "all"}, {5005, 1}},
        {{"ALL", "ALL"}, {1, 1}},
        {{"DRAVINSTALLFAILURE", "dravsignfailure", "VemraCacEnabled", "vemrahighsecuritymode"}, {45, 46, 48, 49}},
        {{"FAILEDDEPENDENCIES", "other", ""}, {}},
    };
    for (const auto &row : rows) {
        CLegacyCommandOptions executor;
        for (const QString &value : row.values)
            executor.addIgnoredErrors(value);
        EXPECT_EQ(executor.m_ignoredErrors, row.codes) << row.values.join(',').toStdString();
    }
}

TEST(LegacyExecutorRecords, QueriesMatchNamesExactlyOrIgnoringCaseAsEachSays)
{
    CLegacyCommandOptions executor;
    EXPECT_FALSE(executor.hasTarget());
    // The capital in "Target" keeps hasTarget false, because that query compares exactly, while
    // targetValues below ignores case and finds both spellings of use_location in record order.
    executor.m_targetOptions = {{"Target", "h0"}, {"use_location", "/a"}, {"USE_LOCATION", "/b"}};
    executor.m_groupOptions = {{"Group", "g1"}};
    EXPECT_FALSE(executor.hasTarget());
    EXPECT_FALSE(executor.hasGroup());
    EXPECT_EQ(executor.targetValues(QStringLiteral("Use_Location")), (QStringList{"/a", "/b"}));
    EXPECT_TRUE(executor.targetValues(QStringLiteral("bundle")).isEmpty());
    executor.m_targetOptions.append(CLegacyOptionRecord("target", "h1"));
    executor.m_groupOptions.append(CLegacyOptionRecord("group", "g1"));
    EXPECT_TRUE(executor.hasTarget());
    EXPECT_TRUE(executor.hasGroup());

    // hasStageOnly writes to its argument when it finds a record and otherwise leaves it alone;
    // starting from true and then from false shows that neither value is overwritten.
    bool stageOnly = true;
    executor.hasStageOnly(stageOnly);
    EXPECT_TRUE(stageOnly);
    stageOnly = false;
    executor.hasStageOnly(stageOnly);
    EXPECT_FALSE(stageOnly);
    executor.m_componentOptions.append(CLegacyOptionRecord("stage_only", "true"));
    executor.hasStageOnly(stageOnly);
    EXPECT_TRUE(stageOnly);
}

TEST(LegacyExecutorObject, CopyHasItsOwnListsAndLeavesTheRunsOwnState)
{
    CLegacyCommandOptions source;
    source.m_sessionId = QStringLiteral("sid");
    source.m_baselineIds = QStringList{"b1"};
    source.m_locationIds = QStringList{"l1"};
    source.m_payload = JSharedPtr(new CJIntent(QStringLiteral("japi")));
    source.m_componentConfigurations.append(JSharedPtr(new CJIntent(QStringLiteral("component_configuration"))));
    source.m_ignoredErrors = {1};
    source.m_locationPath = QStringLiteral("/loc");
    source.m_silent = true;
    source.m_continueOnError = true;
    source.m_targetOptions = {{"target", "h1"}};

    QScopedPointer<CJIntent> made(source.clone());
    auto *copy = dynamic_cast<CLegacyCommandOptions *>(made.data());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_sessionId, QStringLiteral("sid"));
    EXPECT_EQ(copy->m_baselineIds, QStringList{"b1"});
    EXPECT_EQ(copy->m_locationIds, QStringList{"l1"});
    // The payload is shared, not cloned: both executors point at the same object. The
    // configurations, ignored errors and location path checked below stay behind.
    EXPECT_EQ(copy->m_payload.data(), source.m_payload.data());
    EXPECT_TRUE(copy->m_silent);
    EXPECT_TRUE(copy->m_continueOnError);
    EXPECT_TRUE(copy->m_componentConfigurations.isEmpty());
    EXPECT_TRUE(copy->m_ignoredErrors.isEmpty());
    EXPECT_TRUE(copy->m_locationPath.isEmpty());
    ASSERT_EQ(copy->m_targetOptions.size(), 1);
    // Growing the copy's list and then destroying the copy must leave the source with its single
    // record h1.
    copy->m_targetOptions.append(CLegacyOptionRecord("target", "h2"));
    made.reset();
    ASSERT_EQ(source.m_targetOptions.size(), 1);
    EXPECT_EQ(source.m_targetOptions.first().value, QStringLiteral("h1"));
}

TEST(LegacyExecutorObject, RegisteredUnderItsNameAndNewInstancesStartEmpty)
{
    QScopedPointer<CJIntent> made(CJIntent::create(QStringLiteral("CLegacyCommandOptions"), false));
    auto *executor = dynamic_cast<CLegacyCommandOptions *>(made.data());
    ASSERT_TRUE(executor);
    EXPECT_EQ(executor->m_host, QStringLiteral("localhost"));
    EXPECT_EQ(executor->m_sslPort, QStringLiteral("63002"));
    EXPECT_TRUE(executor->m_targetOptions.isEmpty());
}

TEST(LegacyExecutorObject, NumbersOutsideTheStepTableFailAndNoOperationSucceeds)
{
    CLegacyCommandOptions executor;
    // These numbers fail with a null payload and an empty text; NoOperation succeeds below with
    // the same arguments, so the number alone makes the difference.
    for (int type : {10, 11, 20, 29, 30, 33, 0, -1})
        EXPECT_FALSE(executor.executeCommand(type, JSharedPtr(), QString())) << type;
    EXPECT_TRUE(executor.executeCommand(CLegacyCommandOptions::NoOperation, JSharedPtr(), QString()));
}

TEST(LegacyObjectSteps, SavedBaselineIsTheFirstRecordNamedExactly)
{
    CLegacyCommandOptions executor;
    CLegacyOptions parser;
    CLegacyObjectSteps steps(&executor, &parser);
    QString value;
    EXPECT_FALSE(steps.savedBaselineValue(value));
    // The upper-case record comes first but fails the exact comparison, and of the two exact ones
    // b1 is taken because it stands earlier.
    executor.m_componentOptions = {{"USE_VEMRA_SAVED", "x"}, {"use_vemra_saved", "b1"}, {"use_vemra_saved", "b2"}};
    EXPECT_TRUE(steps.savedBaselineValue(value));
    EXPECT_EQ(value, QStringLiteral("b1"));
}

// The registered prototype is built before main, ahead of the transfer library's set-up.
TEST(LegacyExecutorObject, BuildingOrCopyingMakesNoTransferHandle)
{
    // setHandleFactory returns the factory it replaces, which is put back below so that later
    // tests in the same process do not get null handles from countHandle.
    const CHttpConnection::HandleFactory previous = CHttpConnection::setHandleFactory(&countHandle);
    {
        // The inner block destroys the executor, the copy and the new instance while the counting
        // factory is still installed, so a handle requested during destruction would count too.
        CLegacyCommandOptions executor;
        QScopedPointer<CJIntent> copy(executor.clone());
        QScopedPointer<CJIntent> fresh(executor.newInstance());
    }
    CHttpConnection::setHandleFactory(previous);
    EXPECT_EQ(g_handlesMade, 0);
}
