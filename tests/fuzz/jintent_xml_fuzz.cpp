#include "datamodel/jintent.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The reader is handed a text in pieces. Inputs are much shorter, so a second read places one
// input in eight across the first boundary, at a place its bytes choose; that read costs three
// plain ones under the sanitizers, hence not every input.
constexpr int kPiece = CJIntent::kXmlReadPieceChars;
constexpr size_t kAcrossEvery = 8;

// What a reply may start with that must stay at its start: a byte order mark and an XML
// declaration.
int headLength(const QString &xml)
{
    int head = xml.startsWith(QChar(0xFEFF)) ? 1 : 0;
    if (xml.midRef(head).startsWith(QLatin1String("<?xml"))) {
        const int end = xml.indexOf(QLatin1String("?>"), head);
        if (end >= 0)
            head = end + 2;
    }
    return head;
}

// The same reply with a comment after its head that puts the boundary between two pieces
// at a place of the input's choosing: the reader must give the same tree.
QString acrossAPiece(const QString &xml, size_t seed)
{
    const int head = headLength(xml);
    const int at = head + int(seed / kAcrossEvery % size_t(xml.size() - head + 1));
    const QString open = QStringLiteral("<!--");
    const QString close = QStringLiteral("-->");
    const int fill = kPiece - (at - head) - head - open.size() - close.size();
    return xml.left(head) + open + QString(qMax(fill, 0), QLatin1Char('x')) + close + xml.mid(head);
}

QString written(const JSharedPtr &tree)
{
    return tree ? tree->toXmlString(true) : QStringLiteral("(none)");
}

} // namespace

// Engine replies reach fromXmlString from the network: whatever the bytes, the
// reader must give a tree or null, and a tree it gives must write and copy cleanly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString xml = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const JSharedPtr tree = CJIntent::fromXmlString(xml);
    if (tree) {
        const QString written = tree->toXmlString(true);
        CJIntent::fromXmlString(written);
        const CJIntent copy(*tree);
        (void)copy;
    }
    size_t seed = 0;
    for (size_t i = 0; i < size; ++i)
        seed = seed * 31 + data[i];
    if (seed % kAcrossEvery != 0)
        return 0;
    const JSharedPtr across = CJIntent::fromXmlString(acrossAPiece(xml, seed));
    if (written(across) != written(tree)) {
        std::fprintf(stderr, "read across a piece boundary:\n%s\nread whole:\n%s\n",
                     qPrintable(written(across)), qPrintable(written(tree)));
        std::abort();
    }
    return 0;
}

// libFuzzer only: the reader's error lines would drown the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}
