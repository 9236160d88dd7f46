// Loads what the client loads and lists the processes as the client's start does, nothing
// else: the floor that the client's "-v" and "--help" are measured against.

#include <QCoreApplication>
#include <QHostAddress>
#include <QProcess>

#include <curl/curl.h>
#include <json/json.h>
#include <openssl/crypto.h>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);

    // Touch each library once so none is left out at link time.
    volatile const char *versions[] = {curl_version(), OpenSSL_version(OPENSSL_VERSION)};
    (void)versions;
    Json::Value value(1);
    QHostAddress address(QHostAddress::LocalHost);
    (void)value;
    (void)address;

    // The previous generation's client, counted through popen as the start does.
    FILE *pipe = ::popen("ps -efww | grep tarvo5_cli | grep -v grep | tr -s ' ' | cut -d' ' -f8", "r");
    if (pipe) {
        char buffer[4096];
        while (std::fread(buffer, 1, sizeof buffer, pipe) > 0) {
        }
        ::pclose(pipe);
    }

    // Another copy of the client, looked for through sh as the controller does.
    QProcess listing;
    listing.start(QStringLiteral("sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral("ps -efww | grep -i tarvo_bin_x64 | grep -v grep | awk -F\" \" '{for(i=8;i<=NF;i++) "
                                  "{printf $i \" \"} printf \"\\n\"}'")});
    listing.waitForStarted(30000);
    listing.waitForFinished(60000);
    listing.readAllStandardOutput();
    return 0;
}
