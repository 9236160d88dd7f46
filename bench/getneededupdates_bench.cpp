// A whole "getneededupdates" run of the client over 50,000 nodes (process start, session
// check, the request, the final reply with every node's update list, about 65 MB on one
// line, its masked DEBUG entry, the reading, the numbered list printed and logged, the exit)
// against the stand-in engine, standard output on /dev/null; beside it a bare
// QXmlStreamReader pass over the same reply text, in this process. The client's log is
// emptied, untimed, after every run.
//
//   <build>/bench/getneededupdates_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>

#include <cstdio>

#include "support/fixturemodes.h"
#include "nodereply.h"
#include "standinprocess.h"
#include "standinsession.h"
#include "runtime/global.h"

using TarvoBinary::CGlobal;

namespace {

const int k_nodes = 50000;

struct CBenchSetup
{
    QString binDir;
    QString baseDir;
    QString sessionId;
    QString reply;
};
CBenchSetup g_setup;

// One node with an address, its reboot options and one baseline of two components, one of
// them selected: four printed lines, each logged.
QString updateNode(int i)
{
    const QString n = QString::number(i);
    return QStringLiteral("<node><jcode>0</jcode><jmessage>Success.</jmessage><node_id>n-") + n +
           QStringLiteral("</node_id><ip>10.1.") + QString::number(i / 250) + QLatin1Char('.') +
           QString::number(i % 250) +
           QStringLiteral("</ip><reboot_options><message>Reboot after the update</message><action>reboot</action>"
                          "<delay>30</delay></reboot_options><baselines><baseline>"
                          "<baseline_updated_at>2026-09-30 12:00</baseline_updated_at>"
                          "<baseline_version>2026.09.0</baseline_version>"
                          "<baseline_url>/var/tmp/baselines/b-2026.09</baseline_url>"
                          "<baseline_name>Baseline 2026.09</baseline_name><components>"
                          "<component><file_name>rom.fwpkg</file_name><name>System ROM</name>"
                          "<product_type>firmware</product_type><product_sub_type>rom</product_sub_type>"
                          "<installable_status>Installable</installable_status><installed_version>2.00"
                          "</installed_version><active_version>2.00</active_version><available_version>2.10"
                          "</available_version><selected>true</selected><reboot_required>true</reboot_required>"
                          "<is_forced>false</is_forced><sig_file_present>true</sig_file_present></component>"
                          "<component><file_name>nic.rpm</file_name><name>NIC driver</name>"
                          "<product_type>software</product_type><product_sub_type>driver</product_sub_type>"
                          "<installable_status>Up to date</installable_status><active_version>1.4"
                          "</active_version><available_version>1.4</available_version><selected>false</selected>"
                          "<reboot_required>false</reboot_required></component>"
                          "</components></baseline></baselines></node>");
}

QString updateListReply(int nodes)
{
    QString xml;
    xml.reserve(nodes * 1300);
    xml += QStringLiteral("<japi><baselines><baseline><uri>/var/tmp/baselines/b-2026.09</uri>"
                          "<location_id>loc-1</location_id></baseline></baselines><nodes>");
    for (int i = 0; i < nodes; ++i)
        xml += updateNode(i);
    xml += QStringLiteral("</nodes></japi>");
    return xml;
}

// Empties the client's log files, so that every run appends to an empty one.
void emptyClientLogs()
{
    const QDir logs(g_setup.baseDir + QStringLiteral("/tarvo/binarylog"));
    for (const QString &name : logs.entryList({QStringLiteral("*.log")}, QDir::Files))
        ::truncate(QFile::encodeName(logs.filePath(name)).constData(), 0);
}

void BM_ClientGetNeededUpdates(benchmark::State &state)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVO_SESSION_ID"), g_setup.sessionId);
    const QStringList args{QStringLiteral("-debuglogdir"), g_setup.baseDir, QStringLiteral("getneededupdates")};
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(g_setup.binDir + QStringLiteral("/tarvo_bin_x64"), args);
        // Every node's code is 0, which is the run's exit status.
        if (!process.waitForStarted(10000) || !process.waitForFinished(600000)
            || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            state.SkipWithError("getneededupdates failed");
            break;
        }
        state.PauseTiming();
        emptyClientLogs();
        state.ResumeTiming();
    }
}

void BM_BareStreamReader(benchmark::State &state)
{
    for (auto _ : state)
        bareStreamReaderPass(g_setup.reply);
}

BENCHMARK(BM_BareStreamReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClientGetNeededUpdates)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    g_setup.binDir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../tarvo/x64"));
    CStandinProcess standin;
    g_setup.baseDir = standin.path();
    testsupport::makeFolder(standin.filePath(QStringLiteral("tarvo/binarylog")));
    QDir(standin.path()).mkpath(QStringLiteral("scenario"));
    const QString scenario = standin.filePath(QStringLiteral("scenario"));
    g_setup.reply = updateListReply(k_nodes);
    if (!standin.writeFile(QStringLiteral("scenario/final.xml"), g_setup.reply.toUtf8())
        || !standin.writeFile(QStringLiteral("scenario/scenario.json"),
                              R"({"commands": {"GetUpdateList": {"final_body_file": "final.xml"}}})")) {
        std::fprintf(stderr, "getneededupdates_bench: cannot write the scenario in %s\n", qPrintable(scenario));
        return 1;
    }
    if (!standin.start(g_setup.binDir, {{QStringLiteral("TARVO_STANDIN_SCENARIO"), scenario}})) {
        std::fprintf(stderr, "getneededupdates_bench: the stand-in engine did not start from %s\n",
                     qPrintable(g_setup.binDir));
        return 1;
    }

    // One login gives the session the client reuses.
    g_setup.sessionId = startStandinSession(g_setup.binDir, standin.port());
    if (g_setup.sessionId.isEmpty()) {
        std::fprintf(stderr, "getneededupdates_bench: no session from the stand-in\n");
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    CGlobal::cleanUpTransferLibrary();
    standin.stop();
    return 0;
}
