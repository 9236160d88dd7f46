/*
 * Checks the two options that take value words followed by an optional details switch, one for
 * nodes and one for baselines. Table rows run through the shared runner and cover how words are
 * sorted into element kinds, which words are consumed and which errors appear. Further tests call
 * the options directly to show that values pile up over several parses and that empty lists are
 * still present in a built request.
 */
#include <gtest/gtest.h>

#include "fragmentrows.h"
#include "options/detailsoptions.h"

using namespace TarvoBinary;
using optiontest::CFragmentRow;
using optiontest::runFragmentRows;

namespace {

// A word matches if it has no leading dash, or if it reads "details" in any case once its dashes
// are removed, wherever they stand: "--de-tails" matches. A lone "-" leaves nothing to compare and
// does not match, although the empty word does.
TEST(DetailsOption, MatchesValueWordsAndDetailsWithAnyDashes)
{
    struct CRow {
        const char *name;
        QString word;
        bool matches;
    };
    const CRow rows[] = {
        {"value word", "10.0.0.5", true},
        {"bare details is a value word", "details", true},
        {"empty word", "", true},
        {"two dashes", "--details", true},
        {"one dash, upper case", "-DETAILS", true},
        {"three dashes", "---details", true},
        {"dash inside", "--de-tails", true},
        {"other option", "--nodes", false},
        {"dash alone", "-", false},
        {"details with more", "--detailsx", false},
    };
    CNodeDetailsOption option;
    for (const CRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(option.matches(row.word), row.matches);
        // Asked again after each word, so the answer is shown not to depend on what was matched
        // before.
        EXPECT_EQ(option.prefixKind(), 2);
    }
}

// Each value gets an element by its form: ip, ipv6 or domain_name. A "node=" pair that cannot be
// used stays in the list with error 50, while a value refused with 212 or 106 is consumed. After
// the values, repeated details words are dropped, and the next foreign option is left.
TEST(NodeDetailsOption, ValuesSwitchAndFragment)
{
    runFragmentRows<CNodeDetailsOption>(
        [] { return new CNodeDetailsOption; },
        {
            {"values then details", "getnodes", {"10.0.0.5", "10.0.0.6", "--details"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip></node><node><ip>10.0.0.6</ip></node></nodes>", {}},
            {"details word removed by the command first", "getnodes", {"10.0.0.5"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip></node></nodes>", {}},
            {"three kinds in order", "getnodes", {"10.0.0.1", "fe80::1", "host.example"}, 0, "",
             "<nodes><node><ip>10.0.0.1</ip></node><node><ipv6>fe80::1</ipv6></node>"
             "<node><domain_name>host.example</domain_name></node></nodes>",
             {}},
            {"node= pair", "getnodes", {"node=10.0.0.5"}, 0, "", "<nodes><node><ip>10.0.0.5</ip></node></nodes>", {}},
            {"nothing", "getnodes", {}, 120, "Error: No IP (IPv4/IPv6) or host name provided.", "", {}},
            {"details alone", "getnodes", {"--details"}, 120, "Error: No IP (IPv4/IPv6) or host name provided.", "",
             {"--details"}},
            {"node= without value", "getnodes", {"node="}, 50, "Error: Parsing error at \"node=\".", "", {"node="}},
            {"node= with a dash-led value", "getnodes", {"node=-x"}, 50, "Error: Parsing error at \"node=-x\".", "",
             {"node=-x"}},
            {"other option stays", "getnodes", {"10.0.0.5", "--foo"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip></node></nodes>", {"--foo"}},
            {"second details word dropped", "getnodes", {"10.0.0.5", "--details", "--details", "--foo"}, 0, "",
             "<nodes><node><ip>10.0.0.5</ip></node></nodes>", {"--foo"}},
            {"underscore", "getnodes", {"a_b"}, 212, "Error: Invalid IP(IPv4/IPv6) or host name provided (a_b).", "",
             {}},
            {"slash", "getnodes", {"a/b"}, 212, "Error: Invalid IP(IPv4/IPv6) or host name provided (a/b).", "", {}},
            {"dotted digits no address", "getnodes", {"10.0.0.300"}, 106,
             "Error: 10.0.0.300 is an invalid ipv4 address.", "", {}},
        },
        [](const CFragmentRow &row, CNodeDetailsOption &option) {
            // The switch counts only after a value. With "--details" as the first word the parse
            // fails with 120 and the flag must stay false. An empty list is covered as well:
            // contains() is false, so first() is not reached. The literal is case-sensitive, so
            // rows for this lambda must spell the switch exactly this way.
            const bool asked = QStringList(row.words).contains(QStringLiteral("--details"))
                               && row.words.first() != QLatin1String("--details");
            EXPECT_EQ(option.m_detailsRequested, asked);
        });
}

// Addresses and the bare name "base1" become node entries, while "/opt/base1" becomes a uri. Here
// a leading details word means no value was given, so error 121 leaves the whole list untouched.
TEST(BaselineDetailsOption, AddressesNameNodesTheRestAreLocations)
{
    runFragmentRows<CBaselineDetailsOption>(
        [] { return new CBaselineDetailsOption; },
        {
            {"details after a name", "getbaselines", {"base1", "--DETAILS"}, 0, "",
             "<baselines><nodes><node>base1</node></nodes></baselines>", {}},
            {"path and address", "getbaselines", {"/opt/base1", "10.0.0.5"}, 0, "",
             "<baselines><baseline><uri>/opt/base1</uri></baseline><nodes><node>10.0.0.5</node></nodes></baselines>",
             {}},
            {"details word first: no value", "getbaselines", {"--details", "base1"}, 121,
             "Error: No baseline provided.", "", {"--details", "base1"}},
            {"dotted digits no address", "getbaselines", {"10.0.0.300"}, 106,
             "Error: 10.0.0.300 is an invalid ipv4 address.", "", {}},
        });
}

// Values of every parse are kept and the fragment is built from all of them.
TEST(DetailsOption, ValuesAccumulateAcrossParses)
{
    // One option is used for both parses without a reset, so the second must add to the first.
    CNodeDetailsOption option;
    CSessionSettings settings;
    QStringList first{"10.0.0.5"}, second{"10.0.0.6", "--details"};
    option.parse(first, settings);
    option.parse(second, settings);
    EXPECT_EQ(option.m_values, QStringList({"10.0.0.5", "10.0.0.6"}));
    EXPECT_TRUE(option.m_detailsRequested);
    EXPECT_EQ(optiontest::fragmentXml(option.value()),
              optiontest::canonicalXml("<nodes><node><ip>10.0.0.5</ip></node><node><ip>10.0.0.6</ip></node></nodes>"));
}

TEST(DetailsOption, EmptyValueListsStillGoOut)
{
    CNodeDetailsOption nodes;
    // No parse comes before this call, so the request is built from an empty value list.
    nodes.buildRequest();
    bool found = false;
    // The list is empty whether the key is absent or holds nothing; only the found flag tells the
    // two apart.
    EXPECT_TRUE(nodes.value()->getIntentList(QStringLiteral("node"), found).isEmpty());
    EXPECT_TRUE(found);

    CBaselineDetailsOption baselines;
    baselines.buildRequest();
    for (const char *key : {"baseline", "nodes"}) {
        // Cleared for each key, so a hit on "baseline" cannot pass for one on "nodes".
        found = false;
        EXPECT_TRUE(baselines.value()->getIntentList(QString::fromLatin1(key), found).isEmpty());
        EXPECT_TRUE(found) << key;
    }
}

}  // namespace
