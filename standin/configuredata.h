#pragma once

#include <QByteArray>
#include <QString>

namespace TarvoStandin {

class CPayloadReader;

// The built-in world's answer to "configure", whatever was asked: one baseline with a
// configured component whose parameters come as "name" and "value" attributes (one name
// twice, one a community string) and a component without parameters. Other words get
// nothing.
QByteArray configureData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader);

} // namespace TarvoStandin
