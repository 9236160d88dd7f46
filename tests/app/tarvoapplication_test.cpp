#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <stdexcept>
#include <unistd.h>

#include "app/tarvoapplication.h"
#include "datamodel/tarvobinexception.h"
#include "runtime/global.h"

using TarvoBinary::CGlobal;
using TarvoBinary::CTarvoBinException;

namespace {

// In the child of the death test: the application object of the program, an event whose
// handler throws, and one of the program's waits that delivers it. The process must end
// there; standard output goes to the error stream, which the death test reads.
void throwInsideAWait(bool commandFailure)
{
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    static int argc = 1;
    static char name[] = "tarvo_bin_x64";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new TARVOApplication(argc, argv);
    QTimer::singleShot(0, [commandFailure] {
        if (commandFailure)
            throw CTarvoBinException(47, QStringLiteral("Error: Failed to exec the command X."));
        throw std::runtime_error("anything else");
    });
    CGlobal::waitMs(200);
    std::_Exit(3); // not reached when the application object ended the process
}

TEST(TarvoApplicationDeathTest, AnExceptionWhileAnEventIsDeliveredEndsTheProcessWithMinusOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(throwInsideAWait(true), ::testing::ExitedWithCode(255), "Error: Failed to exec the command X\\.\n$");
    EXPECT_EXIT(throwInsideAWait(false), ::testing::ExitedWithCode(255), "Exceptions caught\\.\\.\\.\\.\n\n$");
}

} // namespace
