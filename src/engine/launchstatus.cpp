/*
 * Reads the engine's launch status out of the shared segment: the segment is locked, its bytes are
 * copied, and CEngineLaunchStatus decodes the copy. A failed lock or a copy that cannot be opened
 * is reported as ERR_110 and gives false.
 */
#include "engine/launchstatus.h"

#include <QBuffer>

#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

void reportUnreadable()
{
    const QString text = CGlobal::g_strings.getError(ERR_110);
    TARVO_SAY(2, text);
}

} // namespace

bool CGlobal::readEngineLaunchStatus(int &status, QString &text)
{
    if (!g_sharedMemory.lock()) {
        reportUnreadable();
        return false;
    }
    // Only the copy is decoded, so the lock is held for a memcpy and nothing more.
    QByteArray bytes;
    if (g_sharedMemory.isAttached() && g_sharedMemory.constData())
        bytes = QByteArray(static_cast<const char *>(g_sharedMemory.constData()), g_sharedMemory.size());
    QBuffer copy(&bytes);
    if (!copy.open(QIODevice::ReadOnly)) {
        TARVO_LOG(3, QStringLiteral("Error: failed to open shared memory."));
        g_sharedMemory.unlock();
        reportUnreadable();
        return false;
    }
    CEngineLaunchStatus record;
    if (CEngineLaunchStatus::fromBytes(copy.data(), record) && record.marker == CEngineLaunchStatus::k_presentMarker) {
        status = record.status;
        text = record.text;
        TARVO_LOG(3, fillPlaceholders(QStringLiteral("TARVO engine current launch status %1 (%2)"),
                                      {QString::number(status), text}));
    }
    // Also reached with no segment attached or no present marker: the result is still true, and
    // status and text keep what the caller put there, so they need values beforehand.
    g_sharedMemory.unlock();
    return true;
}

} // namespace TarvoBinary
