#pragma once

#include <QObject>

namespace TarvoBinary {

// One HTTPS exchange with the engine. The transfer library is initialised once per
// process through globalInit and released through globalCleanup at exit.
class CHttpConnection : public QObject
{
    Q_OBJECT
public:
    static void globalInit();
    static void globalCleanup();
};

} // namespace TarvoBinary
