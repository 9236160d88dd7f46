// The engine service commands' printed lines for each reply fixture of their words.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "commands/replyfixtures.h"

#include "commands/getenginestatuscmd.h"

using namespace TarvoBinary;
using testsupport::CReplyFixture;

namespace {

// How each word's reply reaches its printer.
const std::map<std::string, std::function<void(const QByteArray &)>> k_handlers = {
    {"getenginestatus", [](const QByteArray &reply) { CGetTARVOServiceStatusCmd().handleSuccessResponse(reply); }},
};

class EngineServiceReplies : public ::testing::TestWithParam<CReplyFixture>
{
};

TEST_P(EngineServiceReplies, PrintsTheFixtureLines)
{
    const CReplyFixture &fixture = GetParam();
    ASSERT_EQ(fixture.problem, "");
    testing::internal::CaptureStdout();
    k_handlers.at(fixture.word)(fixture.reply);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), fixture.printed.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EngineServiceReplies,
                         ::testing::ValuesIn(testsupport::replyFixtures({"getenginestatus"})),
                         testsupport::replyFixtureName);

} // namespace
