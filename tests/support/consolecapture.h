#pragma once

#include <gtest/gtest.h>

#include <functional>

#include <QString>

namespace testsupport {

// What run writes to standard output, as the console would show it.
inline QString captured(const std::function<void()> &run)
{
    testing::internal::CaptureStdout();
    run();
    return QString::fromStdString(testing::internal::GetCapturedStdout());
}

} // namespace testsupport
