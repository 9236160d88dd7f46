// The guard of the shell commands that take a process name (the process lines, killall):
// nothing but a plain program name reaches them.
#include "runtime/global.h"

#include <QRegularExpression>

namespace TarvoBinary {

bool CGlobal::isPlainProcessName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return plain.match(name).hasMatch();
}

} // namespace TarvoBinary
