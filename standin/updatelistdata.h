#pragma once

#include <QByteArray>
#include <QString>

namespace TarvoStandin {

class CPayloadReader;

// The built-in world's answer to "GetUpdateList": the world's baseline locations and, for
// each node the request names (every node of the world for an empty "nodes"), its update
// list; a node the world does not know comes back with code 8. The request is the body,
// or the deciphered payload when the body is the stub. The text goes into the task's
// final reply after its header; other words get nothing.
QByteArray updateListData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader);

} // namespace TarvoStandin
