#include <gtest/gtest.h>

#include <QStringList>

#include "runtime/secretwords.h"

using namespace TarvoBinary;

TEST(SecretWords, SecretKeysAreMasked)
{
    const struct {
        const char *word;
        const char *shown;
    } rows[] = {
        {"password=a=b", "password=********"},
        {"SU_PASSWORD=x", "SU_PASSWORD=********"},
        {"vemra_password=a=b", "vemra_password=********"},
        {"passphrase=p", "passphrase=********"},
        {"encryption_key=12345678", "encryption_key=********"},
        {"switch_enable=e", "switch_enable=********"},
        {"unc_password=x=y", "unc_password=********"},
        // The legacy input-file keys and aliases of passwords.
        {"pwd=S3cret", "pwd=********"},
        {"/EBRINPWD:S3cret", "/EBRINPWD:********"},
        {"/tmp/bb/tarvo/x64/pwd=S3cret", "/tmp/bb/tarvo/x64/pwd=********"},
        {"user=a=b", "user=a=b"},
        {"privatekeyfile=/k", "privatekeyfile=/k"},
        {"sshkeyfile_location=/k", "sshkeyfile_location=/k"},
        {"node1", "node1"},
        {"--password=S3cret", "--password=********"},
        {"-key=k", "-key=********"},
        {"/vcenter_password:S3cret", "/vcenter_password:********"},
        {"/passwd:a=b", "/passwd:********"},
        {"10.0.0.1=password=S3cret", "10.0.0.1=password=********"},
        {"/target:host1", "/target:host1"},
        {"C:\\password", "C:\\password"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.word);
        EXPECT_EQ(CSecretWords::forMessage(QString::fromUtf8(row.word)), QString::fromUtf8(row.shown));
    }
}

// A word named alone is masked whole where it follows a bare option word naming a secret.
TEST(SecretWords, WordAfterASecretOptionWordIsMasked)
{
    const struct {
        const char *name;
        QStringList typed;
        const char *word;
        const char *shown;
    } rows[] = {
        {"after --password", {"--host", "--password", "S3cret"}, "S3cret", "********"},
        {"after /vcenter_password", {"--host", "/vcenter_password", "S3cret"}, "S3cret", "********"},
        {"after a non-secret option", {"--host", "S3cret"}, "S3cret", "S3cret"},
        {"after a secret that holds its value", {"--password=x", "S3cret"}, "S3cret", "S3cret"},
        {"after a secret-named value", {"password", "S3cret"}, "S3cret", "S3cret"},
        {"the option word itself", {"--password", "S3cret"}, "--password", "--password"},
        {"first word", {"S3cret"}, "S3cret", "S3cret"},
        {"key=value form still masked", {"--host", "--password=S3cret"}, "--password=S3cret", "--password=********"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CSecretWords::forMessage(QString::fromUtf8(row.word), row.typed), QString::fromUtf8(row.shown));
    }
}
