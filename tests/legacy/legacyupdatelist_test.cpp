// The installed components step against the stand-in: what it logs of each node's list.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "../engine/enginetestbed.h"
#include "../runtime/runtimetestsupport.h"
#include "legacy/legacycommandoptions.h"
#include "runtime/global.h"
#include "support/consolecapture.h"
#include "legacystandin.h"

using namespace TarvoBinary;
using enginetest::CEngineTestBed;
using enginetest::route;

// Each node's list is logged as its XML text; a list nested 1,900 deep would be written back
// as millions of characters of indentation alone, and the log names it in its place.
TEST(LegacyUpdateListStep, EachNodesListLoggedOrNamedTooLarge)
{
    const QString deep = QStringLiteral("<d>").repeated(1900) + QStringLiteral("</d>").repeated(1900);
    const QString status = QStringLiteral(
        "<japi><jcode>0</jcode><command_status>0</command_status><nodes>"
        "<node><ip>h1</ip><jcode>0</jcode><components>%1</components></node>"
        "<node><ip>h2</ip><jcode>0</jcode><components><component><component_name>a.zip</component_name></component>"
        "</components></node></nodes></japi>").arg(deep);
    const QJsonArray routes = {
        route("POST", "/Session/s1/complex/getupdatelist",
              QJsonArray{QJsonObject{{"body", "<japi><jcode>0</jcode><complex_id>u1</complex_id></japi>"}}}),
        route("GET", "/Session/s1/complex/u1/getstatus", QJsonArray{QJsonObject{{"body", status}}}),
    };
    legacytest::CClientDirs dirs;
    CEngineTestBed bed;
    ASSERT_TRUE(bed.startStandin(QJsonObject{{"login", QJsonObject{{"session_id", "s1"}}}, {"routes", routes}}));
    legacytest::CExchangeSeams polls(legacytest::engineUp);
    CLegacyCommandOptions executor;
    ASSERT_TRUE(legacytest::loggedIn(bed, executor));
    runtimetest::ProgramLog log;
    bool done = false;
    const QString out = testsupport::captured([&] { done = executor.getUpdateList(); });
    EXPECT_TRUE(done);
    EXPECT_EQ(out.toStdString(), "");
    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral("Node - h1 : The installed components list is too large to log.\n")))
        << text.right(2000).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\n    <d>")));
    const QString plain = text.section(QStringLiteral("Node - h2 : Installed components:\n"), 1);
    EXPECT_TRUE(plain.section(QStringLiteral("</components>"), 0, 0).contains(QStringLiteral("<component_name>a.zip</component_name>")))
        << text.right(2000).toStdString();
}
