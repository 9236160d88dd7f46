// Loads what the client loads and looks at the processes as the client's start does,
// nothing else: the floor that the client's "-v" and "--help" are measured against.

#include <QCoreApplication>
#include <QHostAddress>
#include <QDir>
#include <QFile>

#include <curl/curl.h>
#include <json/json.h>
#include <openssl/crypto.h>

#include <cstdio>
#include <unistd.h>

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

    // Another copy of the client, looked for by the program of every process in /proc as the
    // controller does.
    char link[4096];
    if (::readlink("/proc/self", link, sizeof link) > 0) {
        const QStringList entries =
            QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        int copies = 0;
        for (const QString &entry : entries) {
            const QByteArray exe = QFile::encodeName(QStringLiteral("/proc/") + entry + QStringLiteral("/exe"));
            const ssize_t length = ::readlink(exe.constData(), link, sizeof link);
            if (length > 0 && QByteArray(link, static_cast<int>(length)).endsWith("/tarvo_bin_x64"))
                ++copies;
        }
        (void)copies;
    }
    return 0;
}
