/*
 * Checks two options that read leading words into lists: baseline locations with free key=value
 * attributes, and group names. Most cases are table rows that the shared runner parses on a fresh
 * option each. Appending needs state from an earlier parse, so that test keeps one option and
 * parses twice.
 */
#include <gtest/gtest.h>

#include "fragmentrows.h"
#include "options/keymapbaselineoptions.h"

using namespace TarvoBinary;
using optiontest::runFragmentRows;

// A pair belongs to the location before it, so "a=b" in first place fails with 50. The key becomes
// the element name as written, and a repeated key overwrites: "Note=a" then "Note=b" leaves one
// Note holding b.
TEST(BaseLinesKeyMapOption, LocationsWithAttributes)
{
    runFragmentRows<CBaseLinesKeyMapOption>(
        [] { return new CBaseLinesKeyMapOption; },
        {
            {"two locations, first with attribute", "", {"/opt/b1", "note=x", "/opt/b2", "--next"}, 0, "",
             "<baselines><baseline><uri>/opt/b1</uri><note>x</note></baseline>"
             "<baseline><uri>/opt/b2</uri></baseline></baselines>",
             {"--next"}},
            {"key case kept, later value wins", "", {"/b", "Note=a", "Note=b"}, 0, "",
             "<baselines><baseline><uri>/b</uri><Note>b</Note></baseline></baselines>", {}},
            {"attribute first", "", {"a=b"}, 50, "Error: Parsing error at \"a=b\".", "", {}},
            {"three pieces", "", {"/opt/b1", "x=1=2"}, 50, "Error: Parsing error at \"x=1=2\".", "", {}},
            {"dash-led key refused", "", {"/b", "-x=1"}, 50, "Error: Parsing error at \"-x=1\".", "", {}},
            {"attribute key refused", "", {"/b", "uri__attr=1"}, 50, "Error: Parsing error at \"uri__attr=1\".",
             "", {}},
            {"nothing", "", {}, 17, "Error: baselines option is empty.", "", {}},
            {"option word", "", {"--x"}, 17, "Error: baselines option is empty.", "", {"--x"}},
        });
    EXPECT_EQ(CBaseLinesKeyMapOption().displayName(), QStringLiteral("BaseLines Key Map Option"));
}

// The second result must hold both locations in order, since the option keeps what it has parsed.
TEST(BaseLinesKeyMapOption, SecondOccurrenceAppends)
{
    CBaseLinesKeyMapOption option;
    CSessionSettings settings;
    optiontest::parseWords(option, {"/a"}, settings);
    const auto result = optiontest::parseWords(option, {"/b"}, settings);
    EXPECT_EQ(optiontest::fragmentXml(result.value),
              optiontest::canonicalXml("<baselines><baseline><uri>/a</uri></baseline>"
                                       "<baseline><uri>/b</uri></baseline></baselines>"));
}

// An empty list is accepted here and gives an empty groups element, unlike the baselines option
// above, which answers 17.
TEST(GroupsOption, GroupNames)
{
    runFragmentRows<CGroupsOption>(
        [] { return new CGroupsOption; },
        {
            {"two names", "", {"g1", "g2", "--next"}, 0, "", "<groups><group>g1</group><group>g2</group></groups>",
             {"--next"}},
            {"nothing", "", {}, 0, "", "<groups/>", {}},
            {"option word", "", {"--next"}, 0, "", "<groups/>", {"--next"}},
        });
    EXPECT_EQ(CGroupsOption().displayName(), QStringLiteral("Groups Option"));
}
