#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include "datamodel/tarvobinexception.h"
#include "runtime/global.h"

using TarvoBinary::CGlobal;
using TarvoBinary::CTarvoBinException;

namespace {

TEST(Validators, TokenTestsSplitOnTheLeadingDash)
{
    const struct {
        const char *word;
        bool option;
    } rows[] = {
        {"-", true}, {"--", true}, {"--host", true}, {"---x", true}, {"-5", true},
        {"word", false}, {"", false}, {"7", false}, {" -host", false},
    };
    for (const auto &row : rows) {
        const QString word = QString::fromLatin1(row.word);
        EXPECT_EQ(CGlobal::isOptionToken(word), row.option) << '"' << row.word << '"';
        EXPECT_EQ(CGlobal::isValueToken(word), !row.option) << '"' << row.word << '"';
    }
}

TEST(Validators, HostNames)
{
    const struct {
        const char *text;
        bool valid;
    } rows[] = {
        {"a.b-c.d", true},     {"host", true},      {"10.0.0.1", true}, {"A9.b", true},
        {"a..b", false},       {"-a.b", false},     {"a-.b", false},    {"a.b.", false},
        {"a_b", false},        {"a b", false},      {"", false},        {"host\n", false},
        {".a", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CGlobal::isValidHostName(QString::fromLatin1(row.text)), row.valid) << row.text;
}

enum class Ipv4 { Yes, No, Throws };

TEST(Validators, Ipv4AddressesAndTheDottedDigitsRule)
{
    const struct {
        const char *text;
        Ipv4 expected;
    } rows[] = {
        {"10.0.0.1", Ipv4::Yes},
        // The address parser accepts the short and the octal or hexadecimal forms; kept
        // on purpose, so a user's "10.1" still names 10.0.0.1.
        {"10.1", Ipv4::Yes},
        {"010.0.0.1", Ipv4::Yes},
        {"0x0a.0.0.1", Ipv4::Yes},
        {"10", Ipv4::Yes},
        {" 10.0.0.1 ", Ipv4::Yes},
        {"10.0.0.256", Ipv4::Throws},
        {"1.2.3.4.5", Ipv4::Throws},
        {"10.0.0.300", Ipv4::Throws},
        {"", Ipv4::No},
        {"host.example", Ipv4::No},
        {"::1", Ipv4::No},
        {"10.0.0.x", Ipv4::No},
    };
    for (const auto &row : rows) {
        const QString text = QString::fromLatin1(row.text);
        if (row.expected == Ipv4::Throws) {
            try {
                CGlobal::checkIPv4Address(text);
                ADD_FAILURE() << row.text << " did not throw";
            } catch (const CTarvoBinException &e) {
                EXPECT_EQ(e.m_code, 106) << row.text;
                EXPECT_EQ(e.m_message, QStringLiteral("Error: %1 is an invalid ipv4 address.").arg(text));
            }
        } else {
            EXPECT_EQ(CGlobal::checkIPv4Address(text), row.expected == Ipv4::Yes) << row.text;
        }
    }
}

TEST(Validators, Ipv6Addresses)
{
    const struct {
        const char *text;
        bool valid;
    } rows[] = {
        {"::1", true}, {"fe80::1", true}, {"2001:db8::8a2e:370:7334", true},
        {"", false},   {"10.0.0.1", false}, {"host", false}, {"1:2:3", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CGlobal::isIPv6Address(QString::fromLatin1(row.text)), row.valid) << row.text;
}

TEST(Validators, YesNoValues)
{
    const struct {
        const char *value;
        bool answer;
    } rows[] = {{"TRUE", true}, {"yes", true}, {"Yes", true}, {"No", false}, {"false", false}};
    for (const auto &row : rows)
        EXPECT_EQ(CGlobal::parseYesNo(QStringLiteral("use_sudo"), QString::fromLatin1(row.value)), row.answer)
            << row.value;

    for (const char *bad : {" yes", "y", "", "1"}) {
        try {
            CGlobal::parseYesNo(QStringLiteral("skip_prereqs"), QString::fromLatin1(bad));
            ADD_FAILURE() << '"' << bad << "\" did not throw";
        } catch (const CTarvoBinException &e) {
            EXPECT_EQ(e.m_code, 75);
            EXPECT_EQ(e.m_message, QStringLiteral("Error: %1 is an invalid value for skip_prereqs.  "
                                                  "Please input yes/no or true/false.")
                                       .arg(QString::fromLatin1(bad)));
        }
    }
}

// validateName ends the process; its messages go to standard output, sent here to the
// error stream the death test reads.
void validateToStderr(const QString &value)
{
    ::dup2(2, 1);
    CGlobal::validateName(value, QStringLiteral("baseline_name"));
    ::_exit(0);
}

TEST(ValidatorsDeathTest, DisplayNames)
{
    // Plain substrings: the death-test matcher is a POSIX regular expression.
    const std::string hint = "Please refer CLI .Legacy. help for more details";
    const struct {
        const char *name;
        QString value;
        const char *message; // null: accepted
    } rows[] = {
        {"63 characters", QString(63, QLatin1Char('a')), nullptr},
        {"every allowed character", QStringLiteral("Az09-_.() x"), nullptr},
        {"empty", QString(), nullptr},
        {"64 characters", QString(64, QLatin1Char('a')),
         "Error: .baseline_name. Maximum length can be 63 characters"},
        {"slash", QStringLiteral("a/b"),
         "Error: .baseline_name. Enter only alpha - numeric, hyphen, underscore or parentheses."},
        {"final line break", QStringLiteral("ab\n"),
         "Error: .baseline_name. Enter only alpha"},
        // Characters are tested before the length.
        {"long and bad", QString(70, QLatin1Char('a')) + QLatin1Char('@'),
         "Error: .baseline_name. Enter only alpha"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.message) {
            EXPECT_EXIT(validateToStderr(row.value), ::testing::ExitedWithCode(0), "");
        } else {
            EXPECT_EXIT(validateToStderr(row.value), ::testing::ExitedWithCode(255), row.message);
            EXPECT_EXIT(validateToStderr(row.value), ::testing::ExitedWithCode(255), hint);
        }
    }
}

class SshKeyFile : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(SshKeyFile, PassPhraseNeed)
{
    const struct {
        const char *name;
        const char *content;
        bool protectedKey;
    } rows[] = {
        {"rsa-enc", "-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: AES\n\nAAAA\n", true},
        {"dsa-dek", "-----BEGIN DSA PRIVATE KEY-----\n  DEK-Info: AES-128-CBC,00\nAAAA\n", true},
        {"rsa-plain", "-----BEGIN RSA PRIVATE KEY-----\nMIIEow\n-----END RSA PRIVATE KEY-----\n", false},
        {"header-blanks", "-----BEGIN RSA PRIVATE KEY-----   \nMIIE\n", false},
        {"ssh1", "SSH PRIVATE KEY FILE FORMAT 1.1\n\n", false},
        {"lower-case-marker", "-----BEGIN RSA PRIVATE KEY-----\nproc-type: 4,ENCRYPTED\n", false},
        {"empty", "", true},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CGlobal::checkSshKeyFile(write(QString::fromLatin1(row.name), row.content)), row.protectedKey)
            << row.name;
}

TEST_F(SshKeyFile, Refusals)
{
    const QString missing = m_dir.filePath(QStringLiteral("none"));
    const QString other = write(QStringLiteral("openssh"), "-----BEGIN OPENSSH PRIVATE KEY-----\nb3Bl\n");
    const QString pkcs8 = write(QStringLiteral("pkcs8"), "-----BEGIN ENCRYPTED PRIVATE KEY-----\nMII\n");
    const struct {
        QString path;
        int code;
        QString message;
    } rows[] = {
        {missing, 224,
         QStringLiteral("Error: The Path %1 does not exist. Please enter a valid path or if path contains "
                        "spaces enclose it in quotes")
             .arg(missing)},
        {m_dir.path(), 225, QStringLiteral("Error: %1 is not a file.").arg(m_dir.path())},
        {other, 226, QStringLiteral("Error: %1 is not a ssh key file.").arg(other)},
        {pkcs8, 226, QStringLiteral("Error: %1 is not a ssh key file.").arg(pkcs8)},
    };
    for (const auto &row : rows) {
        try {
            CGlobal::checkSshKeyFile(row.path);
            ADD_FAILURE() << row.path.toStdString() << " did not throw";
        } catch (const CTarvoBinException &e) {
            EXPECT_EQ(e.m_code, row.code);
            EXPECT_EQ(e.m_message, row.message);
        }
    }
}

class InputFilePath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
        for (const char *name : {"input.txt", "sub/input.txt"}) {
            QFile file(m_dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(InputFilePath, Resolution)
{
    const QString current = QDir::current().absolutePath();
    const struct {
        const char *name;
        QString path;
        bool found;
        QString after;
        // What error 166 names, when not the path itself.
        QString shown = QString();
    } rows[] = {
        {"bare name", QStringLiteral("input.txt"), true, current + QStringLiteral("/input.txt")},
        {"relative with folder", QStringLiteral("sub/input.txt"), true, QStringLiteral("sub/input.txt")},
        {"absolute", m_dir.filePath(QStringLiteral("input.txt")), true, m_dir.filePath(QStringLiteral("input.txt"))},
        // An empty path is answered before the bare-name rule could make it a folder.
        {"empty", QString(), true, QString()},
        {"missing bare name", QStringLiteral("gone.txt"), false, current + QStringLiteral("/gone.txt")},
        {"missing with folder", QStringLiteral("sub/gone.txt"), false, QStringLiteral("sub/gone.txt")},
        // A switch typed where the file was expected shows no secret.
        {"secret switch", QStringLiteral("/password:S3cret"), false, QStringLiteral("/password:S3cret"),
         QStringLiteral("/password:********")},
        {"secret bare word", QStringLiteral("pwd=S3cret"), false, current + QStringLiteral("/pwd=S3cret"),
         current + QStringLiteral("/pwd=********")},
    };
    for (const auto &row : rows) {
        QString path = row.path;
        testing::internal::CaptureStdout();
        EXPECT_EQ(CGlobal::resolveInputFilePath(path), row.found) << row.name;
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(path, row.after) << row.name;
        if (row.found)
            EXPECT_EQ(printed, "") << row.name;
        else
            EXPECT_EQ(printed, QStringLiteral("Error: \"%1\" does not exist\n")
                                   .arg(row.shown.isEmpty() ? row.after : row.shown)
                                   .toStdString())
                << row.name;
    }
}

} // namespace
