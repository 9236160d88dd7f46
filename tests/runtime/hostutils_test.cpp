/*
 * Checks the host, session, text and HTTP phrase helpers of CGlobal, mostly by running tables of
 * inputs and expected results through one function. Expectations that depend on the machine, such
 * as interface addresses and user ids, are taken from Qt or the system at run time. Some cases
 * change process-wide state: the engine configuration pointer, environment variables and the run
 * mode. They put it back afterwards, since the other tests share the process.
 */
#include <gtest/gtest.h>

#include <QHostInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <unistd.h>

#include "runtime/global.h"
#include "runtime/sessionsettings.h"

using TarvoBinary::CGlobal;

namespace {

TEST(HostUtils, LocalHostNames)
{
    const struct {
        const char *host;
        bool local;
    } rows[] = {
        {"localhost", true},
        {"LOCALHOST", true},
        {"127.0.0.1", true},
        {"https://127.0.0.1", true},
        {"HTTPS://127.0.0.1", true},
        {"http://localhost", true},
        {"ftp://LocalHost", true},
        // The whole rest must be an address: no prefix match, one scheme only, no trimming.
        {"127.0.0.11", false},
        {"localhost:63002", false},
        {"http://https://127.0.0.1", false},
        {" localhost", false},
        {"", false},
        {"192.0.2.1", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CGlobal::isLocalHost(QString::fromLatin1(row.host)), row.local) << row.host;

    const QString hostName = QHostInfo::localHostName();
    // A machine that is itself named localhost would match the table's first row, so the check is
    // left out there.
    if (!hostName.isEmpty() && hostName != QLatin1String("localhost")) {
        EXPECT_FALSE(CGlobal::isLocalHost(hostName)) << "the machine's own name counts as remote";
    }
}

TEST(HostUtils, LocalAddressesOfInterfacesThatAreUp)
{
    const QStringList addresses = CGlobal::localAddresses();
    ASSERT_FALSE(addresses.isEmpty());
    EXPECT_EQ(addresses.last(), QStringLiteral("localhost"));
    EXPECT_TRUE(addresses.contains(QStringLiteral("127.0.0.1")));
    // IPv4 first (latest found in front), then IPv6.
    bool seenIpv6 = false;
    // The closing "localhost" entry is left out. It has no colon, so it would count as an IPv4
    // address after the IPv6 ones and fail the order check.
    for (int i = 0; i + 1 < addresses.size(); ++i) {
        const bool ipv6 = addresses.at(i).contains(QLatin1Char(':'));
        EXPECT_FALSE(seenIpv6 && !ipv6) << addresses.join(QLatin1Char(' ')).toStdString();
        seenIpv6 = seenIpv6 || ipv6;
    }
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const bool up = interface.flags().testFlag(QNetworkInterface::IsUp);
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QString text = entry.ip().toString();
            if (text == QLatin1String("127.0.0.1"))
                continue;
            // An address on an interface that is down is still local if the list holds it, for
            // instance because another interface that is up carries it too.
            EXPECT_EQ(CGlobal::isLocalHost(text), up || addresses.contains(text)) << text.toStdString();
        }
    }
    EXPECT_EQ(CGlobal::localAddresses(), addresses) << "filled once";
}

class EngineSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_config = new QSettings(m_dir.filePath(QStringLiteral("tarvo.ini")), QSettings::IniFormat);
        m_config->setValue(QStringLiteral("HTTP/port"), QStringLiteral("63001"));
        m_config->setValue(QStringLiteral("HTTP/ssl_port"), QStringLiteral("63002"));
        m_config->setValue(QStringLiteral("FTP/port"), QStringLiteral("disabled"));
        CGlobal::gp_engineConfig = m_config;
    }
    void TearDown() override
    {
        // The global pointer is cleared before the object goes, so that it does not dangle. The
        // deletion also comes before m_dir is destroyed, while the directory for the settings file
        // still exists.
        CGlobal::gp_engineConfig = nullptr;
        delete m_config;
    }
    QTemporaryDir m_dir;
    QSettings *m_config = nullptr;
};

