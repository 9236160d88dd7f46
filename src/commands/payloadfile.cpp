// A request naming many nodes travels in the enciphered payload file; the request then
// carries only a stub with the file's key.

#include "commands/basewithstatuscmd.h"
#include "commands/replytext.h"
#include "messages/textfill.h"
#include "runtime/aeskeyorchestrator.h"
#include "runtime/global.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TarvoBinary {

namespace {

const int k_maxNodesInRequest = 15;

// Writes all bytes; false on any short write.
bool writeAll(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QString CBaseWithStatusCmd::payloadFilePath()
{
    return CGlobal::g_binaryTmpDir.filePath(QStringLiteral("binarylog/payload.xml"));
}

void CBaseWithStatusCmd::preparePayload(QByteArray &body)
{
    if (body.isEmpty())
        return;
    const JSharedPtr tree = readReplyTree(body);
    if (!tree || !tree->contains(QStringLiteral("nodes")))
        return;
    bool found = false;
    const JSharedPtr nodes = tree->getIntent(QStringLiteral("nodes"), found);
    if (!nodes || !nodes->contains(QStringLiteral("node")))
        return;
    nodes->toList(QStringLiteral("node"));
    if (nodes->getIntentList(QStringLiteral("node"), found).size() <= k_maxNodesInRequest)
        return;
    if (!writePayloadFile(body)) {
        TARVO_LOG(3, fillPlaceholders(QStringLiteral("Error: Failed to write %1 payload details into a file."),
                                      {displayName().toLower()}));
        fail(ERR_47, {displayName().toLower()});
    }
}

bool CBaseWithStatusCmd::writePayloadFile(QByteArray &body)
{
    // The file lies at a fixed, known path: it is made anew, never through a link or a
    // file someone else left there, and readable by this user only.
    const QByteArray path = QFile::encodeName(payloadFilePath());
    ::unlink(path.constData());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    if (body.isEmpty())
        return false;
    QString key;
    if (!CAESKeyOrchestrator::generateAK(key) || key.isEmpty()) {
        TARVO_LOG(2, QStringLiteral("Failed to generate AK."));
        return false;
    }
    // Trailing white space goes: the engine reads a last byte below 32 as a padding count.
    const QString text = replyText(body).trimmed();
    const QString cipherText = CAESKeyOrchestrator::encrypt(text, key);
    if (cipherText.isEmpty() || !writeAll(fd, cipherText.toUtf8()))
        return false;
    body = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><japi><request_type>file</request_type><key>")
           + key.toUtf8() + QByteArrayLiteral("</key></japi>");
    return true;
}

} // namespace TarvoBinary
