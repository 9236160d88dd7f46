#pragma once

#include <QByteArray>
#include <QString>

namespace TarvoStandin {

class CPayloadReader;

// The built-in world's answers to the node tasks: "add" (the known nodes answer "exists"
// 1, others are added), "stage", "inventory" and "deploy" (each node of the request, or
// every known node, with a "node_status" child) and "DiscoverNodes" (two nodes found).
// The text goes into the task's final reply after its header; other words get nothing.
QByteArray nodeTaskData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader);

} // namespace TarvoStandin