TEST_F(EngineSettings, SameEngineOnlyForTheLocalHostWithTheSavedPortsAsText)
{
    // Each row after the first departs from the saved values in one field. The ports are compared
    // as text: "063001" is the same number as "63001" but does not match, and "Disabled" differs
    // from "disabled" by its case.
    const struct {
        const char *name;
        const char *host;
        const char *port;
        const char *sslPort;
        const char *ftpPort;
        bool same;
    } rows[] = {
        {"saved ports", "localhost", "63001", "63002", "disabled", true},
        {"remote host", "192.0.2.1", "63001", "63002", "disabled", false},
        {"other http port", "127.0.0.1", "63005", "63002", "disabled", false},
        {"other ssl port", "localhost", "63001", "63003", "disabled", false},
        {"ftp port case", "localhost", "63001", "63002", "Disabled", false},
        {"text, not numbers", "localhost", "063001", "63002", "disabled", false},
    };
    for (const auto &row : rows) {
        CSessionSettings settings;
        settings.host = QString::fromLatin1(row.host);
        settings.port = QString::fromLatin1(row.port);
        settings.sslPort = QString::fromLatin1(row.sslPort);
        settings.ftpPort = QString::fromLatin1(row.ftpPort);
        EXPECT_EQ(CGlobal::isSameEngineSettings(settings), row.same) << row.name;
    }
}

TEST_F(EngineSettings, MissingSavedPortsAreNotTheSameEngine)
{
    m_config->remove(QStringLiteral("HTTP/ssl_port"));
    EXPECT_FALSE(CGlobal::isSameEngineSettings(CSessionSettings()));
    // Put back so that the second half depends on the missing FTP port alone.
    m_config->setValue(QStringLiteral("HTTP/ssl_port"), QStringLiteral("63002"));
    m_config->remove(QStringLiteral("FTP/port"));
    CSessionSettings settings;
    // A missing key reads as empty text, so a plain comparison with this empty port would call the
    // two equal.
    settings.ftpPort.clear();
    EXPECT_FALSE(CGlobal::isSameEngineSettings(settings)) << "an empty saved FTP port never matches";
}

