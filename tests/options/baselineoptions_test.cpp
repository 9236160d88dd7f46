/*
 * Checks how CBaseLinesOption turns leading words into a baselines fragment and which words it
 * leaves. The table test hands its rows to the shared runner, which builds a fresh option for each
 * row, parses the words, compares the outcome and then calls the lambda with that same option. The
 * second test asks an option that has never parsed.
 */
#include <gtest/gtest.h>

#include "fragmentrows.h"
#include "options/baselineoptions.h"

using namespace TarvoBinary;
using optiontest::CFragmentRow;
using optiontest::runFragmentRows;

namespace {

TEST(BaseLinesOption, LocationsAndTheirNode)
{
    runFragmentRows<CBaseLinesOption>(
        [] { return new CBaseLinesOption; },
        {
            {"nothing", "inventory", {}, 0, "", "<baselines/>", {}},
            {"option word first", "stage", {"--nodes", "x"}, 0, "", "<baselines/>", {"--nodes", "x"}},
            {"two locations", "stage", {"/opt/base1", "/opt/base2", "--x"}, 0, "",
             "<baselines><baseline><uri>/opt/base1</uri></baseline><baseline><uri>/opt/base2</uri></baseline>"
             "</baselines>",
             {"--x"}},
            {"node pair applies before and after", "stage", {"/opt/base1", "node=10.0.0.5", "/opt/base2"}, 0, "",
             "<baselines><baseline><uri>/opt/base1</uri><node>10.0.0.5</node></baseline>"
             "<baseline><uri>/opt/base2</uri><node>10.0.0.5</node></baseline></baselines>",
             {}},
            {"last node pair wins", "stage", {"/opt/base1", "NODE=a", "node=b"}, 0, "",
             "<baselines><baseline><uri>/opt/base1</uri><node>b</node></baseline></baselines>", {}},
            {"node pair alone", "stage", {"node=10.0.0.5"}, 0, "", "<baselines/>", {}},
            {"other pair consumed", "stage", {"/opt/base1", "type=x"}, 0, "",
             "<baselines><baseline><uri>/opt/base1</uri></baseline></baselines>", {}},
            {"pair without value", "stage", {"node="}, 50, "Error: Parsing error at \"node=\".", "", {}},
            {"word taken as written", "stage", {" odd name "}, 0, "",
             "<baselines><baseline><uri> odd name </uri></baseline></baselines>", {}},
        },
        [](const CFragmentRow &row, CBaseLinesOption &option) {
            const bool none = row.words.isEmpty() || row.words.first().startsWith(QLatin1Char('-'));
            EXPECT_EQ(option.hasBaselines(), !none);
        });
}

// True is the starting state, before any parse has run.
TEST(BaseLinesOption, FreshOptionHasBaselines)
{
    CBaseLinesOption option;
    EXPECT_TRUE(option.hasBaselines());
}

}  // namespace
