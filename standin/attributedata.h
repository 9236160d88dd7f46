#pragma once

#include <QByteArray>
#include <QString>

namespace TarvoStandin {

class CPayloadReader;

// The built-in world's answers to the two attribute words, "getattributes" and
// "setattributes". The session-level request is answered at once: the text goes into that
// reply after its header (getattributes: the session's attributes; setattributes:
// nothing). The node-level task ends with one "node" per node asked for (every world node
// for an empty "nodes" or the address "all"): getattributes with the node's attribute
// groups, setattributes with its outcome; an address the world does not hold gets code 5.
// Other words get nothing.
QByteArray sessionAttributesData(const QString &word);
QByteArray nodeAttributesData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader);

} // namespace TarvoStandin