// Restores an environment variable when the scope ends, even if an assertion leaves the test
// early. Whether it was set is kept apart from its value, because qgetenv gives an empty array
// both for an unset variable and for an empty one. The name is not copied and must outlive the
// object.
class EnvironmentVariable
{
public:
    explicit EnvironmentVariable(const char *name) : m_name(name), m_had(qEnvironmentVariableIsSet(name)),
        m_value(qgetenv(name)) {}
    ~EnvironmentVariable()
    {
        if (m_had)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_value;
};

TEST(HostUtils, SessionIdFromTheEnvironment)
{
    EnvironmentVariable keep("TARVO_SESSION_ID");
    // The longer name catches a lookup that compares only the beginning of a variable's name.
    EnvironmentVariable keepLonger("TARVO_SESSION_IDX");

    qunsetenv("TARVO_SESSION_ID");
    qputenv("TARVO_SESSION_IDX", "not-this-one");
    QString id = QStringLiteral("kept");
    EXPECT_FALSE(CGlobal::getSessionIdFromEnv(id));
    EXPECT_EQ(id, QStringLiteral("kept"));

    // Set but empty counts as found and overwrites the caller's text, while an unset variable left
    // it alone.
    qputenv("TARVO_SESSION_ID", "");
    EXPECT_TRUE(CGlobal::getSessionIdFromEnv(id));
    EXPECT_EQ(id, QString());

    qputenv("TARVO_SESSION_ID", "ab=cd");
    EXPECT_TRUE(CGlobal::getSessionIdFromEnv(id));
    EXPECT_EQ(id, QStringLiteral("ab=cd"));
}

TEST(HostUtils, RootTestsFollowTheRealIds)
{
    EXPECT_EQ(CGlobal::isRootUser(), getuid() == 0);
    EXPECT_EQ(CGlobal::isRootGroup(), getgid() == 0);
}

TEST(TextUtils, TextAfterSeparator)
{
    // The text is cut at the first separator and the rest trimmed, so "key=a=b" gives "a=b".
    // Without a separator the whole text comes back, trimmed as well.
    const struct {
        const char *text;
        const char *separator;
        const char *after;
    } rows[] = {
        {"user= admin ", "=", "admin"},
        {"key=a=b", "=", "a=b"},
        {"  no separator ", "=", "no separator"},
        {"a::b", "::", "b"},
        {"abc", "::", "abc"},
        {"k=", "=", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CGlobal::textAfterSeparator(QString::fromLatin1(row.text), QString::fromLatin1(row.separator)),
                  QString::fromLatin1(row.after))
            << row.text;
}

TEST(TextUtils, EngineWarningsAreStripped)
{
    const QString w13 = CGlobal::g_strings.getWarning(TarvoBinary::WARN_13);
    const QString w14 = CGlobal::g_strings.getWarning(TarvoBinary::WARN_14);
    const QString w15 = CGlobal::g_strings.getWarning(TarvoBinary::WARN_15);
    const QString w16 = CGlobal::g_strings.getWarning(TarvoBinary::WARN_16);
    // The "Done.\n" row relies on this: the blank before the warning goes with it, as it is part
    // of the warning's own text.
    ASSERT_TRUE(w15.startsWith(QLatin1Char(' ')));
    // If warning 13 is found, 14 stays in the message; otherwise every copy of 14 goes. The text
    // around a removed warning is not trimmed, which is why "A  B " keeps both blanks.
    const struct {
        const char *name;
        QString message;
        QString expected;
    } rows[] = {
        {"13 wins over 14", QStringLiteral("A ") + w13 + QStringLiteral(" B ") + w14,
         QStringLiteral("A  B ") + w14},
        {"14 twice", w14 + QStringLiteral("|") + w14, QStringLiteral("|")},
        {"13 in other letter case", QStringLiteral("x") + w13.toUpper(), QStringLiteral("x")},
        {"15 with its blank, 16", QStringLiteral("Done.") + w15 + QStringLiteral("\n") + w16,
         QStringLiteral("Done.\n")},
        {"nothing to strip", QStringLiteral("  plain \n"), QStringLiteral("  plain \n")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CGlobal::stripEngineWarnings(row.message), row.expected) << row.name;
}

TEST(TextUtils, HintsFollowTheRunMode)
{
    const QString mode = CGlobal::g_mode;
    const QString legacy = CGlobal::g_legacy_mode;
    // The legacy mode matters for sui alone, where "inputfile" in any letter case picks 208 over
    // 209. In each row with a hint, the second number is the first plus 3.
    const struct {
        const char *mode;
        const char *legacy;
        int skip; // 0: empty text
        int bmc;
    } rows[] = {
        {"console", "", 207, 210},
        {"CONSOLE", "inputfile", 207, 210},
        {"SUI", "sui InputFile", 208, 211},
        {"sui", "sui", 209, 212},
        {"gui", "inputfile", 0, 0},
        {"", "", 0, 0},
    };
    for (const auto &row : rows) {
        CGlobal::g_mode = QString::fromLatin1(row.mode);
        CGlobal::g_legacy_mode = QString::fromLatin1(row.legacy);
        const QString skip = row.skip ? CGlobal::g_strings.getInfo(TarvoBinary::InfoNumber(row.skip)) : QString();
        const QString bmc = row.bmc ? CGlobal::g_strings.getInfo(TarvoBinary::InfoNumber(row.bmc)) : QString();
        EXPECT_EQ(CGlobal::skipPrereqsHint(), skip) << row.mode << '/' << row.legacy;
        EXPECT_EQ(CGlobal::bmcCredentialsHint(), bmc) << row.mode << '/' << row.legacy;
    }
    EXPECT_EQ(CGlobal::g_strings.getInfo(TarvoBinary::INFO_208), QStringLiteral("Please run tarvo with SKIP_PREREQS=NO"));
    // The modes are static, so later tests would otherwise run with the last row's values.
    CGlobal::g_mode = mode;
    CGlobal::g_legacy_mode = legacy;
}

TEST(TextUtils, VersionString)
{
    const QRegularExpression form(QStringLiteral("^Tarvo \\d+\\.\\d+\\.\\d+\\.\"\\d+\"\\.[0-9a-z]+\\.x64\\n$"));
    const QString version = CGlobal::versionString();
    EXPECT_TRUE(form.match(version).hasMatch()) << version.toStdString();
}

TEST(TextUtils, HttpReasonPhrases)
{
    const struct {
        int code;
        const char *phrase;
    } rows[] = {
        {100, "Continue"},
        {200, "OK"},
        {203, "Non-Authoritative Information"},
        {307, "Temporary Redirect"},
        {408, "Request Time-out"},
        {414, "Request-URI Too Large"},
        {416, "Requested range not satisfiable"},
        {417, "Expectation Failed"},
        {504, "Gateway Time-out"},
        {505, "HTTP Version not supported"},
        {306, "Unknown"},
        {102, "Unknown"},
        {418, "Unknown"},
        {0, "Unknown"},
        {-200, "Unknown"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CGlobal::httpStatusText(row.code), QString::fromLatin1(row.phrase)) << row.code;
    // Counts the codes below 1000 that have a phrase. A phrase added or dropped anywhere changes
    // the count, even for a code the table above does not list.
    int known = 0;
    for (int code = 0; code < 1000; ++code)
        known += CGlobal::httpStatusText(code) != QLatin1String("Unknown");
    EXPECT_EQ(known, 40);
}

} // namespace
