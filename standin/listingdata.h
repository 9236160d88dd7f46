#pragma once

#include <QByteArray>
#include <QString>

namespace TarvoStandin {

class CPayloadReader;

// The built-in world's answers to the two listing words, "index" and "getdata", which
// getnodes and getbaselines share: a request whose root member (of the body, or of the
// deciphered payload when the body is the stub) is "nodes" is getnodes, any other
// getbaselines. The text goes into the task's final reply after its header; other words
// get nothing.
QByteArray listingData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader);

} // namespace TarvoStandin
