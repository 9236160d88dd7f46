#include "datamodel/budget.h"
#include "datamodel/limits.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Lowers the bound, then fails an assertion, which returns from here at once.
void lowerAndFail(qint64 value)
{
    const TarvoLimits::CLimitOverride lowered(TarvoLimits::g_replyBytes, value);
    ASSERT_EQ(TarvoLimits::g_replyBytes.value(), value + 1) << "(expected to fail)";
}

} // namespace

// A lowered bound is put back when its scope ends, however it ends, and overrides of one
// bound put back in turn what each found.
TEST(LimitOverride, PutsBackWhatWasInForce)
{
    ASSERT_EQ(TarvoLimits::g_replyBytes.value(), TarvoLimits::k_replyBytes);
    {
        const TarvoLimits::CLimitOverride outer(TarvoLimits::g_replyBytes, 100);
        {
            const TarvoLimits::CLimitOverride inner(TarvoLimits::g_replyBytes, 10);
            EXPECT_EQ(TarvoLimits::g_replyBytes.value(), 10);
        }
        EXPECT_EQ(TarvoLimits::g_replyBytes.value(), 100);
    }
    EXPECT_EQ(TarvoLimits::g_replyBytes.value(), TarvoLimits::k_replyBytes);
}

TEST(LimitOverride, AFailedAssertionLeavesNoBoundChanged)
{
    EXPECT_FATAL_FAILURE(lowerAndFail(10), "expected to fail");
    EXPECT_EQ(TarvoLimits::g_replyBytes.value(), TarvoLimits::k_replyBytes);
}

// Once a total does not fit, nothing does any more, also a smaller one: what was growing is
// dropped whole, never cut at a later piece that happens to fit.
TEST(Budget, NothingFitsOnceOneTotalDidNot)
{
    const struct {
        const char *name;
        qint64 bound;
        std::initializer_list<qint64> charges;
        bool fits;
        qint64 left;
    } rows[] = {
        {"nothing charged", 10, {}, true, 10},
        {"up to the bound", 10, {4, 6}, true, 0},
        {"one past it", 10, {4, 7}, false, 0},
        {"a small charge after one past it", 10, {11, 0}, false, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TarvoLimits::CBudget budget(row.bound);
        for (const qint64 charge : row.charges)
            budget.charge(charge);
        EXPECT_EQ(budget.fits(), row.fits);
        EXPECT_EQ(budget.left(), row.left);
    }

    TarvoLimits::CBudget totals(10);
    EXPECT_TRUE(totals.allows(10));
    EXPECT_FALSE(totals.allows(11));
    EXPECT_FALSE(totals.allows(1));
}
