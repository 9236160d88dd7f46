// getnodes over a generated "getdata" reply of 10,000 nodes (the XML benchmark's node
// shape with one install set of one component and one queue entry each): a bare
// QXmlStreamReader pass, fromXmlString alone, fromXmlString and the reader, and the
// whole read and print with standard output on /dev/null, without and with the
// program's logger. Each case reports MB/s, its peak heap above the start (peak_MB) and
// that peak as a multiple of the document (peak_x_doc), taken in one untimed run.

#include "commands/getnodescmd.h"
#include "datamodel/jintent.h"
#include "runtime/global.h"
#include "runtime/logger.h"
#include "programlogger.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "heapcount.h"
#include "nodereply.h"

using namespace TarvoBinary;

namespace {

const int kNodes = 10000;

// One install set of one component and one queue entry on every node.
QString installSetsAndQueue(int i)
{
    return QStringLiteral("<installsets><installset><id>is-") + QString::number(i) +
           QStringLiteral("</id><name>Recovery</name><description>Factory set</description>"
                          "<date>2026-11-02</date><size>1048064</size><isRecoverySet>true</isRecoverySet>"
                          "<uri>/repo/is</uri><components><component><id>c-1</id><action>update</action>"
                          "<name>System ROM</name><filename>rom.fwpkg</filename><version>2.10</version>"
                          "<type>firmware</type><updatedby>Vemra</updatedby><updatedby>uefi</updatedby>"
                          "<waittime>30</waittime><activates>immediately</activates>"
                          "<installed_version>2.00</installed_version></component></components>"
                          "</installset></installsets>"
                          "<vemratasks><vemratask><id>t-1</id><action>flash</action><name>Power supply</name>"
                          "<component_name>Fw.bin</component_name><version>3.0</version><type>firmware</type>"
                          "<updatedby>Uefi</updatedby><waittime>n/a</waittime><activates>now</activates>"
                          "<installed_version>2.9</installed_version></vemratask></vemratasks>");
}

const QString &reply()
{
    static const QString text = makeNodeReply(
        kNodes,
        QStringLiteral("<jcode>0</jcode><jmessage>Command completed successfully</jmessage>"
                       "<complex_id>task1</complex_id><command_status>0</command_status>"),
        installSetsAndQueue);
    return text;
}

double replyBytes()
{
    static const double size = double(reply().toUtf8().size());
    return size;
}

// Standard output goes to /dev/null while a case prints, and comes back for the report.
class CQuietStdout
{
public:
    CQuietStdout()
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~CQuietStdout()
    {
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }

private:
    int m_saved = -1;
};

// The program's logger as the program sets it up, writing into a private folder.
class CBenchLogger
{
public:
    CBenchLogger()
    {
        const QString path = m_dir.filePath(QStringLiteral("bench.log"));
        CGlobal::gp_logger = newProgramLogger(path);
        CGlobal::g_gLogFilepath = path;
    }
    ~CBenchLogger()
    {
        delete CGlobal::gp_logger;
        CGlobal::gp_logger = nullptr;
    }

private:
    QTemporaryDir m_dir;
};

void bareStreamReader()
{
    bareStreamReaderPass(reply());
}

void readOnly()
{
    JSharedPtr tree = CJIntent::fromXmlString(reply());
    benchmark::DoNotOptimize(tree);
}

void readAndParse()
{
    CGetNodesCmd command;
    command.m_detailsRequested = true;
    command.parseNodes(CJIntent::fromXmlString(reply()));
    benchmark::DoNotOptimize(command.m_nodes);
}

void readParseAndPrint()
{
    CGetNodesCmd command;
    command.m_detailsRequested = true;
    command.parseNodes(CJIntent::fromXmlString(reply()));
    command.printResult();
}

template <void (*Op)()>
void runCase(benchmark::State &state)
{
    reportPeak(state, replyBytes(), Op);
    for (auto _ : state)
        Op();
    state.SetBytesProcessed(int64_t(replyBytes()) * int64_t(state.iterations()));
}

void BM_BareStreamReader(benchmark::State &state)
{
    runCase<bareStreamReader>(state);
}

void BM_FromXmlString(benchmark::State &state)
{
    runCase<readOnly>(state);
}

void BM_FromXmlStringParseNodes(benchmark::State &state)
{
    runCase<readAndParse>(state);
}

void BM_ReadAndPrint(benchmark::State &state)
{
    CQuietStdout quiet;
    runCase<readParseAndPrint>(state);
}

void BM_ReadAndPrintLogged(benchmark::State &state)
{
    CBenchLogger logger;
    CQuietStdout quiet;
    runCase<readParseAndPrint>(state);
}

} // namespace

BENCHMARK(BM_BareStreamReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromXmlString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromXmlStringParseNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndPrint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndPrintLogged)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
