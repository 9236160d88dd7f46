#include "datamodel/jintent.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>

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
    return 0;
}

// libFuzzer only: the reader's error lines would drown the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!std::freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}
