// Peak heap of the reply parts the client turns into a larger form: the JSON status reply of
// the schedule step read into its tree, and a body of many short secrets masked and written
// as a log entry. Each case is one reply of the worst shapes, 1 MB or at the reply limit; the
// peak is counted above what the reply itself holds.
//
//   build/bench/replygrowth_bench --benchmark_filter=Json
//   build/bench/replygrowth_bench --benchmark_filter='LogMask.*/1048576'

#include "heapcount.h"
#include "programlogger.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>

#include "datamodel/jintent.h"
#include "datamodel/limits.h"
#include "engine/logmask.h"
#include "runtime/logger.h"

using TarvoBinary::CLogMask;

namespace {

const int k_megabyte = 1 << 20;
// A little below the limit, so that the request's heading and the JSON frame still fit.
const int k_nearLimit = int(TarvoLimits::k_replyBytes) - 4096;

// A short member name for each count: letters, as few as the count allows.
QByteArray shortName(int i)
{
    QByteArray name;
    do {
        name.append(char('a' + i % 26));
        i /= 26;
    } while (i > 0);
    return name;
}

// The reply of one shape, as close to size bytes as its units allow.
QByteArray jsonReply(int shape, int size)
{
    QByteArray json = "{\"japi\":{\"jcode\":0,\"command_status\":1},\"l\":[";
    switch (shape) {
    case 0: // one-digit numbers
        while (json.size() + 3 < size)
            json += "0,";
        json += "0]}";
        return json;
    case 1: { // arrays nested nearly as deep as the reader allows, one after the other
        const QByteArray deep = QByteArray(990, '[') + QByteArray(990, ']') + ',';
        while (json.size() + deep.size() + 4 < size)
            json += deep;
        json += "[]]}";
        return json;
    }
    case 2: // empty objects in a list
        while (json.size() + 5 < size)
            json += "{},";
        json += "{}]}";
        return json;
    case 3: // empty strings
        while (json.size() + 5 < size)
            json += "\"\",";
        json += "\"\"]}";
        return json;
    case 6: // one long text, as a message would be
    case 7: // one long text of bytes that are no UTF-8
        json.chop(5);
        json += "\"m\":\"";
        json += QByteArray(qMax(0, size - json.size() - 2), shape == 6 ? 'm' : '\xff');
        json += "\"}";
        return json;
    default: { // many members of short names, each an empty object (4) or a number (5)
        json += "],\"m\":{";
        for (int i = 0; json.size() + 16 < size; ++i)
            json += '"' + shortName(i) + (shape == 4 ? "\":{}," : "\":0,");
        json += "\"z\":0}}";
        return json;
    }
    }
}

const char *const k_jsonShapes[] = {"digits",        "deep arrays",    "empty objects", "empty strings",
                                    "empty members", "number members", "long text",     "long broken text"};

void BM_JsonStatusReplyPeak(benchmark::State &state)
{
    const QByteArray reply = jsonReply(int(state.range(0)), int(state.range(1)));
    bool read = false;
    for (auto _ : state)
        reportPeak(state, reply.size(), [&] { read = !CJIntent::fromJsonReply(reply).isNull(); });
    state.SetLabel(std::string(k_jsonShapes[state.range(0)]) + (read ? ", read" : ", refused"));
}
BENCHMARK(BM_JsonStatusReplyPeak)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {k_megabyte}})
    ->Args({2, 145000})
    ->Args({3, k_nearLimit})
    ->Args({6, k_megabyte})
    ->Args({6, k_nearLimit})
    ->Args({7, k_nearLimit})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Bodies of nothing but short secrets, each masked by a longer mask; or of one name as long
// as the body, which is judged whether it is a secret's.
QByteArray maskedBody(int shape, int size)
{
    if (shape == 3)
        return "<param name=\"" + QByteArray(size - 16, 'n') + "\"/>";
    if (shape == 4)
        return "<a " + QByteArray(size - 8, 'n') + "=\"\">";
    const QByteArray unit = shape == 0 ? QByteArray("/session/a") : shape == 1 ? QByteArray("session_id=&")
                                                                               : QByteArray("key=\"\"");
    QByteArray body = shape == 2 ? "<a " : "";
    body.reserve(size);
    while (body.size() + unit.size() + 2 <= size)
        body += unit;
    body += shape == 2 ? ">" : "/";
    return body;
}

const char *const k_bodyShapes[] = {"session paths", "session queries", "secret attributes", "long parameter name",
                                    "long attribute name"};

void BM_LogMaskShortSecretsPeak(benchmark::State &state)
{
    const QByteArray body = maskedBody(int(state.range(0)), int(state.range(1)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.log"));
    CLogger *logger = newProgramLogger(path);
    for (auto _ : state) {
        reportPeak(state, body.size(), [&] {
            logger->log(path, 3, QByteArray(__FILE__), __LINE__, CLogMask::maskBody(body, QStringLiteral("\nresponse: \n ")));
        });
    }
    delete logger;
    state.SetLabel(k_bodyShapes[state.range(0)]);
}
BENCHMARK(BM_LogMaskShortSecretsPeak)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {k_megabyte, k_nearLimit}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
