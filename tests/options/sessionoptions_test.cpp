/*
 * Tests how key=value words become the session fragment, and that the plain session option takes
 * no word and builds nothing. Reading stops at a word without an equals sign, and a failure
 * anywhere in the run leaves the earlier fragment as it was. Words that touch download settings
 * have their own failure code, and the texts must not show a secret value.
 */
#include <gtest/gtest.h>

#include "fragmentrows.h"
#include "options/sessionoptions.h"

using namespace TarvoBinary;
using optiontest::runFragmentRows;

namespace {

const char *kRefused =
    "Error: invalid parameters or commands provided";

}  // namespace

// Empty pieces are ignored and exactly two must remain: a==b counts as a and b, while a= leaves
// one piece and a=b=c three, so both fail with 50.
TEST(SessionKeyMapOption, WordsToFragment)
{
    // The key becomes an element name, which is why --x, lang__attr and a><b are refused although
    // they split correctly. A failing word is consumed with those before it, so a=1, b=2, c=, d=4
    // leaves d=4.
    runFragmentRows<CSessionKeyMapOption>(
        [] { return new CSessionKeyMapOption; },
        {
            {"one attribute", "setattributes", {"timeout=30"}, 0, "", "<japi><timeout>30</timeout></japi>", {}},
            {"case makes two members", "setattributes", {"a=1", "A=2"}, 0, "", "<japi><a>1</a><A>2</A></japi>", {}},
            {"later value wins", "setattributes", {"a=1", "a=2"}, 0, "", "<japi><a>2</a></japi>", {}},
            {"doubled separator read as one", "setattributes", {"a==b"}, 0, "", "<japi><a>b</a></japi>", {}},
            {"value keeps its case", "setattributes", {"mode=Console"}, 0, "", "<japi><mode>Console</mode></japi>",
             {}},
            {"word without = ends the option", "setattributes", {"a=1", "next", "b=2"}, 0, "",
             "<japi><a>1</a></japi>", {"next", "b=2"}},
            {"no attribute word at all", "setattributes", {"next"}, 0, "", "<japi/>", {"next"}},
            {"proxy port is passed on", "setattributes", {"proxy_port=8080"}, 0, "",
             "<japi><proxy_port>8080</proxy_port></japi>", {}},
            {"nothing after the option", "setattributes", {}, 23, "Error: session option is empty.", "", {}},
            {"option word after the option", "setattributes", {"--nodes"}, 23, "Error: session option is empty.", "",
             {"--nodes"}},
            {"three pieces", "setattributes", {"a=1", "a=b=c"}, 50, "Error: Parsing error at \"a=b=c\".", "", {}},
            {"no value", "setattributes", {"a="}, 50, "Error: Parsing error at \"a=\".", "", {}},
            {"no key", "setattributes", {"=b"}, 50, "Error: Parsing error at \"=b\".", "", {}},
            {"dash-led key refused", "setattributes", {"a=1", "--x=1"}, 50, "Error: Parsing error at \"--x=1\".", "",
             {}},
            {"attribute key refused", "setattributes", {"lang__attr=en"}, 50,
             "Error: Parsing error at \"lang__attr=en\".", "", {}},
            {"markup in key refused", "setattributes", {"a><b=1"}, 50, "Error: Parsing error at \"a><b=1\".", "",
             {}},
            {"secret not quoted", "setattributes", {"my_password=a=b"}, 50,
             "Error: Parsing error at \"my_password=********\".", "", {}},
            {"middle failure consumes the words before", "setattributes", {"a=1", "b=2", "c=", "d=4"}, 50,
             "Error: Parsing error at \"c=\".", "", {"d=4"}},
        });
}

// Matching ignores case and covers the whole word: note=proxy_url is refused for its value and
// use_proxy_script=1 for part of its key. proxy_port=8080 passes in the table above, so the start
// proxy_ alone is not enough.
TEST(SessionKeyMapOption, DownloadSettingsRefusedOnEitherSide)
{
    for (const char *word : {"Proxy_URL=x", "note=proxy_url", "use_proxy_script=1", "proxy_ftp_port=21",
                             "proxy_script=s", "proxy_username=u", "proxy_password=p",
                             "orvanesc-entitlement-token=t", "PROXY_PASSWORD=x"}) {
        SCOPED_TRACE(word);
        CSessionKeyMapOption option;
        CSessionSettings settings;
        const auto result = optiontest::parseWords(option, {QString::fromUtf8(word)}, settings);
        EXPECT_EQ(result.code, 238);
        EXPECT_TRUE(result.message.startsWith(QString::fromUtf8(kRefused)));
        // proxy_password=p and note=proxy_url would both put =p into the text if the word were
        // quoted.
        EXPECT_FALSE(result.message.contains(QLatin1String("=p")));
        EXPECT_TRUE(result.value.isNull());
    }
}

TEST(SessionKeyMapOption, FailureKeepsTheEarlierFragment)
{
    CSessionKeyMapOption option;
    CSessionSettings settings;
    optiontest::parseWords(option, {"a=1"}, settings);
    // b=2 is read before c=d=e fails, yet it must not reach the fragment. parseWords fetches the
    // value after catching the exception, so this is the state the option was left in.
    const auto failed = optiontest::parseWords(option, {"b=2", "c=d=e"}, settings);
    EXPECT_EQ(failed.code, 50);
    EXPECT_EQ(optiontest::fragmentXml(failed.value), optiontest::canonicalXml("<japi><a>1</a></japi>"));
    EXPECT_EQ(option.displayName(), QStringLiteral("Session Key Map Option"));
    EXPECT_EQ(option.names(), QStringList{"session"});
}

// Null means no fragment at all, whereas the key map option gives an empty japi element when no
// attribute word follows.
TEST(SessionOption, TakesNothingBuildsNothing)
{
    runFragmentRows<CSessionOption>([] { return new CSessionOption; },
                                    {
                                        {"word stays", "getattributes", {"other"}, 0, "", "null", {"other"}},
                                        {"no words", "getattributes", {}, 0, "", "null", {}},
                                    });
    EXPECT_EQ(CSessionOption().displayName(), QStringLiteral("Session Option"));
}
