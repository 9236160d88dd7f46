#include "messages/textfill.h"

#include "messages/tarvostrings.h"
#include "support/namedrow.h"

#include <gtest/gtest.h>

namespace {

struct FillCase
{
    const char *name;
    const char *text;
    QStringList values;
    const char *expected;
};

using testsupport::operator<<;

class FillPlaceholdersTest : public testing::TestWithParam<FillCase>
{
};

TEST_P(FillPlaceholdersTest, Fills)
{
    const FillCase &c = GetParam();
    EXPECT_EQ(fillPlaceholders(QString::fromLatin1(c.text), c.values), QString::fromLatin1(c.expected));
}

const FillCase s_cases[] = {
    // Values are never scanned again, unlike chained arg calls.
    {"ValuesHoldingMarkers", "node %1 port %2", {"a%2b", "%1"}, "node a%2b port %1"},
    {"RepeatedMarker", "tarvo %1 --help for %1", {"deploy"}, "tarvo deploy --help for deploy"},
    {"MissingValueKeepsMarker", "%1, %2 and %3", {"x"}, "x, %2 and %3"},
    {"SurplusValuesIgnored", "only %1", {"a", "b"}, "only a"},
    {"NoValues", "left %1", {}, "left %1"},
    {"NoMarkers", "100% sure", {"a"}, "100% sure"},
    {"TwoDigitMarkers", "%1 %2 %10 %20", {"a", "b", "c", "d"}, "a b c d"},
    {"TwoDigitMarkersLeftWithoutValues", "%1 %2 %10 %20", {"a", "b"}, "a b %10 %20"},
    // Successive arg calls fill the lowest marker left, whatever its number.
    {"GapTakesNextValue", "%1 then %3", {"a", "b"}, "a then b"},
    {"LocaleMarker", "%L1 and %1", {"v"}, "v and v"},
    {"PercentBeforeMarker", "%%1 %", {"v"}, "%v %"},
    {"MarkerAtEnd", "end %", {"v"}, "end %"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FillPlaceholdersTest, testing::ValuesIn(s_cases),
                         [](const testing::TestParamInfo<FillCase> &info) { return info.param.name; });

// With plain values the result is what successive arg calls give, over every marker of
// the widest template (information 74, %1 to %20).
TEST(FillPlaceholdersAgreementTest, MatchesSuccessiveArgOnPlainValues)
{
    const TarvoBinary::CTARVOStrings strings;
    const QString text = strings.getInfo(TarvoBinary::INFO_74);
    QStringList values;
    QString chained = text;
    for (int i = 1; i <= 20; ++i) {
        values << QStringLiteral("value-%1").arg(QChar('a' + i));
        chained = chained.arg(values.last());
    }
    EXPECT_EQ(fillPlaceholders(text, values), chained);
    EXPECT_FALSE(fillPlaceholders(text, values).contains(QLatin1Char('%')));
}

} // namespace
