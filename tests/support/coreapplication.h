#pragma once

#include <QCoreApplication>

namespace testsupport {

// Event loops need an application object; one per test process, never destroyed.
inline void ensureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "tarvo_unit_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    (void)app;
}

} // namespace testsupport
