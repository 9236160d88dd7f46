#pragma once

#include <QByteArray>
#include <QString>

namespace TarvoStandin {

class CPayloadReader;

// The built-in world's answers to "activate" (each requested node with its "action"; a node
// the world does not know gets code 8), "remove" (each requested node and baseline removed;
// baselines whose locations all start with "installset:" come back in the saved install-set
// form, each kept with code 5705), "validate" (a "bundle_id" per requested baseline, a
// location holding "broken" failed) and "generatereports" (a summary with an inventory, two
// firmware and a combined report). The text goes into the task's final reply after its
// header; other words get nothing.
QByteArray finalCommandData(const QString &word, const QByteArray &body, const CPayloadReader *payloadReader);

} // namespace TarvoStandin
