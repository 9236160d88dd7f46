#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "runtime/serviceoutput.h"
#include "runtimetestsupport.h"

namespace {

QByteArray banner()
{
    const QByteArray stars(63, '*');
    return stars + "\n Stop marker" + stars + "\n";
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(ServiceOutput, AppendsBannerThenBytesUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("capture.out"));
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier run\n");
    }
    QBuffer source;
    source.open(QIODevice::ReadWrite);
    CServiceOutput capture;
    ASSERT_TRUE(capture.init(&source, path));
    EXPECT_EQ(readAll(path), "earlier run\n" + banner());

    // Bursts without line breaks are joined exactly as written.
    source.buffer().append("part one");
    capture.slot_readServiceOutput();
    source.buffer().append(" and two\r\n\x01");
    capture.slot_readServiceOutput();
    EXPECT_EQ(readAll(path), "earlier run\n" + banner() + "part one and two\r\n\x01");

    // A second start appends a new banner.
    ASSERT_TRUE(capture.init(&source, path));
    EXPECT_TRUE(readAll(path).endsWith("\x01" + banner()));
}

TEST(ServiceOutput, EmptyPathIsRelativeDefaultName)
{
    QTemporaryDir dir;
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QBuffer source;
    source.open(QIODevice::ReadWrite);
    CServiceOutput capture;
    const bool started = capture.init(&source, QString());
    QDir::setCurrent(saved);
    ASSERT_TRUE(started);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("tarvo_service.out"))), banner());
}

TEST(ServiceOutput, UnwritablePlaceFails)
{
    QTemporaryDir dir;
    QBuffer source;
    CServiceOutput capture;
    EXPECT_FALSE(capture.init(&source, dir.filePath(QStringLiteral("no/such/dir/out"))));
    capture.slot_readServiceOutput(); // harmless without an open capture file
}

TEST(ServiceOutput, CopiesAProcessOutputDuringWaits)
{
    runtimetest::ensureCoreApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("engine.out"));
    QProcess engine;
    CServiceOutput capture;
    ASSERT_TRUE(capture.init(&engine, path));
    QObject::connect(&engine, &QProcess::readyReadStandardOutput, &capture,
                     &CServiceOutput::slot_readServiceOutput);
    engine.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf 'up'; sleep 0.2; printf ' ready'")});
    ASSERT_TRUE(engine.waitForFinished(5000));
    capture.slot_readServiceOutput();
    EXPECT_EQ(readAll(path), banner() + "up ready");
}

} // namespace
