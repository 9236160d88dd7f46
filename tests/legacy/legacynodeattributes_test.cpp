// The node attribute step against the stand-in: which attributes it sends, how it reads
// the reply and the final status, and which failed nodes it drops or lets end the step;
// and the accepted-task wait that the deploy and node data steps share.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "legacystandin.h"
#include "runtime/global.h"
#include "support/consolecapture.h"

using namespace TarvoBinary;
using enginetest::CEngineTestBed;
using enginetest::route;
using legacytest::engineUp;

namespace {

// A node of the final status; a null state leaves its "node_status" child out.
QString node(const char *ip, int code, const char *state)
{
    // node("h1", 3, "ERROR") becomes ip h1, jcode 3, state ERROR and the text "h1 said no", which
    // is the very line the verbose rows expect to be printed. An empty state still writes the
    // child, with nothing in node_state; only a null pointer leaves it out.
    QString text = QStringLiteral("<node><ip>%1</ip><jcode>%2</jcode>").arg(QLatin1String(ip)).arg(code);
    if (state)
        text += QStringLiteral("<node_status><node_state>%1</node_state><node_status>%2 said no</node_status></node_status>")
                    .arg(QLatin1String(state), QLatin1String(ip));
    return text + QStringLiteral("</node>");
}

// The jcode here is the code of the whole task, apart from the one each node carries. The
// arguments go in by marker number, so the code fills %1 first and the node list fills %2 last.
QString finalStatus(const QString &nodes, int jcode = 0)
{
    return QStringLiteral("<japi><jcode>%1</jcode><command_status>0</command_status>%2</japi>").arg(jcode).arg(nodes);
}

// Kept apart from finalStatus so that a row can send a status with no nodes element at all, by
// passing finalStatus a null string.
QString inNodes(const QString &nodes)
{
    return QStringLiteral("<nodes>") + nodes + QStringLiteral("</nodes>");
}

QStringList componentTargets(const CLegacyCommandOptions &executor)
{
    QStringList targets;
    for (const CLegacyOptionRecord &record : executor.m_componentOptions) {
        if (record.name == QLatin1String("target"))
            targets << record.value;
    }
    return targets;
}

// Each test's stand-ins come from the bin directory; the pauses are short, the engine up.
class LegacyNodeAttributes : public ::testing::Test
{
protected:
    legacytest::CClientDirs m_dirs;
    legacytest::CExchangeSeams m_seams{engineUp};
};

} // namespace

