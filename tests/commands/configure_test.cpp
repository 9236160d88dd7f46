// configure: its reader on single and repeated elements, the printer against the shared
// reply files (parameters in name order, secrets masked) and no exit status of its own.

#include <gtest/gtest.h>

#include "commands/replyfixtures.h"

#include "commands/configurecmd.h"
#include "runtime/global.h"

using namespace TarvoBinary;
using testsupport::CReplyFixture;

namespace {

// Wraps the fragment in the <japi> root and sends it through handleResponse, the same entry a real
// reply takes. The command is new on each call, so no baselines carry over between rows.
QList<CBaselineConfigRecord> readBaselines(const QString &baselinesXml)
{
    CConfigureCmd command;
    command.handleResponse((QStringLiteral("<japi>") + baselinesXml + QStringLiteral("</japi>")).toUtf8());
    return command.m_configurations;
}

// The table checks counts and the two has-flags. The part after the loop checks values, which
// counts cannot show.
TEST(ConfigureReader, SingleAndRepeatedElementsAlike)
{
    const QString one = QStringLiteral(
        "<component><component_id>c1</component_id><parameters><parameter name=\"a\" value=\"1\"/></parameters>"
        "</component>");
    struct Row {
        const char *name;
        QString xml;
        int baselines;
        int components; // of the first baseline
        bool hasComponents;
        int parameters; // of its first component, -1 without one
    };
    // The expected counts follow the first baseline. In the repeated row it holds the component
    // twice, giving 2 components, while the second baseline has just a name and still counts,
    // giving 2 baselines. A bare <baseline/> is not counted, so that row expects 1.
    const Row rows[] = {
        {"no baselines", QStringLiteral("<other/>"), 0, 0, false, -1},
        {"baselines without baseline", QStringLiteral("<baselines/>"), 0, 0, false, -1},
        {"one baseline, one component, one parameter",
         QStringLiteral("<baselines><baseline><components>") + one + QStringLiteral("</components></baseline></baselines>"),
         1, 1, true, 1},
        {"repeated baselines and components",
         QStringLiteral("<baselines><baseline><components>") + one + one
             + QStringLiteral("</components></baseline><baseline><baseline_name>b</baseline_name></baseline></baselines>"),
         2, 2, true, 1},
        {"an empty baseline element holds no tree and adds nothing",
         QStringLiteral("<baselines><baseline><components>") + one
             + QStringLiteral("</components></baseline><baseline/></baselines>"),
         1, 1, true, 1},
        {"a name given twice keeps one entry",
         QStringLiteral("<baselines><baseline><components><component><parameters><parameter name=\"a\" value=\"1\"/>"
                        "<parameter name=\"a\" value=\"2\"/></parameters></component></components></baseline></baselines>"),
         1, 1, true, 1},
        {"components without component", QStringLiteral("<baselines><baseline><components/></baseline></baselines>"), 1,
         0, false, -1},
        {"parameters without parameter",
         QStringLiteral("<baselines><baseline><components><component><parameters/></component></components>"
                        "</baseline></baselines>"),
         1, 1, true, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<CBaselineConfigRecord> read = readBaselines(row.xml);
        ASSERT_EQ(read.size(), row.baselines);
        // Rows that expect no baselines end here, because read[0] would be out of range.
        if (read.isEmpty())
            continue;
        EXPECT_EQ(read[0].hasComponents, row.hasComponents);
        ASSERT_EQ(read[0].components.size(), row.components);
        // -1 marks a first baseline without components, so components[0] must not be touched.
        if (row.parameters < 0)
            continue;
        EXPECT_EQ(read[0].components[0].parameters.size(), row.parameters);
        // An empty <parameters/> gives size 0 and leaves hasParameters false, just as
        // <components/> leaves hasComponents false.
        EXPECT_EQ(read[0].components[0].hasParameters, row.parameters > 0);
    }
    // The size check above passes whichever of two equal names survives. This reply shows that the
    // later value replaces the earlier one: "1" is read first, then "2" is kept.
    const QList<CBaselineConfigRecord> twice = readBaselines(
        QStringLiteral("<baselines><baseline><components><component><component_file_name>f.exe</component_file_name>"
                       "<component_id>c1</component_id><parameters><parameter name=\"a\" value=\"1\"/>"
                       "<parameter name=\"a\" value=\"2\"/></parameters></component></components></baseline></baselines>"));
    EXPECT_EQ(twice[0].components[0].parameters.value(QStringLiteral("a")), QStringLiteral("2"));
    EXPECT_EQ(twice[0].components[0].fileName, QStringLiteral("f.exe"));
    // The reply carries no state element, so this is the state the reader gives such a component.
    EXPECT_EQ(twice[0].components[0].configurationState, QStringLiteral("Configurable"));
}

TEST(ConfigureReader, UnreadableReplyAddsNothingAndThePrinterStillRuns)
{
    CConfigureCmd command;
    testing::internal::CaptureStdout();
    // The elements are never closed, so the text is not well-formed XML and nothing may be added
    // from it.
    command.handleResponse(QByteArray("<japi><baselines><baseline>"));
    command.printResult();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(command.m_configurations.isEmpty());
    EXPECT_NE(printed.find("Available baselines:    0\n"), std::string::npos) << printed;
}

class ConfigureReplies : public ::testing::TestWithParam<CReplyFixture>
{
};

// Compares the whole captured output, so line order and spacing count as well.
TEST_P(ConfigureReplies, PrintsTheFixtureLines)
{
    const CReplyFixture &fixture = GetParam();
    // A fixture with a recorded problem stops here, before the global code is changed and would
    // need restoring.
    ASSERT_EQ(fixture.problem, "");
    const int savedCode = CGlobal::g_consoleReturnCode;
    // 3 is a marker: if the handler or the printer wrote an exit status such as 0, the check below
    // would show it.
    CGlobal::g_consoleReturnCode = 3;
    CConfigureCmd command;
    testing::internal::CaptureStdout();
    command.handleResponse(fixture.reply);
    command.printResult();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), fixture.printed.toStdString());
    EXPECT_EQ(CGlobal::g_consoleReturnCode, 3);
    CGlobal::g_consoleReturnCode = savedCode;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ConfigureReplies, ::testing::ValuesIn(testsupport::replyFixtures({"configure"})),
                         testsupport::replyFixtureName);

} // namespace
