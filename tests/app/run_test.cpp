/*
 * Checks how CManager runs, shuts an engine down and reads an input file, how CEndOfRun prints and
 * removes the exit status file, and how CInputFileCipher deciphers. The tests that depend on
 * process-wide state in CGlobal share one fixture, which points the settings at a temporary folder
 * before a test and resets that state after it. The table-driven tests set the starting state
 * again for each row, make the call, then compare the return value, the settings, the printed text
 * or the files. One shutdown test starts real processes, so there the order of start, wait,
 * request and cleanup matters.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "support/fixturemodes.h"
#include "../datamodel/jintenttreedump.h"
#include "../engine/enginetestbed.h"
#include "../runtime/runtimetestsupport.h"
#include "app/endofrun.h"
#include "app/inputfilecipher.h"
#include "app/manager.h"
#include "runtime/aescipher.h"
#include "runtime/global.h"
#include "runtime/persistenceoperator.h"

using namespace TarvoBinary;

namespace {

// A settings file of its own for the run, and the process-wide state the run touches put
// back afterwards.
class RunFixture : public ::testing::Test
{
protected:
    // Copies the globals before the test body can change them; TearDown writes these copies back.
    // The settings file starts empty, because m_dir is new for each test.
    void SetUp() override
    {
        runtimetest::ensureCoreApplication();
        m_config = new QSettings(m_dir.filePath(QStringLiteral("tarvo.ini")), QSettings::IniFormat);
        // The global only borrows the object: the fixture owns it and deletes it in TearDown.
        CGlobal::gp_engineConfig = m_config;
        m_waits = CGlobal::g_runWaits;
        m_tmpDir = CGlobal::g_binaryTmpDir;
        m_appDir = CGlobal::g_binaryAppDir;
        m_consoleCode = CGlobal::g_consoleReturnCode;
        ::unsetenv("TARVO_SESSION_ID");
    }
    void TearDown() override
    {
        // Cleared before the delete, so that the global never points to a settings object that is
        // gone.
        CGlobal::gp_engineConfig = nullptr;
        delete m_config;
        CGlobal::g_runWaits = m_waits;
        CGlobal::g_binaryTmpDir = m_tmpDir;
        CGlobal::g_binaryAppDir = m_appDir;
        CGlobal::g_consoleReturnCode = m_consoleCode;
        // This flag and g_process have no saved copy; they go back to fixed values, so neither
        // captured ports nor a pointer to a test's local process reaches the next test.
        CGlobal::g_storedEnginePorts.captured = false;
        CGlobal::g_process = nullptr;
        ::unsetenv("TARVO_SESSION_ID");
    }
    // Reads through the same QSettings object that the run uses, so a value shows up here even
    // before it is written to disk. A missing key gives an empty string.
    QString setting(const QString &key) const { return m_config->value(key).toString(); }

    // The folder is removed when the fixture is destroyed, which is after TearDown; deleting
    // m_config there can therefore still write its pending changes into an existing folder.
    QTemporaryDir m_dir;
    QSettings *m_config = nullptr;

private:
    CGlobal::RunWaits m_waits{};
    QDir m_tmpDir;
    QDir m_appDir;
    int m_consoleCode = 3;
};

using ConsolePrelude = RunFixture;

// Three console runs against one saved session. The last row shows that a login takes over neither
// the saved values nor the environment id: the session id and user stay empty and the host is
// localhost.
TEST_F(ConsolePrelude, SavedSessionAndEnvironmentIdUnlessTheConnectionIsExplicit)
{
    CSessionSettings saved;
    saved.user = QStringLiteral("admin");
    saved.sessionId = QStringLiteral("saved-id");
    saved.host = QStringLiteral("engine.example");
    // Saved once for the whole table, so each row relies on the runs before it leaving the saved
    // session as it is.
    CPersistenceOperator::saveSession(saved);

    const struct
    {
        const char *name;
        const char *command;
        const char *environmentId; // nullptr: unset
        const char *sessionId;
        const char *host;
        const char *user;
    } rows[] = {
        {"saved session", "getnodes", nullptr, "saved-id", "engine.example", "admin"},
        {"environment id wins over the saved one", "getnodes", "env-id", "env-id", "engine.example", "admin"},
        {"login never loads", "LOGIN", "env-id", "", "localhost", ""},
    };
    for (const auto &row : rows) {
        if (row.environmentId)
            ::setenv("TARVO_SESSION_ID", row.environmentId, 1);
        else
            ::unsetenv("TARVO_SESSION_ID");
        // A new manager per row keeps the settings loaded in one pass out of the next.
        CManager manager;
        CSessionSettings &settings = manager.mutableSettings();
        settings.mode = QStringLiteral("console");
        settings.command = QString::fromLatin1(row.command);
        // Set beforehand because the run is expected to hand this very value back; a run that
        // returned a plain 0 would fail here.
        CGlobal::g_consoleReturnCode = 3;
        EXPECT_EQ(manager.run(), 3) << row.name;
        EXPECT_EQ(manager.settings().sessionId, QString::fromLatin1(row.sessionId)) << row.name;
        EXPECT_EQ(manager.settings().host, QString::fromLatin1(row.host)) << row.name;
        EXPECT_EQ(manager.settings().user, QString::fromLatin1(row.user)) << row.name;
        EXPECT_FALSE(manager.settings().showPrerequisiteNotice) << row.name;
    }
}

using PortSettling = RunFixture;

// The ports the run goes on with, what it stores, and what the reuse test compares with.
TEST_F(PortSettling, GivenPortsAreStoredOnlyWhenTheyDifferAndTheReuseTestSeesTheOldOnes)
{
    // The given and the expected ports of each run. In the first row 63001/63002 are present but
    // not marked as given, so the stored 7001/7002 win; in the clash row 8005 is used twice for
    // the run while the file keeps 7001/7002.
    const struct
    {
        const char *name;
        const char *port;
        const char *sslPort;
        bool portsGiven;
        const char *runPorts;    // port/sslPort/ftpPort the run goes on with
        const char *storedPorts; // in the settings file afterwards
        // The defaults let the rows that are not about FTP leave out the last two members.
        const char *ftpPort = "disabled";
        bool ftpPortGiven = false;
    } rows[] = {
        {"nothing given: the stored ports", "63001", "63002", false, "7001/7002/disabled", "7001/7002/disabled"},
        {"given ports are stored", "8001", "8002", true, "8001/8002/disabled", "8001/8002/disabled"},
        {"a clash is kept for the run, never stored", "8005", "8005", true, "8005/8005/disabled",
         "7001/7002/disabled"},
        {"given ftp port is stored", "63001", "63002", false, "7001/7002/8021", "7001/7002/8021", "8021", true},
        {"an ftp port clashing with a stored port is not stored", "63001", "63002", false, "7001/7002/7001",
         "7001/7002/disabled", "7001", true},
    };
    for (const auto &row : rows) {
        // Each row starts from 7001/7002/disabled again, since an earlier one may have stored its
        // own ports: the second row leaves 8001/8002 behind.
        m_config->setValue(QStringLiteral("HTTP/port"), QStringLiteral("7001"));
        m_config->setValue(QStringLiteral("HTTP/ssl_port"), QStringLiteral("7002"));
        m_config->setValue(QStringLiteral("FTP/port"), QStringLiteral("disabled"));
        CManager manager;
        CSessionSettings &settings = manager.mutableSettings();
        settings.mode = QStringLiteral("api");
        settings.port = QString::fromLatin1(row.port);
        settings.sslPort = QString::fromLatin1(row.sslPort);
        settings.portsGiven = row.portsGiven;
        settings.ftpPort = QString::fromLatin1(row.ftpPort);
        settings.ftpPortGiven = row.ftpPortGiven;
        // Keeps what the run prints out of the test's own output; the text itself is not compared.
        StdoutCapture out;
        EXPECT_EQ(manager.run(), 0) << row.name;
        out.finish();
        const CSessionSettings &after = manager.settings();
        EXPECT_EQ(after.port + '/' + after.sslPort + '/' + after.ftpPort, QString::fromLatin1(row.runPorts))
            << row.name;
        // Read after the run from the settings object it worked on, so this shows what was stored,
        // while the check before shows what the run uses.
        EXPECT_EQ(setting("HTTP/port") + '/' + setting("HTTP/ssl_port") + '/' + setting("FTP/port"),
                  QString::fromLatin1(row.storedPorts))
            << row.name;

        // The engine that runs was started with the ports stored before this run.
        CSessionSettings request = after;
        request.host = QStringLiteral("127.0.0.1");
        // For the row with 8001/8002 the settings file already holds these ports at this point,
        // yet the answer must be false: the comparison has to use the ports from before the run,
        // not the file. Only the first row, with nothing given, expects true.
        EXPECT_EQ(CGlobal::isSameEngineSettings(request), !row.portsGiven && !row.ftpPortGiven) << row.name;
    }
}

using ExitStatusFile = RunFixture;

// The two line breaks are printed even when there is no file, so the absent row still expects
// "\n\n".
TEST_F(ExitStatusFile, PrintedUpToTheFirstZeroByteWithTwoLineBreaks)
{
    CGlobal::g_binaryTmpDir = QDir(m_dir.path());
    testsupport::makeFolder(m_dir.filePath(QStringLiteral("binarylog")));
    const QString path = m_dir.filePath(QStringLiteral("binarylog/exitstatus.txt"));
    const struct
    {
        const char *name;
        bool present;
        // A QByteArray, because the last row needs an explicit length: 4 letters, the zero byte
        // and 7 more letters make 12. Built without the length it would end at the zero byte and
        // the row would test nothing.
        QByteArray content;
        const char *printed;
    } rows[] = {
        {"file present", true, QByteArray("Deployment finished: 0"), "Deployment finished: 0\n\n"},
        {"file absent", false, QByteArray(), "\n\n"},
        {"zero byte ends the text", true, QByteArray("done\0garbage", 12), "done\n\n"},
    };
    for (const auto &row : rows) {
        // The row before leaves its file behind; without this the absent row would find the first
        // row's text.
        QFile::remove(path);
        if (row.present) {
            // The file object lives only in this block, so it is closed and its text is on disk
            // before the print reads it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.content);
        }
        StdoutCapture out;
        CEndOfRun::printExitStatusFile();
        EXPECT_EQ(out.finish(), QString::fromLatin1(row.printed)) << row.name;
    }
}

// In a folder that others may write, the file may be anyone's: it is read as absent and
// left where it lies, not removed before the engine starts.
TEST_F(ExitStatusFile, InARefusedFolderCountsAsAbsentAndStays)
{
    CGlobal::g_binaryTmpDir = QDir(m_dir.path());
    const QString folder = m_dir.filePath(QStringLiteral("binarylog"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/exitstatus.txt");
    const struct
    {
        const char *name;
        // Write permission for the group alone is already enough to refuse the folder; 0700 is the
        // one mode here under which the file is printed and removed.
        mode_t mode;
        const char *printed;
        bool removed;
    } rows[] = {
        {"open to all", 0777, "\n\n", false},
        {"open to the group", 0770, "\n\n", false},
        {"private", 0700, "Deployment finished: 0\n\n", true},
    };
    for (const auto &row : rows) {
        // Set with chmod because the mode of a folder made by mkdir depends on the process's
        // umask. The owner keeps full access in all three modes, so the test itself can still
        // write the file.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), row.mode), 0);
        QFile file(path);
        // Opening for writing empties an existing file, which matters after the refused rows,
        // whose file stays in place.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Deployment finished: 0");
        file.close();
        StdoutCapture out;
        CEndOfRun::printExitStatusFile();
        EXPECT_EQ(out.finish().toStdString(), row.printed) << row.name;
        // Called after the print, since in the private folder it takes away the file that the
        // print has to read.
        CEndOfRun::removeExitStatusFile();
        EXPECT_EQ(QFile::exists(path), !row.removed) << row.name;
    }
}

using EngineShutdown = RunFixture;

// The engine answers the shutdown but a process of its name stays: after the (shortened)
// wait that is a failure, never the exit code of a process that is still there.
TEST_F(EngineShutdown, AnEngineStillRunningAfterTheWaitIsAFailure)
{
    // A stand-in of our own, from an application folder of its own, so nothing lands in
    // the build's application folder.
    QTemporaryDir app;
    QDir(app.path()).mkpath(QStringLiteral("x64"));
    const QString engine = app.filePath(QStringLiteral("x64/tarvo_service_x64"));
    // QFile::copy takes the permissions along, so the copy can be executed.
    ASSERT_TRUE(QFile::copy(enginetest::binDir() + QStringLiteral("/tarvo_service_x64"), engine));
    const int port = enginetest::freePort();
    ASSERT_GT(port, 0);
    {
        // The block ends the life of the QSettings object, which writes the file out before the
        // process is started.
        QSettings ini(app.filePath(QStringLiteral("tarvo.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("HTTP/port"), QString::number(port - 1));
        // The free port goes to ssl_port, the one the test connects to and sends the shutdown to;
        // the plain port is just the number below it.
        ini.setValue(QStringLiteral("HTTP/ssl_port"), QString::number(port));
        ini.setValue(QStringLiteral("FTP/port"), QStringLiteral("disabled"));
    }
    QProcess standin;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARVO_STANDIN_INSTANCE_FILE"), app.filePath(QStringLiteral("instance#")));
    standin.setProcessEnvironment(env);
    standin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Standard output is dropped, while the error channel is forwarded so that messages of the
    // process appear in the test log.
    standin.setStandardOutputFile(QProcess::nullDevice());
    standin.start(engine, {QStringLiteral("-debuglogdir"), app.path()});
    ASSERT_TRUE(standin.waitForStarted(10000));
    standin.closeWriteChannel();
    bool listening = false;
    // Polls until the port accepts a connection: up to 400 tries with 25 ms between them, so about
    // 10 seconds of pauses. Without this the shutdown request could be sent before anything
    // listens, which is the other test's case.
    for (int i = 0; i < 400 && !listening; ++i) {
        listening = enginetest::canConnect(port);
        if (!listening)
            QThread::msleep(25);
    }
    ASSERT_TRUE(listening);
    // Something named like the engine that outlives the request.
    QProcess lookalike;
    // The argument after the command string becomes $0 of the shell, which puts the engine's name
    // into its argument list without a second engine. The 30 seconds of sleep far outlast the
    // shortened wait.
    lookalike.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30"),
                                                 QStringLiteral("tarvo_service_x64")});
    ASSERT_TRUE(lookalike.waitForStarted(5000));

    CGlobal::g_binaryAppDir = QDir(app.path());
    // Both values are part of g_runWaits, which TearDown restores as a whole.
    CGlobal::g_runWaits.shutdownCheckMs = 50;
    CGlobal::g_runWaits.shutdownLimitMs = 300;
    // Points to a local object, so it has to be cleared before this test returns. No ASSERT stands
    // between here and that line, hence no early return can skip it.
    CGlobal::g_process = &standin;
    CManager manager;
    CSessionSettings &settings = manager.mutableSettings();
    settings.host = QStringLiteral("localhost");
    settings.sslPort = QString::number(port);
    settings.sessionId = QStringLiteral("sid-9");
    StdoutCapture out;
    const int answer = manager.shutdownEngine();
    const QString printed = out.finish();
    EXPECT_EQ(answer, -1);
    // The second line proves that the request was answered and the wait began; the refused request
    // in the next test prints a different second line.
    EXPECT_EQ(printed, QStringLiteral("Sending Shutdown request to engine\nWaiting for engine to shutdown\n"
                                      "Timeout waiting for TARVO engine to shutdown.\n"));
    // The state is asked first because waitForFinished returns false for a process that has
    // already ended.
    EXPECT_TRUE(standin.state() == QProcess::NotRunning || standin.waitForFinished(10000))
        << "the stand-in ends after an answered shutdown";
    CGlobal::g_process = nullptr;

    // Killed and then waited for, so that no sleeping process outlives the test and the QProcess
    // is not destroyed while its process runs.
    lookalike.kill();
    lookalike.waitForFinished(5000);
}

// Same return value as the timeout, but the text differs: no line about waiting, because the wait
// must not begin when the request fails.
TEST_F(EngineShutdown, ARefusedRequestIsAFailure)
{
    const int port = enginetest::freePort(); // nothing listens there
    CManager manager;
    CSessionSettings &settings = manager.mutableSettings();
    settings.host = QStringLiteral("localhost");
    settings.sslPort = QString::number(port);
    settings.sessionId = QStringLiteral("sid-9");
    StdoutCapture out;
    EXPECT_EQ(manager.shutdownEngine(), -1);
    EXPECT_EQ(out.finish(), QStringLiteral("Sending Shutdown request to engine\nShutdown post command failed: 3\n"));
}

// The enciphered input file as an administrator's tools make it: a 16-byte lead block,
// then the text with block padding, AES-128-CBC under a zero vector, as hexadecimal text.
QByteArray encipherInputFile(const QByteArray &text, const QByteArray &key, int padding = -1)
{
    QByteArray plain = QByteArray(16, 'L') + text;
    const int pad = padding >= 0 ? padding : 16 - plain.size() % 16;
    plain.append(QByteArray(pad, char(pad)));
    CAescipher cipher;
    QByteArray out;
    EXPECT_TRUE(cipher.encryptCbc(plain, cipher.fromHex(key), QByteArray(16, '\0'), out));
    return cipher.toHex(out).toLatin1();
}

// The text is 32 bytes long, so the file holds 16 + 32 + 16 = 64 bytes, or 128 digits. Cut to 32
// digits, only the lead block is left: valid, with an empty text. Cut to 80 digits, 40 bytes
// remain, which is no whole number of blocks, so the file is refused.
TEST(InputFileCipher, DeciphersTheLeadBlockFormAndRefusesBrokenFiles)
{
    const QByteArray key("00112233445566778899aabbccddeeff");
    const QByteArray text("[Targets]\ntarget=10.0.0.1\n[End]\n");
    const QByteArray file = encipherInputFile(text, key);
    const struct
    {
        const char *name;
        QByteArray content;
        bool ok;
        QString text;
    } rows[] = {
        {"whole file", file, true, QString::fromLatin1(text)},
        {"final line break ignored", file + "\n", true, QString::fromLatin1(text)},
        {"upper-case digits", file.toUpper(), true, QString::fromLatin1(text)},
        {"lead block only", file.left(32), true, QString()},
        {"40 bytes", file.left(80), false, QString()},
        {"empty file", QByteArray(), false, QString()},
        {"zero byte ends the text", encipherInputFile(QByteArray("ab\0cd", 5), key), true, QStringLiteral("ab")},
    };
    for (const auto &row : rows) {
        QString out;
        EXPECT_EQ(CInputFileCipher::decipher(row.content, QString::fromLatin1(key), out), row.ok) << row.name;
        // After a refusal the output string is left unchecked, so the text column of those rows
        // has no effect.
        if (row.ok) {
            EXPECT_EQ(out, row.text) << row.name;
        }
    }
}

TEST(InputFileCipher, OnlyAConsistentPaddingIsRemoved)
{
    const QByteArray key("ffeeddccbbaa99887766554433221100");
    CAescipher cipher;
    // 15 text bytes and one byte 1: padded; "x\x02" at the end is not a padding of 2.
    QString out;
    ASSERT_TRUE(CInputFileCipher::decipher(encipherInputFile("abcdefghijklmno", key), key, out));
    EXPECT_EQ(out, QStringLiteral("abcdefghijklmno"));
    // Padding 0 leaves the text as it is: 14 letters, an x and the byte 2 fill one block exactly.
    // A padding of 2 would need two bytes of value 2 at the end, but the one before is x, so all
    // 16 bytes must come back.
    ASSERT_TRUE(CInputFileCipher::decipher(encipherInputFile(QByteArray("abcdefghijklmnx\x02", 16), key, 0), key, out));
    EXPECT_EQ(out, QString::fromLatin1("abcdefghijklmnx\x02"));
}

using InputFileRead = RunFixture;

// The plain rows are there to show what must not be decoded. "/silent" consists of Base64
// characters only, but its 7 characters are not a multiple of 4.
TEST_F(InputFileRead, OneLineBase64FileIsDecodedOtherFilesAreReadAsTheyAre)
{
    const QByteArray whole("[Targets]\ntarget=10.0.0.5\n[End]\n");
    const struct
    {
        const char *name;
        QByteArray content;
        QString firstLine;
    } rows[] = {
        {"Base64 of a whole input file", whole.toBase64(), QStringLiteral("[Targets]")},
        {"key=value line is plain", QByteArray("target=10.0.0.5"), QStringLiteral("target=10.0.0.5")},
        {"several lines are plain", whole, QStringLiteral("[Targets]")},
        {"one word that is no Base64", QByteArray("/silent"), QStringLiteral("/silent")},
    };
    for (const auto &row : rows) {
        const QString path = m_dir.filePath(QStringLiteral("input.txt"));
        QFile file(path);
        // The rows share one path, so the content of the row before has to go.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(row.content);
        file.close();
        CManager manager;
        ASSERT_EQ(manager.readInputFile(path), 0) << row.name;
        // The first line is enough to tell the two ways apart: undecoded Base64 would come back as
        // one long line instead of "[Targets]".
        EXPECT_EQ(manager.inputStream().readLine(), row.firstLine) << row.name;
    }
    // A fresh manager for the failing case, so no stream from an earlier row is involved.
    CManager manager;
    StdoutCapture out;
    EXPECT_EQ(manager.readInputFile(m_dir.filePath(QStringLiteral("missing.txt"))), -1);
    EXPECT_EQ(out.finish(), QStringLiteral("Unable to open input file \"%1\"\n").arg(m_dir.filePath("missing.txt")));
}

} // namespace
