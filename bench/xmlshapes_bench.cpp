// The costliest shapes a reply can take, read by CJIntent::fromXmlString beside a getnodes
// listing of nodes of the same size: namespace declarations in scope of many elements,
// crowded tags (also of keys no other tag uses), empty elements of one empty attribute, tiny
// elements of distinct names, tiny nested elements, chains nested to the depth bound. Each
// case reports x_listing, its time as a multiple of the listing's, read right before it in
// each iteration, and whether the reply was read or refused. At 1 MB a read case also reports
// the heap its tree takes (peak_MB, peak_x_doc, counted as in xml_bench) and the reader's own
// estimate of it (estimate_MB, the least budget that reads).
// Sizes: 1 MB and 16 MiB (--benchmark_filter=/16 for the larger alone); one read of each a
// repetition (--benchmark_repetitions=5 for medians).

#include "datamodel/jintent.h"
#include "datamodel/limits.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QMap>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <unistd.h>

#include "getnodesreply.h"
#include "heapcount.h"

namespace {

const int kOneMB = 1000 * 1000;
const int kSixteenMiB = 16 * 1024 * 1024;

// The declarations " xmlns:p0="urn:0" ..." of one tag.
QString declarations(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral(" xmlns:p%1=\"urn:%1\"").arg(i);
    return text;
}

// The attributes " a0="" ..." of one tag.
QString attributes(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral(" a%1=\"\"").arg(i);
    return text;
}

// Opening tags, then the body repeated to the size, then the closing tags.
QString filled(const QString &open, const std::function<QString(int)> &body, const QString &close, int size)
{
    QString text;
    text.reserve(size + 1024);
    text += open;
    for (int i = 0; text.size() + close.size() < size; ++i)
        text += body(i);
    text += close;
    return text;
}

QString nestedDeclarations(int levels, int perLevel, int size)
{
    QString open;
    QString close;
    for (int i = 0; i < levels; ++i) {
        open += QStringLiteral("<d") + QString::number(i) + declarations(perLevel) + QLatin1Char('>');
        close.prepend(QStringLiteral("</d") + QString::number(i) + QLatin1Char('>'));
    }
    return filled(QStringLiteral("<japi>") + open, [](int) { return QStringLiteral("<a/>"); },
                  close + QStringLiteral("</japi>"), size);
}

QString crowdedTags(int perTag, int size)
{
    const QString tag = QStringLiteral("<b") + attributes(perTag) + QStringLiteral("/>");
    return filled(QStringLiteral("<japi>"), [&](int) { return tag; }, QStringLiteral("</japi>"), size);
}

// Tags of that many attributes whose keys no other tag of the reply uses.
QString distinctKeyTags(int perTag, int size)
{
    return filled(QStringLiteral("<japi>"),
                  [&](int i) {
                      QString tag = QStringLiteral("<b");
                      for (int j = 0; j < perTag; ++j) {
                          tag += QStringLiteral(" a") + QString::number(qint64(i) * perTag + j, 36)
                                 + QStringLiteral("=\"\"");
                      }
                      return tag + QStringLiteral("/>");
                  },
                  QStringLiteral("</japi>"), size);
}

// Chains of one element in the next down to the deepest level the readers follow, below
// the root.
QString nestedChains(int size)
{
    const int levels = TarvoLimits::k_xmlDepth - 1;
    const QString chain = QStringLiteral("<x>").repeated(levels - 1) + QStringLiteral("<x/>")
                          + QStringLiteral("</x>").repeated(levels - 1);
    return filled(QStringLiteral("<japi>"), [&](int) { return chain; }, QStringLiteral("</japi>"), size);
}

QString distinctLeaves(const QString &text, int size)
{
    return filled(QStringLiteral("<japi>"),
                  [&](int i) {
                      const QString name = QStringLiteral("e") + QString::number(i, 36);
                      return QLatin1Char('<') + name + QLatin1Char('>') + text + QStringLiteral("</") + name
                             + QLatin1Char('>');
                  },
                  QStringLiteral("</japi>"), size);
}

QString listing(int size)
{
    // About 565 characters a node.
    QString text = makeGetNodesReply(size / 565);
    return text;
}

struct CShape
{
    const char *name;
    std::function<QString(int)> make;
};

const CShape k_shapes[] = {
    {"Listing", listing},
    {"OneTagOf1000Declarations", [](int size) { return nestedDeclarations(1, 1000, size); }},
    {"FortyLevelsOf1000Declarations", [](int size) { return nestedDeclarations(40, 1000, size); }},
    {"SixtyFourLevelsOf1000Declarations", [](int size) { return nestedDeclarations(64, 1000, size); }},
    {"EmptyLeavesWithoutDeclarations", [](int size) { return nestedDeclarations(1, 0, size); }},
    {"DeclarationsAtTheBound", [](int size) { return nestedDeclarations(1, TarvoLimits::k_xmlNamespaces, size); }},
    {"DeclarationsAtTheBoundOnEveryTag",
     [](int size) {
         const QString tag = QStringLiteral("<b") + declarations(TarvoLimits::k_xmlNamespaces) + QStringLiteral("/>");
         return filled(QStringLiteral("<japi>"), [&](int) { return tag; }, QStringLiteral("</japi>"), size);
     }},
    {"TagsOf1000Attributes", [](int size) { return crowdedTags(1000, size); }},
    {"TagsAtTheAttributeBound", [](int size) { return crowdedTags(TarvoLimits::k_xmlAttributes, size); }},
    {"TagsAtTheAttributeBoundOfDistinctKeys",
     [](int size) { return distinctKeyTags(TarvoLimits::k_xmlAttributes, size); }},
    {"EmptyLeavesOfOneEmptyAttribute",
     [](int size) {
         return filled(QStringLiteral("<japi>"), [](int) { return QStringLiteral("<b a=\"\"/>"); },
                       QStringLiteral("</japi>"), size);
     }},
    {"EmptyLeavesOfDistinctNames", [](int size) { return distinctLeaves(QString(), size); }},
    {"OneCharacterLeavesOfDistinctNames", [](int size) { return distinctLeaves(QStringLiteral("x"), size); }},
    {"TinyNestedElements",
     [](int size) {
         return filled(QStringLiteral("<japi>"), [](int) { return QStringLiteral("<x><y/></x>"); },
                       QStringLiteral("</japi>"), size);
     }},
    {"NestedChainsAtTheDepthBound", nestedChains},
};

const QString &shapeText(const CShape &shape, int size)
{
    static QMap<QString, QString> texts;
    const QString key = QLatin1String(shape.name) + QLatin1Char('/') + QString::number(size);
    auto it = texts.find(key);
    if (it == texts.end())
        it = texts.insert(key, shape.make(size));
    return *it;
}

// One read, the tree freed outside the time; whether the reply was read.
bool readOnce(const QString &text, qint64 &nanoseconds)
{
    QElapsedTimer timer;
    timer.start();
    JSharedPtr tree = CJIntent::fromXmlString(text);
    nanoseconds = timer.nsecsElapsed();
    const bool read = !tree.isNull();
    tree.reset();
    malloc_trim(0);
    return read;
}

void BM_Shape(benchmark::State &state, const CShape *shape)
{
    const int size = int(state.range(0));
    const QString &listing = shapeText(k_shapes[0], size);
    const QString &text = shapeText(*shape, size);
    // The refusal lines go to standard output; keep the report readable.
    std::fflush(stdout);
    const int savedOut = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    qint64 total = 0;
    qint64 listingTotal = 0;
    bool read = false;
    for (auto _ : state) {
        // The listing right before each read, so that both see the same load.
        qint64 ns = 0;
        readOnce(listing, ns);
        listingTotal += ns;
        read = readOnce(text, ns);
        state.SetIterationTime(double(ns) / 1e9);
        total += ns;
    }
    std::fflush(stdout);
    dup2(savedOut, STDOUT_FILENO);
    close(savedOut);
    close(null);
    state.counters["x_listing"] = double(total) / double(listingTotal);
    if (size == kOneMB && read) {
        // The heap the tree takes, and the reader's own estimate of it: the least budget
        // that lets the reply read.
        reportPeak(state, text.size(), [&] {
            JSharedPtr tree = CJIntent::fromXmlString(text);
            benchmark::DoNotOptimize(tree);
        });
        qint64 low = 0;
        qint64 high = TarvoLimits::k_treeBytes;
        while (high - low > 1024) {
            const qint64 middle = (low + high) / 2;
            TarvoLimits::CLimitOverride budget(TarvoLimits::g_treeBytes, middle);
            (CJIntent::fromXmlString(text).isNull() ? low : high) = middle;
        }
        state.counters["estimate_MB"] = double(high) / (1024.0 * 1024.0);
    }
    state.counters["read"] = read ? 1 : 0;
    state.counters["doc_MB"] = double(text.size()) / (1024.0 * 1024.0);
    state.SetBytesProcessed(int64_t(text.size()) * int64_t(state.iterations()));
}

void registerShapes()
{
    for (const CShape &shape : k_shapes) {
        benchmark::RegisterBenchmark(shape.name, BM_Shape, &shape)
            ->Arg(kOneMB)
            ->Arg(kSixteenMiB)
            ->Unit(benchmark::kMillisecond)
            // A refusal takes microseconds; more iterations would only read the listing again.
            ->Iterations(1)
            ->UseManualTime();
    }
}

} // namespace

int main(int argc, char **argv)
{
    registerShapes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
