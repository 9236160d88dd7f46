// The node schedule step against the stand-in: the schedule request and its task, the
// overlap tasks polled one after the other, the verdict on the nodes, and the ways the
// step ends the whole run.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include <memory>

#include "../engine/enginetestbed.h"
#include "../runtime/runtimetestsupport.h"
#include "legacy/legacycommandoptions.h"
#include "runtime/global.h"
#include "support/consolecapture.h"
#include "legacystandin.h"

using namespace TarvoBinary;
using enginetest::CEngineTestBed;
using enginetest::route;
using legacytest::CExchangeSeams;
using legacytest::engineGone;
using legacytest::engineUp;

namespace {

const char k_schedulePath[] = "/Session/s1/complex/schedulenode";
const char k_overlapPath[] = "/Session/s1/complex/scheduleoverlap";
const char k_success[] = "Executed Schedule Nodes Successfully.\n";

QJsonObject body(const QString &text)
{
    return QJsonObject{{"body", text}};
}

QJsonObject noAnswer()
{
    return QJsonObject{{"fault", "close_without_reply"}};
}

QJsonArray times(int count, const QJsonObject &reply)
{
    QJsonArray replies;
    for (int i = 0; i < count; ++i)
        replies.append(reply);
    return replies;
}

QJsonArray joined(QJsonArray first, const QJsonArray &second)
{
    for (const QJsonValue &value : second)
        first.append(value);
    return first;
}

// An overlap task's status as the engine writes it: JSON.
QJsonObject overlapStatus(int commandStatus, int jcode)
{
    return body(QStringLiteral("{\"japi\":{\"jcode\":%1,\"command_status\":%2}}").arg(jcode).arg(commandStatus));
}

// A finished task's status beside more values than any status holds.
QJsonObject overlapStatusOfTooManyValues()
{
    return body(QStringLiteral("{\"japi\":{\"jcode\":0,\"command_status\":0},\"l\":[")
                + QStringLiteral("0,").repeated(100000) + QStringLiteral("0]}"));
}

QString overlapTasks(const QStringList &ids)
{
    QString text = QStringLiteral("<japi><jcode>0</jcode><jmessage>Success.</jmessage>");
    for (const QString &id : ids)
        text += QStringLiteral("<complex_id>%1</complex_id>").arg(id);
    return text + QStringLiteral("</japi>");
}

QString finalStatus(int jcode, const QString &nodes = QString())
{
    return QStringLiteral("<japi><jcode>%1</jcode><command_status>0</command_status>%2</japi>").arg(jcode).arg(nodes);
}

QString node(const char *ip, int jcode)
{
    return QStringLiteral("<node><ip>%1</ip><jcode>%2</jcode></node>").arg(QLatin1String(ip)).arg(jcode);
}

// The usual engine: it accepts the schedule as task t1, ends t1 with the final status and
// answers the overlap request as given; further routes (the overlap tasks) follow.
QJsonArray scheduleRoutes(const QString &final, const QJsonObject &overlapReply, const QJsonArray &more = QJsonArray())
{
    return joined(QJsonArray{route("POST", k_schedulePath,
                                   QJsonArray{body("<japi><jcode>0</jcode><complex_id>t1</complex_id></japi>")}),
                             route("GET", "/Session/s1/complex/t1/getstatus", QJsonArray{body(final)}),
                             route("POST", k_overlapPath, QJsonArray{overlapReply})},
                  more);
}

// One stand-in and one executor logged in to it as session s1.
struct CScheduleBed
{
    explicit CScheduleBed(const QJsonArray &routes)
    {
        started = bed.startStandin(QJsonObject{{"routes", routes}});
        executor.m_host = QStringLiteral("localhost");
        executor.m_sslPort = QString::number(bed.port());
        executor.setSessionId(QStringLiteral("s1"));
    }

    bool run(QString &out)
    {
        bool result = false;
        out = testsupport::captured(
            [&] { result = executor.executeCommand(CLegacyCommandOptions::ScheduleNodes, JSharedPtr(), QString()); });
        return result;
    }

    // "METHOD path" of every request, in order.
    QStringList requests() const
    {
        QStringList lines;
        for (const QJsonObject &request : bed.requests())
            lines << request.value(QStringLiteral("method")).toString() + QLatin1Char(' ')
                         + request.value(QStringLiteral("path")).toString();
        return lines;
    }

    // "METHOD path" of every request, one a line.
    std::string requestLines() const { return requests().join(QLatin1Char('\n')).toStdString(); }

