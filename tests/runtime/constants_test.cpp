/*
 * Checks the shared option prefixes, one dash and two dashes, against literal text.
 */
#include <gtest/gtest.h>

#include "runtime/constants.h"

TEST(SharedConstants, OptionPrefixes)
{
    EXPECT_EQ(g_dashPrefix, QStringLiteral("-"));
    EXPECT_EQ(g_doubleDashPrefix, QStringLiteral("--"));
    EXPECT_TRUE(QStringLiteral("---x").startsWith(g_doubleDashPrefix));
}
