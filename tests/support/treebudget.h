#pragma once
// The generic XML reader's own estimate of a tree beside the heap it really takes.

#include <QString>

#include <malloc.h>

#include "datamodel/jintent.h"
#include "datamodel/limits.h"
#include "support/consolecapture.h"

namespace testsupport {

// The least budget under which the text reads: the reader's estimate of its tree.
inline qint64 estimatedTreeBytes(const QString &xml)
{
    qint64 low = 0;
    qint64 high = TarvoLimits::k_treeBytes;
    captured([&] {
        while (high - low > 256) {
            const qint64 middle = (low + high) / 2;
            TarvoLimits::CLimitOverride budget(TarvoLimits::g_treeBytes, middle);
            (CJIntent::fromXmlString(xml).isNull() ? low : high) = middle;
        }
    });
    return high;
}

// The heap in use; with a sanitizer's allocator there is no such count.
inline qint64 heapInUse()
{
    malloc_trim(0);
    return qint64(mallinfo2().uordblks);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool k_heapCounted = false;
#else
constexpr bool k_heapCounted = true;
#endif

} // namespace testsupport