    legacytest::CClientDirs dirs;
    CEngineTestBed bed;
    CLegacyCommandOptions executor;
    bool started = false;
};

// The console without the XML reader's own notes on an unreadable reply.
std::string withoutReaderNotes(const QString &out)
{
    QStringList kept;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("Error message during xml reading is : ")))
            kept << line;
    }
    return kept.join(QLatin1Char('\n')).toStdString();
}

std::string lines(const QStringList &list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

QStringList repeated(int count, const char *task)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QLatin1String(task);
    return list;
}

QString get(const QString &task)
{
    return QStringLiteral("GET /Session/s1/complex/%1/getstatus").arg(task);
}

// A log line of that level whose message is the text (the log keeps no trailing blank).
bool loggedAt(const QString &log, const char *level, const QString &text)
{
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("[%1]").arg(QLatin1String(level)))
            && line.endsWith(QStringLiteral(":: ") + text.trimmed()))
            return true;
    }
    return false;
}

} // namespace

// Every overlap task the engine names is polled in reply order, each until its own end:
// finished, aborted without an error, or a status without "japi"; failed polls follow the
// status wait's engine rules, counted afresh for each task, and every poll that goes on
// waits first.
TEST(LegacySchedule, OverlapTasksPolledInOrderEachToItsEnd)
{
    const struct {
        const char *name;
        QStringList ids;
        QList<QPair<QString, QJsonArray>> statuses;
        bool (*serviceRunning)();
        QStringList polls;
        bool japiMissing;
    } rows[] = {
        {"one task", {"o1"}, {{"o1", {overlapStatus(1, 0), overlapStatus(0, 0)}}}, engineUp, {"o1", "o1"}, false},
        {"three tasks",
         {"o1", "o2", "o3"},
         {{"o1", {overlapStatus(1, 0), overlapStatus(0, 0)}},
          {"o2", {overlapStatus(2, 0)}},
          {"o3", {overlapStatus(2, 5), body("not json"), overlapStatus(0, 0)}}},
         engineUp,
         {"o1", "o1", "o2", "o3", "o3", "o3"},
         false},
        {"status of too many values read as no JSON",
         {"o1"},
         {{"o1", {overlapStatusOfTooManyValues(), overlapStatus(0, 0)}}},
         engineUp,
         {"o1", "o1"},
         false},
        {"status without japi ends its task",
         {"o1", "o2"},
         {{"o1", {body("{\"status\":{\"jcode\":0,\"command_status\":1}}"), overlapStatus(0, 0)}}, {"o2", {overlapStatus(0, 0)}}},
         engineUp,
         {"o1", "o2"},
         true},
        {"five failures, an answer, five more with the engine up",
         {"o1"},
         {{"o1", joined(joined(times(5, noAnswer()), QJsonArray{overlapStatus(1, 0)}),
                        joined(times(5, noAnswer()), QJsonArray{overlapStatus(0, 0)}))}},
         engineUp,
         repeated(12, "o1"),
         false},
        {"eleven failures per task with the engine gone",
         {"o1", "o2"},
         {{"o1", joined(times(11, noAnswer()), QJsonArray{overlapStatus(0, 0)})},
          {"o2", joined(times(11, noAnswer()), QJsonArray{overlapStatus(0, 0)})}},
         engineGone,
         repeated(12, "o1") + repeated(12, "o2"),
         false},
    };
    const int waitMs = 20;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QJsonArray more;
        for (const auto &task : row.statuses)
            more.append(route("GET", QStringLiteral("/Session/s1/complex/%1/getstatus").arg(task.first), task.second));
        CScheduleBed schedule(scheduleRoutes(finalStatus(0), body(overlapTasks(row.ids)), more));
        ASSERT_TRUE(schedule.started);
        CExchangeSeams seams(row.serviceRunning, waitMs);
        runtimetest::ProgramLog log;
        schedule.executor.setVerbose(true);
        QString out;
        EXPECT_TRUE(schedule.run(out));
        EXPECT_EQ(out.toStdString(), k_success);

        QStringList expected{QStringLiteral("POST ") + k_schedulePath, get(QStringLiteral("t1")),
                             QStringLiteral("POST ") + k_overlapPath};
        for (const QString &task : row.polls)
            expected << get(task);
        EXPECT_EQ(schedule.requestLines(), lines(expected));
        EXPECT_EQ(loggedAt(log.text(), "ERROR", QStringLiteral("Failed to read japi data from response.")), row.japiMissing);

        // Both requests carry the tree itself: "japi" with an empty "nodes", no payload stub.
        const QList<QJsonObject> requests = schedule.bed.requests();
        ASSERT_GE(requests.size(), 3);
        const QString sent = requests.at(0).value(QStringLiteral("body")).toString();
        EXPECT_EQ(requests.at(2).value(QStringLiteral("body")).toString(), sent);
        const JSharedPtr tree = CJIntent::fromXmlString(sent);
        ASSERT_TRUE(tree) << sent.toStdString();
        EXPECT_EQ(tree->className().toStdString(), "japi");
        EXPECT_EQ(lines(tree->keys()), "nodes");
        EXPECT_TRUE(sent.contains(QStringLiteral("<nodes/>"))) << sent.toStdString();
        EXPECT_FALSE(sent.contains(QStringLiteral("request_type"))) << sent.toStdString();
        ASSERT_TRUE(schedule.executor.m_payload);
        EXPECT_EQ(schedule.executor.m_payload->toXmlString().toStdString(), sent.toStdString());
        EXPECT_EQ(schedule.executor.m_complexId.toStdString(), "t1");

        // A poll that goes on, after an answer or a failure, comes a pause later.
        for (int i = 4; i < requests.size(); ++i) {
            if (requests.at(i).value(QStringLiteral("path")) != requests.at(i - 1).value(QStringLiteral("path")))
                continue;
            const auto at = [&](int index) {
                return QDateTime::fromString(requests.at(index).value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
            };
            EXPECT_GE(at(i - 1).msecsTo(at(i)), waitMs - 1) << i;
        }
    }
}

