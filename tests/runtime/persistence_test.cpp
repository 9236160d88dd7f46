/*
 * Checks how the settings file tarvo.ini is chosen, created, read and written, and what happens
 * when something unsuitable stands at its path. The fixtures point the application and temp
 * directories at a fresh folder, then CGlobal::createEngineConfig opens the file and leaves it in
 * the shared pointer CGlobal::gp_engineConfig. The saves and loads of CPersistenceOperator work on
 * that object, and closeSettings or TearDown ends it. Directories and USER are process-wide state,
 * so they are set before the file is opened and put back after each test. The last tests need no
 * file: they cover a null gp_engineConfig, the user name and the defaults of CSessionSettings.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "support/fixturemodes.h"
#include "runtime/global.h"
#include "runtime/pathwarnings.h"
#include "runtime/persistenceoperator.h"
#include "runtime/sessionsettings.h"
#include "runtime/trustedpath.h"
#include "runtimetestsupport.h"

using TarvoBinary::CGlobal;

namespace {

// Holds the USER variable as it was at construction and puts it back at destruction, so a test may
// change or unset it in between.
class UserVariable
{
public:
    // qgetenv gives an empty array both for an unset and for an empty variable, so the flag is
    // needed to tell the two apart when restoring.
    UserVariable() : m_had(qEnvironmentVariableIsSet("USER")), m_value(qgetenv("USER")) {}
    ~UserVariable()
    {
        if (m_had)
            qputenv("USER", m_value);
        else
            qunsetenv("USER");
    }

private:
    bool m_had;
    QByteArray m_value;
};

// A settings file opened the way start-up opens it, in a temp directory of its own.
class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a valid temp directory the paths below would point outside of it, so the set-up
        // stops here.
        ASSERT_TRUE(m_root.isValid());
        testsupport::makeFolder(m_root.filePath(QStringLiteral("app")), 0755);
        testsupport::makeFolder(m_root.filePath(QStringLiteral("tmp")));
        // The real directories are remembered before they are replaced, for TearDown to restore.
        m_savedApp = CGlobal::g_binaryAppDir;
        m_savedTmp = CGlobal::g_binaryTmpDir;
        CGlobal::g_binaryAppDir = QDir(m_root.filePath(QStringLiteral("app")));
        CGlobal::g_binaryTmpDir = QDir(m_root.filePath(QStringLiteral("tmp")));
        // Sessions are stored under the name in USER, so a fixed name makes the keys in the file
        // predictable on any machine.
        qputenv("USER", "alice");
    }
    void TearDown() override
    {
        // The settings object goes first, while its folder still exists, because QSettings writes
        // pending changes when it is destroyed. The pointer is null already if a test closed the
        // settings, and deleting null does nothing.
        delete CGlobal::gp_engineConfig;
        CGlobal::gp_engineConfig = nullptr;
        CGlobal::g_binaryAppDir = m_savedApp;
        CGlobal::g_binaryTmpDir = m_savedTmp;
    }
    QString tmpFile() const { return m_root.filePath(QStringLiteral("tmp/tarvo.ini")); }
    // A file that cannot be opened gives a marker text instead of an empty array, so a missing
    // file is not mistaken for an empty one in a comparison.
    QByteArray fileText(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // Built with the fixture, before SetUp sets USER to alice, and destroyed after TearDown, so it
    // saves and restores the value from outside the test.
    UserVariable m_user;
    QTemporaryDir m_root;
    QDir m_savedApp;
    QDir m_savedTmp;
};

TEST_F(SettingsFile, NewFileHoldsOnlyTheFtpDefaultAndIsPrivate)
{
    CGlobal::createEngineConfig();
    ASSERT_NE(CGlobal::gp_engineConfig, nullptr);
    // The application folder holds no tarvo.ini here, so the file is created in the temp folder.
    EXPECT_EQ(CGlobal::gp_engineConfig->fileName(), tmpFile());
    EXPECT_EQ(fileText(tmpFile()), QByteArray("[FTP]\nport=disabled\n"));
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(tmpFile()).constData(), &info), 0);
    // The mask leaves out the file type bits of st_mode; 0600 means the owner may read and write
    // and nobody else has access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    CSavedHttpPorts ports;
    // There is no HTTP group in a new file, so this load reports failure, while the FTP default
    // just written counts as a saved value.
    EXPECT_FALSE(CPersistenceOperator::loadHttpPorts(ports));
    QString ftp;
    EXPECT_TRUE(CPersistenceOperator::loadFtpPort(ftp));
    EXPECT_EQ(ftp, QStringLiteral("disabled"));
    CSavedSession session;
    EXPECT_FALSE(CPersistenceOperator::loadSession(session));

    // Later saves rewrite the file and keep it private.
    CSessionSettings settings;
    // A save may put a new file in place of the old one, so the mode is read again afterwards.
    CPersistenceOperator::saveHttpPorts(settings);
    ASSERT_EQ(::stat(QFile::encodeName(tmpFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SettingsFile, ExistingFtpPortIsKeptAndAppDirectoryFileWins)
{
    const QString appFile = m_root.filePath(QStringLiteral("app/tarvo.ini"));
    // As an administrator leaves it: readable by all, written by its owner alone.
    ASSERT_TRUE(testsupport::writeFile(appFile, "[FTP]\nport=63010\n", 0644));
    // The file in the application folder is picked up with its port 63010: start-up neither
    // replaces that with the default "disabled" nor creates a file in the temp folder.
    CGlobal::createEngineConfig();
    EXPECT_EQ(CGlobal::gp_engineConfig->fileName(), appFile);
    EXPECT_EQ(CGlobal::gp_engineConfig->value(QStringLiteral("FTP/port")).toString(), QStringLiteral("63010"));
    EXPECT_FALSE(QFileInfo::exists(tmpFile()));
}

TEST_F(SettingsFile, SetEngineConfigValueHonoursTheOverwriteFlag)
{
    CGlobal::createEngineConfig();
    // With the flag false a value is stored only if the key has none: "debug" goes in, the
    // following "plain" is dropped, and only the call with true replaces it.
    CGlobal::setEngineConfigValue(QStringLiteral("Engine/mode"), QStringLiteral("debug"), false);
    CGlobal::setEngineConfigValue(QStringLiteral("Engine/mode"), QStringLiteral("plain"), false);
    EXPECT_EQ(CGlobal::gp_engineConfig->value(QStringLiteral("Engine/mode")).toString(), QStringLiteral("debug"));
    CGlobal::setEngineConfigValue(QStringLiteral("Engine/mode"), QStringLiteral("plain"), true);
    EXPECT_EQ(CGlobal::gp_engineConfig->value(QStringLiteral("Engine/mode")).toString(), QStringLiteral("plain"));
    // The value is so far only in memory. QSettings defers its write to the event loop, which does
    // not run in this test.
    EXPECT_FALSE(fileText(tmpFile()).contains("Engine")) << "not written by itself";
}

TEST_F(SettingsFile, SessionsAreKeptPerOperatingSystemUser)
{
    CGlobal::createEngineConfig();
    CSessionSettings settings;
    settings.user = QStringLiteral("admin");
    settings.sessionId = QStringLiteral("S-1");
    settings.host = QStringLiteral("10.0.0.5");
    EXPECT_TRUE(CPersistenceOperator::saveSession(settings));

    qputenv("USER", "bob");
    settings.user = QStringLiteral("operator");
    settings.sessionId = QStringLiteral("S-2");
    EXPECT_TRUE(CPersistenceOperator::saveSession(settings));

    // Written at once, one backslash-joined key per user.
    const QByteArray text = fileText(tmpFile());
    // The INI format keeps the first key part as the section and joins the rest with backslashes,
    // so BinarySession/alice/host becomes alice\host. The keys come out sorted, which puts alice
    // before bob and host before sessionID.
    EXPECT_TRUE(text.contains("[BinarySession]\nalice\\host=10.0.0.5\nalice\\sessionID=S-1\nalice\\user=admin\n"
                              "bob\\host=10.0.0.5\nbob\\sessionID=S-2\nbob\\user=operator\n"))
        << text.constData();

    CSavedSession loaded;
    qputenv("USER", "alice");
    EXPECT_TRUE(CPersistenceOperator::loadSession(loaded));
    EXPECT_EQ(loaded.user, QStringLiteral("admin"));
    EXPECT_EQ(loaded.sessionId, QStringLiteral("S-1"));
    qputenv("USER", "bob");
    EXPECT_TRUE(CPersistenceOperator::loadSession(loaded));
    EXPECT_EQ(loaded.sessionId, QStringLiteral("S-2"));

    // An empty USER stands for the name "default", which has no session yet. The load fails and
    // also clears the "operator" left in the record by the load before.
    qputenv("USER", "");
    EXPECT_FALSE(CPersistenceOperator::loadSession(loaded));
    EXPECT_TRUE(loaded.user.isEmpty());
    settings.sessionId = QStringLiteral("S-3");
    CPersistenceOperator::saveSession(settings);
    EXPECT_TRUE(fileText(tmpFile()).contains("default\\sessionID=S-3"));
}

TEST_F(SettingsFile, IncompleteValuesDoNotLoad)
{
    CGlobal::createEngineConfig();
    CSessionSettings settings;
    settings.user = QStringLiteral("admin");
    settings.sessionId = QStringLiteral("S-1");
    // The record starts with the host "localhost", so it has to be cleared to get an incomplete
    // session.
    settings.host.clear();
    CPersistenceOperator::saveSession(settings);
    CSavedSession session;
    // A false result does not mean an untouched record: the parts that were found are filled in,
    // as the session id shows.
    EXPECT_FALSE(CPersistenceOperator::loadSession(session)) << "empty host";
    EXPECT_EQ(session.sessionId, QStringLiteral("S-1"));

    // Only one of the two ports is stored, so the load fails but still hands over the one it
    // found.
    CGlobal::gp_engineConfig->setValue(QStringLiteral("HTTP/ssl_port"), QStringLiteral("63002"));
    CSavedHttpPorts ports;
    EXPECT_FALSE(CPersistenceOperator::loadHttpPorts(ports));
    EXPECT_EQ(ports.sslPort, QStringLiteral("63002"));
    EXPECT_TRUE(ports.port.isEmpty());

    CGlobal::gp_engineConfig->remove(QStringLiteral("FTP/port"));
    // The old text shows that a failed load empties its output instead of leaving it alone.
    QString ftp = QStringLiteral("stale");
    EXPECT_FALSE(CPersistenceOperator::loadFtpPort(ftp));
    EXPECT_TRUE(ftp.isEmpty());
}

TEST_F(SettingsFile, PortsAndBrandingRoundTrip)
{
    CGlobal::createEngineConfig();
    CSessionSettings settings;
    settings.port = QStringLiteral("8080");
    settings.sslPort = QStringLiteral("8443");
    settings.ftpPort = QStringLiteral("2121");
    EXPECT_TRUE(CPersistenceOperator::saveHttpPorts(settings));
    EXPECT_TRUE(CPersistenceOperator::saveFtpPort(settings));
    EXPECT_TRUE(CPersistenceOperator::saveOemDataCopied(false));

    // The file is read with no turn of the event loop since the saves, so each save has to write
    // by itself.
    const QByteArray text = fileText(tmpFile());
    EXPECT_TRUE(text.contains("[HTTP]\nport=8080\nssl_port=8443\n")) << text.constData();
    EXPECT_TRUE(text.contains("[FTP]\nport=2121\n"));
    EXPECT_TRUE(text.contains("[CustomizedData]\noem_data_copied=false\n"));

    CSavedHttpPorts ports;
    EXPECT_TRUE(CPersistenceOperator::loadHttpPorts(ports));
    EXPECT_EQ(ports.port, QStringLiteral("8080"));
    EXPECT_EQ(ports.sslPort, QStringLiteral("8443"));
    QString ftp;
    EXPECT_TRUE(CPersistenceOperator::loadFtpPort(ftp));
    EXPECT_EQ(ftp, QStringLiteral("2121"));
}

// A settings file path that stops being a private regular file is never opened or
// written again: not at the start, not at a save, not by QSettings' own deferred write,
// not at exit. A planted link would otherwise carry the session id to its target.
class GuardedSettingsFile : public SettingsFile
{
protected:
    // The base set-up comes first because the paths below lie in its temp directory. The
    // application object is needed for the event loop that carries out deferred writes, and
    // logDecided(true) sends the warnings to the log that expectRefused reads.
    void SetUp() override
    {
        SettingsFile::SetUp();
        runtimetest::ensureCoreApplication();
        renewLog();
        CPathWarnings::logDecided(true);
        // The file a planted link points to. Its text has to stay "keep\n"; a write that followed
        // the link would change it.
        m_target = m_root.filePath(QStringLiteral("target"));
        QFile target(m_target);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("keep\n");
    }
    void TearDown() override
    {
        // The settings are deleted while the log is still there, so a warning raised by that last
        // write has somewhere to go.
        SettingsFile::TearDown();
        m_log.reset();
    }
    QByteArray native(const QString &path) const { return QFile::encodeName(path); }
    void renewLog()
    {
        // The old log is destroyed before the new one is built; a single reset with the new object
        // would have both alive at once.
        m_log.reset();
        m_log.reset(new runtimetest::ProgramLog);
    }
    // Removes what an earlier case left, including the lock file, which would otherwise get the
    // next case refused for the wrong reason. Removing a link takes away the link and not its
    // target.
    void clearPath(const QString &file)
    {
        QFile::remove(file);
        QFile::remove(file + QStringLiteral(".lock"));
    }

    // One way to spoil the settings path: make puts it in place, and reason is the text the
    // warning must give right after the file name. needsRoot marks a case that only root can set
    // up.
    struct Plant
    {
        const char *name;
        std::function<void(const QString &file, const QString &target)> make;
        const char *reason;
        bool needsRoot;
    };
    static std::vector<Plant> plants()
    {
        // The file is removed first because symlink fails if the name exists, and mkfifo below
        // does the same.
        auto link = [](const QString &file, const QString &target) {
            QFile::remove(file);
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(file).constData()), 0);
        };
        // Opening a FIFO can block until another process opens the other end, so code that opened
        // the path before checking its type could hang here.
        auto fifo = [](const QString &file, const QString &) {
            QFile::remove(file);
            ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        };
        // The file may exist already, since one test plants during the run. The chmod sets 0664 in
        // either case, which adds write access for the group.
        auto groupWritable = [](const QString &file, const QString &) {
            CTrustedPath::createPrivateFile(file, QByteArray());
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0664), 0);
        };
        // Giving a file to another user takes root, hence needsRoot in the table below.
        auto foreign = [](const QString &file, const QString &) {
            CTrustedPath::createPrivateFile(file, QByteArray());
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        };
        // The settings file itself is fine here; only the lock file beside it, the same name with
        // .lock added, is not a regular file.
        auto lockFifo = [](const QString &file, const QString &) {
            CTrustedPath::createPrivateFile(file, QByteArray());
            ASSERT_EQ(::mkfifo(QFile::encodeName(file + QStringLiteral(".lock")).constData(), 0600), 0);
        };
        return {
            {"link", link, "it is a link", false},
            {"fifo", fifo, "it is not a regular file", false},
            {"group-writable", groupWritable, "group or others may write it", false},
            {"foreign owner", foreign, "it belongs to another user", true},
            {"lock fifo", lockFifo, "its lock file ", false},
        };
    }

    // The warning's end says what is saved: nothing of the run, or nothing from then on.
    void expectRefused(const Plant &plant, const char *notSaved, const QString &file = QString())
    {
        // A refusal leaves the program without a settings object, and later saves and loads have
        // to cope with that.
        EXPECT_EQ(CGlobal::gp_engineConfig, nullptr) << plant.name;
        EXPECT_EQ(fileText(m_target), QByteArray("keep\n")) << plant.name;
        // An empty file argument means the one in the temp folder. For a link the text begins
        // "Warning: Ignored <path>/tarvo.ini: it is a link"; how it goes on is checked separately
        // through notSaved.
        const QString warning = QStringLiteral("Warning: Ignored %1: %2")
                                    .arg(file.isEmpty() ? tmpFile() : file, QLatin1String(plant.reason));
        const QString log = m_log->text();
        EXPECT_TRUE(log.contains(warning)) << plant.name << "\n" << log.toStdString();
        EXPECT_TRUE(log.contains(QLatin1String(notSaved))) << plant.name << "\n" << log.toStdString();
    }

    // The full stop after "saved" keeps the two endings apart: the longer one goes on with "from
    // now on" there, so neither is found in the other.
    static constexpr const char *k_nothingSaved = ". The settings of this run are not saved.";
    static constexpr const char *k_nothingMoreSaved =
        ". The settings of this run are not saved from now on; those it saved before are left as they are.";

    std::unique_ptr<runtimetest::ProgramLog> m_log;
    QString m_target;
};

TEST_F(GuardedSettingsFile, RefusedAtStartIsNeitherReadNorWritten)
{
    for (const Plant &plant : plants()) {
        if (plant.needsRoot && ::geteuid() != 0)
            continue;
        clearPath(tmpFile());
        // Planted before the file is opened, so it is start-up that has to notice it. The save and
        // the close after it must not touch the path either.
        plant.make(tmpFile(), m_target);
        CGlobal::createEngineConfig();
        CSessionSettings settings;
        settings.sessionId = QStringLiteral("S-secret");
        CPersistenceOperator::saveSession(settings);
        CPersistenceOperator::closeSettings();
        expectRefused(plant, k_nothingSaved);
        // A fresh log for each plant, so that a warning from an earlier one cannot satisfy the
        // next check.
        renewLog();
    }
}

TEST_F(GuardedSettingsFile, RefusedDuringTheRunIsLeftForGood)
{
    // Three routes by which a changed value can reach the disk, each meeting the spoiled path
    // first in its own runs: an explicit save, the write QSettings posts to the event loop, and
    // the close at exit.
    const struct {
        const char *name;
        std::function<void()> write;
    } writes[] = {
        {"save", [] {
             CSessionSettings settings;
             settings.sessionId = QStringLiteral("S-secret");
             CPersistenceOperator::saveSession(settings);
         }},
        {"deferred write", [] {
             CGlobal::gp_engineConfig->setValue(QStringLiteral("BinarySession/x/sessionID"), QStringLiteral("S-secret"));
             // Delivers the write request that setValue posted.
             QCoreApplication::processEvents();
         }},
        {"exit", [] {
             CGlobal::gp_engineConfig->setValue(QStringLiteral("BinarySession/x/sessionID"), QStringLiteral("S-secret"));
             // Drops the posted write, so that closing the settings is the first attempt to write
             // the value.
             QCoreApplication::removePostedEvents(CGlobal::gp_engineConfig);
             CPersistenceOperator::closeSettings();
         }},
    };
    // The application directory's file is refused the same way, and unlike one refused at
    // the first open it does not give way to the temp directory's.
    const QString appFile = m_root.filePath(QStringLiteral("app/tarvo.ini"));
    // Two files, three writes and five plants make 30 runs, or 24 without root, where the foreign
    // owner is left out.
    for (const QString &file : {tmpFile(), appFile}) {
        for (const auto &write : writes) {
            for (const Plant &plant : plants()) {
                if (plant.needsRoot && ::geteuid() != 0)
                    continue;
                clearPath(tmpFile());
                // A file left here would win over the one in the temp folder and upset the runs
                // meant for that one.
                clearPath(appFile);
                if (file == appFile) {
                    // An existing file in the application folder is what makes start-up choose it;
                    // without one the temp folder would be used.
                    ASSERT_TRUE(CTrustedPath::createPrivateFile(appFile, QByteArray()));
                }
                CGlobal::createEngineConfig();
                ASSERT_NE(CGlobal::gp_engineConfig, nullptr) << write.name << ", " << plant.name;
                ASSERT_EQ(CGlobal::gp_engineConfig->fileName(), file);
                // The file was good when it was opened and is spoiled only now, so a check made at
                // the opening alone would not be enough.
                plant.make(file, m_target);
                write.write();
                // Later saves and the exit do not come back to it.
                CSessionSettings settings;
                CPersistenceOperator::saveHttpPorts(settings);
                CPersistenceOperator::closeSettings();
                // expectRefused names only the plant, so the trace adds the file and the kind of
                // write to its failures.
                SCOPED_TRACE(file.toStdString() + ", " + write.name);
                expectRefused(plant, k_nothingMoreSaved, file);
                // What the start-up wrote is not taken back.
                if (QFileInfo(file).isFile() && !QFileInfo(file).isSymLink()) {
                    // Only plants that leave a regular file in place get here. The link and the
                    // FIFO have replaced the file, and isFile follows links, hence the extra
                    // isSymLink test.
                    EXPECT_TRUE(fileText(file).contains("port=disabled")) << plant.name;
                }
                if (file == appFile) {
                    EXPECT_FALSE(QFileInfo::exists(tmpFile())) << plant.name;
                }
                renewLog();
            }
        }
    }
}

TEST_F(GuardedSettingsFile, DeferredWriteOfAGoodFileStillHappens)
{
    CGlobal::createEngineConfig();
    CGlobal::gp_engineConfig->setValue(QStringLiteral("Engine/mode"), QStringLiteral("debug"));
    // The counterpart of the refused deferred write: with nothing wrong at the path, the posted
    // write goes through and the file stays private.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fileText(tmpFile()).contains("mode=debug"));
    struct stat info;
    ASSERT_EQ(::stat(native(tmpFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(GuardedSettingsFile, RefusedApplicationDirectoryFileGivesWayToTheTempDirectory)
{
    const QString appFile = m_root.filePath(QStringLiteral("app/tarvo.ini"));
    for (const Plant &plant : plants()) {
        if (plant.needsRoot && ::geteuid() != 0)
            continue;
        clearPath(tmpFile());
        clearPath(appFile);
        plant.make(appFile, m_target);
        CGlobal::createEngineConfig();
        ASSERT_NE(CGlobal::gp_engineConfig, nullptr) << plant.name;
        // A refusal at the first open moves on to the temp folder, so the run still has settings.
        // That is why expectRefused, which wants a null pointer, is not used here.
        EXPECT_EQ(CGlobal::gp_engineConfig->fileName(), tmpFile()) << plant.name;
        // Closed before the target is read, so that a last write is covered by the check too.
        CPersistenceOperator::closeSettings();
        EXPECT_EQ(fileText(m_target), QByteArray("keep\n")) << plant.name;
        EXPECT_TRUE(m_log->text().contains(
            QStringLiteral("Warning: Ignored %1: %2").arg(appFile, QLatin1String(plant.reason))))
            << plant.name << "\n" << m_log->text().toStdString();
        renewLog();
    }
}

TEST(SettingsFileWithoutFile, OperationsDoNotCrash)
{
    // Relies on the tests before it having left no settings object behind.
    ASSERT_EQ(CGlobal::gp_engineConfig, nullptr);
    CSessionSettings settings;
    // With nowhere to save to, a save still reports success, whereas the loads report that nothing
    // was found.
    EXPECT_TRUE(CPersistenceOperator::saveSession(settings));
    CSavedHttpPorts ports;
    EXPECT_FALSE(CPersistenceOperator::loadHttpPorts(ports));
    CSavedSession session;
    EXPECT_FALSE(CPersistenceOperator::loadSession(session));
}

TEST(CurrentUserName, FromUserVariable)
{
    UserVariable keep;
    const struct {
        const char *value; // null: unset
        const char *name;
    } rows[] = {
        {"alice", "alice"}, {nullptr, "default"}, {"", "default"},
        {"../etc", "default"}, {"a\\b", "default"}, {"a b", "a b"},
    };
    // The name becomes one part of a settings key, as in BinarySession/alice/host, where a slash
    // or backslash would split it. Such names fall back to "default", as unset and empty ones do,
    // while a space is allowed.
    for (const auto &row : rows) {
        if (row.value)
            qputenv("USER", row.value);
        else
            qunsetenv("USER");
        EXPECT_EQ(CGlobal::currentUserName(), QString::fromLatin1(row.name)) << (row.value ? row.value : "unset");
    }
}

TEST(SessionSettingsRecord, Defaults)
{
    const QString language = CGlobal::g_osLanguage;
    // The record takes its language from this global when it is built, so the value is set just
    // before and can be put back right after without changing the record.
    CGlobal::g_osLanguage = QStringLiteral("ja");
    const CSessionSettings settings;
    CGlobal::g_osLanguage = language;

    EXPECT_EQ(settings.mode, QStringLiteral("gui"));
    EXPECT_EQ(settings.host, QStringLiteral("localhost"));
    EXPECT_EQ(settings.port, QStringLiteral("63001"));
    EXPECT_EQ(settings.sslPort, QStringLiteral("63002"));
    EXPECT_EQ(settings.ftpPort, QStringLiteral("disabled"));
    EXPECT_EQ(settings.language, QStringLiteral("ja"));
    for (const QString *text : {&settings.user, &settings.password, &settings.sessionId, &settings.logDir,
                                &settings.debugLogDir, &settings.command, &settings.reportDir,
                                &settings.elevationUser, &settings.elevationPassword, &settings.vcenterHost,
                                &settings.vcenterUser, &settings.vcenterPassword, &settings.vemraUser,
                                &settings.vemraPassword})
        EXPECT_TRUE(text->isEmpty());
    // Every switch listed here has to start as false, so that an option counts as given only once
    // something sets it.
    const bool flags[] = {settings.sessionExists, settings.vcenterGiven, settings.useSudo, settings.useSu,
                          settings.scheduleOnly, settings.openFirewall, settings.serviceOnly,
                          settings.webserverLog, settings.localhostOnly, settings.overrideDb,
                          settings.unknownOptionSeen, settings.cleanupOnExit, settings.cleanupAllOnExit,
                          settings.portsGiven, settings.ftpPortGiven, settings.remoteNode,
                          settings.skipPrereqs, settings.showPrerequisiteNotice};
    for (bool flag : flags)
        EXPECT_FALSE(flag);
    EXPECT_TRUE(settings.extra.isEmpty());
}

} // namespace