// Every row starts from the same three targets and a new test bed and executor, so a target
// dropped in one row is back in the next. The row then fixes four things: the result, the printed
// text, the records left and the requests sent.
TEST_F(LegacyNodeAttributes, SendsReadsAndDropsAsTheRowSays)
{
    // This record shows up in the baseline payload as use_latest_available_updates, as force:all
    // below shows up in the deploy payload as forcefirmware. With an empty deploy list neither
    // step sends a request.
    const CLegacyRecordList useLatest = {{"use_latest", ""}};
    const CLegacyRecordList forceAll = {{"force:all", ""}};
    const QStringList all = {"h1", "h2", "h3"};
    const struct {
        const char *name;
        bool baseline;
        CLegacyRecordList deploy;
        bool continueOnError;
        bool verbose;
        QString reply;  // the setattributes answer; null: the stand-in's own
        QString status; // the final status; null: the stand-in's own
        bool result;
        QString out;
        QString payloadHolds; // empty: nothing is sent
        // Checked against both the component and the report records. With continue-on-error,
        // failed nodes leave these lists, but the last of three failures stays: h1, h2 and h3 all
        // failing leave h3 and make the step fail, while h1 and h2 failing leave h3 and let it
        // succeed.
        QStringList targetsLeft;
        // The step may turn the switch off: it goes from true to false when all three nodes fail,
        // and stays true when the final status itself carries a failing code, where no target is
        // dropped either.
        bool continueOnErrorAfter;
    } rows[] = {
        {"no deploy records, baseline attributes", true, {}, false, true, QString(), QString(), true, QString(), QString(), all, false},
        {"no deploy records, deploy attributes", false, {}, false, true, QString(), QString(), true, QString(), QString(), all, false},
        {"deploy records that set no deploy attribute", false, {{"overriding_existing_connection", ""}}, false, true, QString(),
         QString(), true, QString(), QString(), all, false},
        {"baseline attributes, every node set", true, useLatest, false, true, QString(), QString(), true,
         "setNodeAttributes completed for Node - h1 \nsetNodeAttributes completed for Node - h2 \n"
         "setNodeAttributes completed for Node - h3 \n",
         "<use_latest_available_updates>true</use_latest_available_updates>", all, false},
        {"deploy attributes, quiet", false, forceAll, false, false, QString(), QString(), true, QString(),
         "<forcefirmware>true</forcefirmware>", all, false},
        {"empty, IDLE and UAN succeed, uan fails, 5026 no exception", true, useLatest, false, true, QString(),
         finalStatus(inNodes(node("h1", 0, "") + node("h2", 0, "IDLE") + node("h3", 0, "uan") + node("h4", 5026, "UAN")
                             + node("h5", 0, "UAN"))),
         false,
         "setNodeAttributes completed for Node - h1 \nsetNodeAttributes completed for Node - h2 \nh3 said no\nh4 said no\n"
         "setNodeAttributes completed for Node - h5 \n",
         "<ip>h1</ip>", all, false},
        {"a node without its status is neither told nor counted", true, useLatest, false, true, QString(),
         finalStatus(inNodes(node("h1", 7, nullptr) + node("h2", 0, "UAN"))), true,
         "setNodeAttributes completed for Node - h2 \n", "<ip>h1</ip>", all, false},
        {"one node alone is a list of one", true, useLatest, false, true, QString(), finalStatus(inNodes(node("h2", 0, "UAN"))),
         true, "setNodeAttributes completed for Node - h2 \n", "<ip>h1</ip>", all, false},
        {"no nodes in the status", true, useLatest, false, true, QString(), finalStatus(QString()), true, QString(),
         "<ip>h1</ip>", all, false},
        {"without continue-on-error every failure told, none dropped", true, useLatest, false, true, QString(),
         finalStatus(inNodes(node("h1", 3, "ERROR") + node("h2", 3, "ERROR") + node("h3", 3, "ERROR"))), false,
         "h1 said no\nh2 said no\nh3 said no\n", "<ip>h1</ip>", all, false},
        {"failures are told only when verbose", false, forceAll, false, false, QString(),
         finalStatus(inNodes(node("h1", 3, "ERROR"))), false, QString(), "<ip>h1</ip>", all, false},
        {"continue-on-error drops the first two failed nodes", true, useLatest, true, true, QString(),
         finalStatus(inNodes(node("h1", 3, "ERROR") + node("h2", 0, "DONE") + node("h3", 0, "UAN"))), true,
         "h1 said no\nh2 said no\nsetNodeAttributes completed for Node - h3 \n", "<ip>h1</ip>", {"h3"}, true},
        {"continue-on-error with every node failed", true, useLatest, true, true, QString(),
         finalStatus(inNodes(node("h1", 3, "ERROR") + node("h2", 3, "ERROR") + node("h3", 3, "ERROR"))), false,
         "h1 said no\nh2 said no\nh3 said no\n", "<ip>h1</ip>", {"h3"}, false},
        {"a node passed over keeps the count below the list", false, forceAll, true, false, QString(),
         finalStatus(inNodes(node("h1", 0, nullptr) + node("h2", 3, "ERROR") + node("h3", 3, "ERROR"))), true, QString(),
         "<ip>h1</ip>", {"h1"}, true},
        {"a failed status whatever its nodes", true, useLatest, true, true, QString(),
         finalStatus(inNodes(node("h1", 0, "UAN")), 5), false, "Failed to setNodeAttributes: Incorrect arguments passed\n",
         "<ip>h1</ip>", all, true},
        {"a refused command names the engine's reason", true, useLatest, false, true,
         "<japi><jcode>9</jcode><jmessage>Busy.</jmessage></japi>", QString(), false, "setNodeAttributes - Busy. \n",
         "<ip>h1</ip>", all, false},
        {"a refused command without a reason", false, forceAll, false, true, "<japi><jcode>9</jcode></japi>", QString(), false,
         "setNodeAttributes -  \n", "<ip>h1</ip>", all, false},
        {"a refusal is told only when verbose", false, forceAll, false, false, "<japi><jcode>9</jcode></japi>", QString(), false,
         QString(), "<ip>h1</ip>", all, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A bed per row keeps bed.requests() to this row's traffic, which the exact list of sent
        // requests below relies on.
        CEngineTestBed bed;
        QJsonArray routes;
        if (!row.reply.isNull())
            routes.append(route("POST", "/Session/s1/complex/setattributes", QJsonArray{QJsonObject{{"body", row.reply}}}));
        if (!row.status.isNull())
            routes.append(route("GET", "/Session/s1/complex/*/getstatus", QJsonArray{QJsonObject{{"body", row.status}}}));
        // A failed ASSERT returns from the test body, so the remaining rows are not run. The
        // session id s1 has to match the one in the route paths above.
        ASSERT_TRUE(bed.startStandin(QJsonObject{{"login", QJsonObject{{"session_id", "s1"}}}, {"routes", routes}}));
        CLegacyCommandOptions executor;
        ASSERT_TRUE(legacytest::loggedIn(bed, executor));
        executor.setVerbose(row.verbose);
        executor.setContinueOnError(row.continueOnError);
        // The three record lists start out equal, so the checks after the run show which of them
        // the step trims: the component and report lists do lose dropped nodes, the target list
        // does not.
        executor.m_componentOptions = {{"target", "h1"}, {"target", "h2"}, {"target", "h3"}};
        executor.m_targetOptions = executor.m_componentOptions;
        executor.m_reportOptions = executor.m_componentOptions;
        executor.m_deployOptions = row.deploy;
        const int step = row.baseline ? CLegacyCommandOptions::SetNodeBaselineAttributes
                                      : CLegacyCommandOptions::SetNodeDeployAttributes;

        // Starts as the opposite of what is expected, so the check below cannot pass on a value
        // the step never set.
        bool result = !row.result;
        const QString out = testsupport::captured([&] { result = executor.executeCommand(step, JSharedPtr(), QString()); });
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(out, row.out);
        EXPECT_EQ(componentTargets(executor), row.targetsLeft);
        QStringList reportTargets;
        for (const CLegacyOptionRecord &record : executor.m_reportOptions)
            reportTargets << record.value;
        EXPECT_EQ(reportTargets, row.targetsLeft);
        EXPECT_EQ(executor.m_targetOptions.size(), 3);
        EXPECT_EQ(executor.m_continueOnError, row.continueOnErrorAfter);

        QStringList sent;
        QString payload;
        for (const QJsonObject &request : bed.requests()) {
            const QString path = request.value(QStringLiteral("path")).toString();
            // Paths ending in /create are left out of the list, which is to hold the step's own
            // requests: the setattributes POST and the status poll.
            if (path.endsWith(QStringLiteral("/create")))
                continue;
            // Section -1 is the part after the last slash, so a POST to
            // /Session/s1/complex/setattributes is noted as "POST setattributes", free of session
            // and task ids.
            sent << request.value(QStringLiteral("method")).toString() + QLatin1Char(' ') + path.section(QLatin1Char('/'), -1);
            if (path.endsWith(QStringLiteral("/setattributes")))
                payload = request.value(QStringLiteral("payload")).toString();
        }
        // The continue matters: with nothing sent the payload is empty, and the checks further
        // down would fail on it.
        if (row.payloadHolds.isEmpty()) {
            EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char(',')).toStdString();
            continue;
        }
        // The scripted replies in the table are all refusals with jcode 9, so no status poll may
        // follow them. An accepted command is polled exactly once, because the lists are compared
        // whole.
        const QStringList expected = row.reply.isNull() ? QStringList{"POST setattributes", "GET getstatus"}
                                                        : QStringList{"POST setattributes"};
        EXPECT_EQ(sent, expected);
        // Every target of the component list is a node of the request, with the chosen kind.
        EXPECT_TRUE(payload.startsWith(QStringLiteral("<CJIntent>"))) << payload.toStdString();
        for (const QString &target : all)
            EXPECT_TRUE(payload.contains(QStringLiteral("<ip>") + target + QStringLiteral("</ip>"))) << payload.toStdString();
        EXPECT_TRUE(payload.contains(row.payloadHolds)) << payload.toStdString();
        // An equality, so it works both ways: the baseline step must send this name and the deploy
        // attribute step must not.
        EXPECT_EQ(payload.contains(QStringLiteral("overriding_existing_connection")), row.baseline) << payload.toStdString();
    }
}