// The schedule task's final status: its own code, then the first failing node, named
// alone; the console hears of it only in a verbose run.
TEST(LegacySchedule, FinalStatusJudgedNodeByNode)
{
    const struct {
        const char *name;
        QString final;
        bool verbose;
        bool result;
        QString out;
        QString failedNode;
    } rows[] = {
        {"no nodes", finalStatus(0), true, true, k_success, QString()},
        {"every node scheduled", finalStatus(0, "<nodes>" + node("h1", 0) + node("h2", 0) + "</nodes>"), false, true, QString(),
         QString()},
        {"a single failing node", finalStatus(0, "<nodes>" + node("h1", 7) + "</nodes>"), true, false,
         QString(k_success) + "Scheduled Execution failed for Node - h1 \n", "h1"},
        {"second and third of three fail", finalStatus(0, "<nodes>" + node("h1", 0) + node("h2", 5) + node("h3", 6) + "</nodes>"),
         true, false, QString(k_success) + "Scheduled Execution failed for Node - h2 \n", "h2"},
        {"a failing node, quiet", finalStatus(0, "<nodes>" + node("h1", 7) + "</nodes>"), false, false, QString(), "h1"},
        {"failed task", finalStatus(9, "<nodes>" + node("h1", 0) + "</nodes>"), true, false, "Failed to execute Node Schedule\n",
         QString()},
    };
    CExchangeSeams seams(engineUp, 1);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CScheduleBed schedule(scheduleRoutes(row.final, body(overlapTasks({}))));
        ASSERT_TRUE(schedule.started);
        runtimetest::ProgramLog log;
        schedule.executor.setVerbose(row.verbose);
        QString out;
        EXPECT_EQ(schedule.run(out), row.result);
        EXPECT_EQ(out.toStdString(), row.out.toStdString());
        const QString text = log.text();
        EXPECT_EQ(text.count(QStringLiteral("Schedule Exection failed for Node - ")), row.failedNode.isEmpty() ? 0 : 1);
        if (!row.failedNode.isEmpty()) {
            EXPECT_TRUE(loggedAt(text, "ERROR", "Schedule Exection failed for Node - " + row.failedNode + " "));
        }
    }
}

// A schedule request the engine refuses, or whose answer cannot be read, fails the step
// before any wait, beside another copy of the client too.
TEST(LegacySchedule, RefusedOrUnreadableScheduleFailsAtOnce)
{
    const QString warning = CGlobal::g_strings.getWarning(WARN_5) + QLatin1Char('\n');
    const struct {
        const char *name;
        QJsonObject reply;
        bool verbose;
        QString out;
    } rows[] = {
        {"refused beside another copy", body("<japi><jcode>5</jcode><jmessage>No.</jmessage></japi>"), true,
         "Schedule Node request failed to process\n"},
        {"no code", body("<japi><complex_id>t1</complex_id></japi>"), true, "Schedule Node request failed to process\n"},
        {"empty reply", body(""), false, warning},
        {"not XML", body("<japi><jcode>0</jcode>"), false, warning},
        {"no answer", noAnswer(), false, "Schedule Node request failed to process: Failed due to the specific to UnknownError.\n"},
    };
    CExchangeSeams seams(engineUp, 1);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CScheduleBed schedule(QJsonArray{route("POST", k_schedulePath, QJsonArray{row.reply})});
        ASSERT_TRUE(schedule.started);
        schedule.executor.setVerbose(row.verbose);
        schedule.executor.setInstanceFlag(true);
        QString out;
        EXPECT_FALSE(schedule.run(out));
        EXPECT_EQ(withoutReaderNotes(out), row.out.toStdString());
        EXPECT_EQ(schedule.requestLines(), std::string("POST ") + k_schedulePath);
    }
    // An engine that is not there at all.
    CScheduleBed schedule{QJsonArray()};
    schedule.bed.stopStandin();
    QString out;
    EXPECT_FALSE(schedule.run(out));
    EXPECT_EQ(out.toStdString(), "Schedule Node request failed to process : Failed due to the error specific to Http connect error.\n");
}

