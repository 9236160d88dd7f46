/*
 * Checks the addresses built from a session's settings as plain text, with no connection made. A
 * helper fills the settings, the first test sends a table of hosts and session ids through one
 * path, and the second calls the other builders with fixed values. Expected addresses are spelled
 * out in full, so a change in how parts are joined or escaped shows as a difference in text.
 */
#include <gtest/gtest.h>

#include "engine/engineaddress.h"
#include "runtime/sessionsettings.h"

using TarvoBinary::CEngineAddress;

namespace {

// Sets what the expected addresses depend on; the port is fixed so that the tables can spell it
// out.
CSessionSettings settingsFor(const QString &host, const QString &sessionId)
{
    CSessionSettings settings;
    settings.host = host;
    settings.sslPort = QStringLiteral("63002");
    settings.sessionId = sessionId;
    return settings;
}

// Ordinary hosts and ids give exactly the joined text; outside texts that would change
// the address are encoded; an IPv6 literal is bracketed once.
TEST(EngineAddress, SessionAddressesKeepOrdinaryBytesAndEncodeTheRest)
{
    // An id is taken as raw text, not as something already encoded: the % of "a%2F b" becomes %25
    // and the blank %20, which gives a%252F%20b. A slash becomes %2F, so the id with dots in it
    // stays one path segment.
    const struct {
        const char *name;
        const char *host;
        const char *id;
        const char *expected;
    } rows[] = {
        {"plain", "localhost", "abc", "https://localhost:63002/session/abc/getstatus"},
        {"uuid id", "127.0.0.1", "7f3a9c2e1b4d4e6f8a0b1c2d3e4f5a6b",
         "https://127.0.0.1:63002/session/7f3a9c2e1b4d4e6f8a0b1c2d3e4f5a6b/getstatus"},
        {"host name", "engine-01.lab.local", "A-b_c.d~e", "https://engine-01.lab.local:63002/session/A-b_c.d~e/getstatus"},
        {"slash in id", "localhost", "x/../../Session/create", "https://localhost:63002/session/x%2F..%2F..%2FSession%2Fcreate/getstatus"},
        {"query in id", "localhost", "x?y=1", "https://localhost:63002/session/x%3Fy=1/getstatus"},
        {"fragment in id", "localhost", "x#y", "https://localhost:63002/session/x%23y/getstatus"},
        {"percent and blank", "localhost", "a%2F b", "https://localhost:63002/session/a%252F%20b/getstatus"},
        {"empty id", "localhost", "", "https://localhost:63002/session//getstatus"},
        {"ipv6", "::1", "abc", "https://[::1]:63002/session/abc/getstatus"},
        {"ipv6 full", "fe80::1:2", "abc", "https://[fe80::1:2]:63002/session/abc/getstatus"},
        {"ipv6 bracketed", "[::1]", "abc", "https://[::1]:63002/session/abc/getstatus"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const CSessionSettings settings = settingsFor(QLatin1String(row.host), QString::fromUtf8(row.id));
        EXPECT_EQ(CEngineAddress::sessionUrl(settings, QStringLiteral("/getstatus")), QLatin1String(row.expected));
    }
}

TEST(EngineAddress, FixedPathsPrefixesAndQueryValues)
{
    const CSessionSettings settings = settingsFor(QStringLiteral("localhost"), QStringLiteral("abc"));
    EXPECT_EQ(CEngineAddress::engineUrl(settings, QStringLiteral("/Session/create")),
              QStringLiteral("https://localhost:63002/Session/create"));
    // The slash belongs to the name here and is encoded, while the slashes of the paths given to
    // the other builders stay.
    EXPECT_EQ(CEngineAddress::complexUrl(settings, QStringLiteral("task/7")),
              QStringLiteral("https://localhost:63002/session/abc/Complex/task%2F7"));
    // The third argument takes the place of the default prefix /session/.
    EXPECT_EQ(CEngineAddress::sessionUrl(settings, QStringLiteral("/shutdown"), QStringLiteral("/Session/")),
              QStringLiteral("https://localhost:63002/Session/abc/shutdown"));
    EXPECT_EQ(CEngineAddress::origin(QStringLiteral("::1"), QStringLiteral("63001"), QStringLiteral("http")),
              QStringLiteral("http://[::1]:63001"));
    EXPECT_EQ(CEngineAddress::queryValue(QStringLiteral("abc-1")), QStringLiteral("abc-1"));
    // In a query value = is encoded too, though an id keeps it: here it could be read as a
    // separator.
    EXPECT_EQ(CEngineAddress::queryValue(QStringLiteral("a&mode=x#y+z")), QStringLiteral("a%26mode%3Dx%23y%2Bz"));
}

} // namespace
