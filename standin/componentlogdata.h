#pragma once

#include <QByteArray>
#include <QString>

namespace TarvoStandin {

class CPayloadReader;

// The built-in world's answer to "getcomponentlogs", whatever nodes were asked for: a node
// with a log of several lines and a component without one, a node whose components sent
// no log, and a node the engine could not reach. Other words get nothing.
QByteArray componentLogData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader);

} // namespace TarvoStandin
