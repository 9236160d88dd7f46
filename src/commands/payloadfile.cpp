// A request naming many nodes travels in the enciphered payload file; the request then
// carries only a stub with the file's key.

#include "commands/payloadfile.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "commands/basewithstatuscmd.h"
#include "commands/replytext.h"
#include "messages/textfill.h"
#include "runtime/aeskeyorchestrator.h"
#include "runtime/global.h"
#include "runtime/trustedpath.h"

namespace TarvoBinary {

namespace {

const int k_maxNodesInRequest = 15;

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
    return CPayloadFile::write(payloadFilePath(), body);
}

bool CPayloadFile::write(const QString &path, QByteArray &body)
{
    // The file lies at a fixed, known path: it is made anew, never through a link or a
    // file someone else left there, and readable by this user only. Its folder is checked
    // right before each write, as "tarvo.ini" is: one refused is left as it is.
    if (!CTrustedPath::isTrustedDirectory(QFileInfo(path).absolutePath()))
        return false;
    ::unlink(QFile::encodeName(path).constData());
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
    if (cipherText.isEmpty() || !CTrustedPath::createPrivateFile(path, cipherText.toUtf8()))
        return false;
    body = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><japi><request_type>file</request_type><key>")
           + key.toUtf8() + QByteArrayLiteral("</key></japi>");
    return true;
}

} // namespace TarvoBinary
