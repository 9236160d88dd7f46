/*
 * Checks that a port counts as listed only where its whole number stands in the listing, so 80 and
 * 808 are not found in 8080.
 */
#include <gtest/gtest.h>

#include "runtime/global.h"

using TarvoBinary::CGlobal;

namespace {

// The Unix socket line holds 443 only inside a path, followed by an x.
const QByteArray k_listing =
    "tcp        0      0 0.0.0.0:8080            0.0.0.0:*               LISTEN     \n"
    "tcp6       0      0 :::63002                :::*                    LISTEN     \n"
    "unix  2      [ ACC ]     STREAM     LISTENING     17617    /run/sock.443x";

TEST(PortListing, PortMustEndAtAWordBoundary)
{
    const struct
    {
        int port;
        bool listed;
    } rows[] = {{8080, true}, {80, false}, {808, false}, {63002, true}, {6300, false}, {443, false}, {22, false}};
    for (const auto &row : rows)
        EXPECT_EQ(CGlobal::isPortListed(k_listing, row.port), row.listed) << row.port;
    EXPECT_FALSE(CGlobal::isPortListed(QByteArray(), 8080));
}

} // namespace