// The deploy and node data steps share the wait for an accepted task: a refused command is
// told with the step's refusal, a failed task with the operation it was.
TEST_F(LegacyNodeAttributes, DeployAndNodeDataTellTheRefusalAndTheFailedTask)
{
    // Jcode 9 with a reason. The node data step prints the reason, "getdata - Busy.", whereas the
    // deploy step prints its own fixed sentence and leaves the reason out.
    const QString refused = QStringLiteral("<japi><jcode>9</jcode><jmessage>Busy.</jmessage></japi>");
    // The node itself has code 0; the 4 of the whole task is what makes the step fail.
    const QString failed = finalStatus(inNodes(node("h1", 0, "INSTALLDONE")), 4);
    const struct {
        const char *name;
        int step;
        const char *word;
        // Changes the wording from Deploy to Stage: in the refusal of the deploy step, and in the
        // failed-task line, which the last row gets from the node data step.
        bool stageOnly;
        QString reply;
        QString status;
        QString out;
        bool polled;
    } rows[] = {
        {"deploy refused", CLegacyCommandOptions::DeployNodes, "deploy", false, refused, QString(), "Deploy command not accepted \n", false},
        {"stage refused", CLegacyCommandOptions::DeployNodes, "deploy", true, refused, QString(), "Stage command not accepted \n", false},
        {"deploy task failed", CLegacyCommandOptions::DeployNodes, "deploy", false, QString(), failed, "Failed to Deploy operation.\n", true},
        {"node data refused", CLegacyCommandOptions::GetNodesData, "getdata", false, refused, QString(), "getdata - Busy. \n", false},
        {"staged node data failed", CLegacyCommandOptions::GetNodesData, "getdata", true, QString(), failed, "Failed to Stage operation.\n", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CEngineTestBed bed;
        QJsonArray routes;
        if (!row.reply.isNull())
            routes.append(route("POST", QStringLiteral("/Session/s1/complex/") + QLatin1String(row.word), QJsonArray{QJsonObject{{"body", row.reply}}}));
        if (!row.status.isNull())
            routes.append(route("GET", "/Session/s1/complex/*/getstatus", QJsonArray{QJsonObject{{"body", row.status}}}));
        ASSERT_TRUE(bed.startStandin(QJsonObject{{"login", QJsonObject{{"session_id", "s1"}}}, {"routes", routes}}));
        CLegacyCommandOptions executor;
        ASSERT_TRUE(legacytest::loggedIn(bed, executor));
        executor.setVerbose(true);
        executor.m_componentOptions = {{"target", "h1"}};
        if (row.stageOnly)
            executor.m_componentOptions.append(CLegacyOptionRecord("stage_only", ""));
        // A marker to look for after the run: if it is still there, the step took over no new task
        // id.
        executor.m_complexId = QStringLiteral("before");
        // All five rows fail, so starting from true makes the EXPECT_FALSE below meaningful.
        bool result = true;
        const QString out = testsupport::captured([&] { result = executor.executeCommand(row.step, JSharedPtr(), QString()); });
        EXPECT_FALSE(result);
        EXPECT_EQ(out, row.out);
        bool polled = false;
        for (const QJsonObject &request : bed.requests())
            polled = polled || request.value(QStringLiteral("path")).toString().endsWith(QStringLiteral("/getstatus"));
        EXPECT_EQ(polled, row.polled);
        // A refused command leaves the task of the step before it in place.
        EXPECT_EQ(executor.m_complexId == QLatin1String("before"), !row.polled);
    }
}