// The overlap request: refused, the step fails; unread or unanswered with the engine up,
// no overlap task is polled and the final status decides, told with the overlap
// request's result.
TEST(LegacySchedule, OverlapRequestRefusedUnreadOrUnanswered)
{
    const struct {
        const char *name;
        QJsonObject reply;
        QString final;
        bool verbose;
        bool result;
        QString out;
    } rows[] = {
        {"refused", body("<japi><jcode>4</jcode><jmessage>Busy.</jmessage><complex_id>o1</complex_id></japi>"), finalStatus(0),
         true, false, "scheduleoverlap - Busy. \n"},
        {"unreadable", body("not xml"), finalStatus(0), true, true, k_success},
        {"unanswered", noAnswer(), finalStatus(0), true, true, k_success},
        {"unanswered, then a failed task", noAnswer(), finalStatus(9), false, false,
         "Failed to execute Node Schedule: Failed due to the specific to UnknownError.\n"},
    };
    CExchangeSeams seams(engineUp, 1);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CScheduleBed schedule(scheduleRoutes(row.final, row.reply,
                                             QJsonArray{route("GET", "/Session/s1/complex/o1/getstatus", QJsonArray{overlapStatus(0, 0)})}));
        ASSERT_TRUE(schedule.started);
        schedule.executor.setVerbose(row.verbose);
        QString out;
        EXPECT_EQ(schedule.run(out), row.result);
        EXPECT_EQ(withoutReaderNotes(out), row.out.toStdString());
        EXPECT_FALSE(schedule.requests().contains(get(QStringLiteral("o1"))));
    }
}

// Beside another copy of the client the run ends with 3 once the schedule is accepted,
// before its task is awaited.
TEST(LegacySchedule, AcceptedBesideAnotherCopyEndsTheRunWithThree)
{
    CScheduleBed schedule(scheduleRoutes(finalStatus(0), body(overlapTasks({}))));
    ASSERT_TRUE(schedule.started);
    schedule.executor.setInstanceFlag(true);
    {
        // Made before the child forks: the child ends without running destructors.
        runtimetest::ProgramLog log;
        EXPECT_EXIT(
            {
                CExchangeSeams seams(engineUp, 1);
                schedule.executor.scheduleNodes();
            },
            testing::ExitedWithCode(3), "");
        EXPECT_TRUE(log.text().contains(QStringLiteral("Exit Code for TARVO: 3")));
    }
    EXPECT_EQ(schedule.requestLines(), std::string("POST ") + k_schedulePath);
}

// Where the engine stops answering after the schedule was accepted, the run ends with -1:
// an overlap task's status that keeps failing, by the status wait's rules, or an overlap
// request that fails once the engine process is gone.
TEST(LegacySchedule, EngineLostAfterTheScheduleEndsTheRun)
{
    const struct {
        const char *name;
        QJsonObject overlapReply;
        bool (*serviceRunning)();
        int polls;
    } rows[] = {
        {"status failing with the engine gone", body(overlapTasks({"o1"})), engineGone, 12},
        {"status failing with the engine up", body(overlapTasks({"o1"})), engineUp, 6},
        {"overlap request failing with the engine gone", noAnswer(), engineGone, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CScheduleBed schedule(scheduleRoutes(finalStatus(0), row.overlapReply,
                                             QJsonArray{route("GET", "/Session/s1/complex/o1/getstatus", QJsonArray{noAnswer()})}));
        ASSERT_TRUE(schedule.started);
        {
            runtimetest::ProgramLog log;
            EXPECT_EXIT(
                {
                    CExchangeSeams seams(row.serviceRunning, 1);
                    schedule.executor.scheduleNodes();
                },
                testing::ExitedWithCode(255), "");
            EXPECT_TRUE(log.text().contains(QStringLiteral("Exit Code for TARVO: -1")));
        }
        EXPECT_EQ(schedule.requests().count(get(QStringLiteral("o1"))), row.polls);
    }
}
