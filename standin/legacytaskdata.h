#pragma once

#include <QByteArray>
#include <QString>

namespace TarvoStandin {

class CPayloadReader;

// The built-in world's answers to the unattended run's commands: a request whose deciphered
// payload is a "CJIntent" element holding the "japi" request. "add" answers a baseline per
// "uri" or a node per "ip", "setattributes" and "inventory" each node as inventoried,
// "deploy" and "getdata" each node as installed, "getupdatelist" each node's components,
// "generatereports" a report set (legacyreportdata.h).
// The text goes into the task's final reply after its header; any other request gets nothing.
QByteArray legacyTaskData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader);

} // namespace TarvoStandin
