/*
 * Covers the runtime helpers that deal with mounts, disk space, file permissions and external
 * programs. The df and mount parsers and the low-space message get fixed input, so their results
 * do not depend on the machine. The directory probe and the path checks work on real entries in a
 * fresh temporary folder, where the tests set modes, links and owners themselves. The program
 * tests share the static wait settings of CGlobal, which their fixture changes and restores.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "runtime/diskspacewarning.h"
#include "runtime/global.h"
#include "runtime/noexeccheck.h"
#include "runtime/trustedpath.h"

using TarvoBinary::CGlobal;

namespace {

QByteArray native(const QString &path)
{
    // Gives the bytes the POSIX calls need. Where it is called inside an argument list, the
    // temporary lives until the whole call has ended, so constData() stays valid.
    return QFile::encodeName(path);
}

TEST(NoExecCheck, MountPointFromDfListing)
{
    // The mount point is the last field of the line below the header. The header itself has enough
    // words to look like an entry, so the header-only row shows that it is not parsed; a line with
    // too few fields gives an empty result.
    const struct {
        const char *name;
        const char *output;
        const char *mountPoint;
    } rows[] = {
        {"plain",
         "Filesystem     1024-blocks  Used Available Capacity Mounted on\n"
         "tmpfs                 1024     0      1024       0% /mnt/logs",
         "/mnt/logs"},
        {"root", "Filesystem 1024-blocks Used Available Capacity Mounted on\n/dev/sda1 1 1 1 1% /", "/"},
        {"header only", "Filesystem 1024-blocks Used Available Capacity Mounted on", ""},
        {"short line", "header\nonly three fields", ""},
        {"empty", "", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CNoExecCheck::mountPointFromDf(row.output), QString::fromLatin1(row.mountPoint)) << row.name;
}

TEST(NoExecCheck, MountLinesNamingTheMountPointWithNoExec)
{
    // /mnt/logs2 starts with the name /mnt/logs and also has noexec, so a plain substring search
    // would wrongly report it. The last line separates its words by a tab and has no line feed,
    // and NOEXEC in capitals counts as well.
    const QByteArray listing =
        "tmpfs on /mnt/logs type tmpfs (rw,nosuid,noexec,relatime)\n"
        "tmpfs on /mnt/logs2 type tmpfs (rw,noexec)\n"
        "tmpfs on /mnt/other type tmpfs (rw,NOEXEC)\n"
        "/dev/sdb on /data type ext4 (rw,relatime)\n"
        "/mnt/logs\tnoexec-at-end";
    // Matching lines come back whole and in listing order. /mnt is merely the start of other names
    // and matches nothing, and an empty mount point matches no line instead of all of them.
    const struct {
        const char *mountPoint;
        QStringList lines;
    } rows[] = {
        {"/mnt/logs",
         {QStringLiteral("tmpfs on /mnt/logs type tmpfs (rw,nosuid,noexec,relatime)"),
          QStringLiteral("/mnt/logs\tnoexec-at-end")}},
        {"/mnt/other", {QStringLiteral("tmpfs on /mnt/other type tmpfs (rw,NOEXEC)")}},
        {"/data", {}},
        {"/mnt", {}},
        {"", {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CNoExecCheck::noExecMountLines(listing, QString::fromLatin1(row.mountPoint)), row.lines)
            << row.mountPoint;

    // A mount point is matched as text, never as a pattern.
    EXPECT_TRUE(CNoExecCheck::noExecMountLines("x on /a.b type t (noexec)", QStringLiteral("/a.b")).size() == 1);
    EXPECT_TRUE(CNoExecCheck::noExecMountLines("x on /axb type t (noexec)", QStringLiteral("/a.b")).isEmpty());
}

TEST(DiskSpace, WarningThresholds)
{
    // Unsigned long long keeps the products from overflowing: 500000 MB is far beyond 32 bits.
    const unsigned long long mb = 1024ULL * 1024ULL;
    const QString dir = QStringLiteral("/var/tmp/tarvo");
    const QString head = QStringLiteral("Low disk space. TARVO may encounter issues during execution.");
    // The warning starts below 1024 MB; exactly 1024 MB gives none. Amounts are rounded down, so
    // 1023 MB and 1000 bytes show as 1023 MB. Below 1 MB the unit changes to KB: 500 * 1024 + 1023
    // bytes show as 500 KB.
    const struct {
        const char *name;
        unsigned long long bytes;
        const char *line; // null: no warning
    } rows[] = {
        {"1024 MB", 1024 * mb, nullptr},
        {"lots", 500000 * mb, nullptr},
        {"1023 MB", 1023 * mb + 1000, "Available temp disk space:  1023 MB."},
        {"1 MB", mb, "Available temp disk space:  1 MB."},
        {"500 KB", 500 * 1024 + 1023, "Available temp disk space:  500 KB."},
        {"nothing", 0, "Available temp disk space:  0 KB."},
    };
    for (const auto &row : rows) {
        const QString text = lowDiskSpaceText(dir, row.bytes);
        if (!row.line) {
            EXPECT_TRUE(text.isEmpty()) << row.name;
            continue;
        }
        EXPECT_TRUE(text.startsWith(head)) << row.name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("TARVO temporary file location: /var/tmp/tarvo.")));
        EXPECT_TRUE(text.contains(QString::fromLatin1(row.line))) << row.name << ": " << text.toStdString();
    }
}

// The probe leaves the folder as it found it, whatever entries named like it hold.
TEST(DirectoryWritable, ProbesWithAFreshNameAndLeavesTheFolderAsItWas)
{
    // The entries have names a probe might pick itself. It must neither fail because such a name
    // is taken nor remove the entry afterwards.
    const struct {
        const char *name;
        const char *folder; // made before the probe, with a file "keep" inside; null: none
        const char *file;   // made before the probe; null: none
    } rows[] = {
        {"empty folder", nullptr, nullptr},
        {"folder _temp left by a killed run", "_temp", nullptr},
        {"file _temp", nullptr, "_temp"},
        {"probe-like names", "_temp-AAAAAA", "_temp-XXXXXX"},
    };
    for (const auto &row : rows) {
        QTemporaryDir dir;
        QDir folder(dir.path());
        if (row.folder) {
            ASSERT_TRUE(folder.mkdir(QString::fromLatin1(row.folder)));
            QFile keep(folder.filePath(QString::fromLatin1(row.folder) + QStringLiteral("/keep")));
            ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
        }
        if (row.file) {
            QFile file(folder.filePath(QString::fromLatin1(row.file)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Hidden entries are listed too, so a leftover probe with a leading dot would be noticed.
        // QDir sorts by name, which makes the two lists comparable.
        const QStringList before = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_TRUE(CGlobal::isDirectoryWritable(dir.path())) << row.name;
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before) << row.name;
        // The listing covers the top level alone; a folder that was emptied, or deleted and made
        // again, would look unchanged there. The file inside it gives that away.
        if (row.folder) {
            EXPECT_TRUE(QFileInfo::exists(folder.filePath(QString::fromLatin1(row.folder) + QStringLiteral("/keep"))))
                << row.name;
        }
    }
}

TEST(DirectoryWritable, MissingFolderIsNotWritable)
{
    QTemporaryDir dir;
    EXPECT_FALSE(CGlobal::isDirectoryWritable(dir.filePath(QStringLiteral("missing"))));
    // The probe must not create the folder it was asked about.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

// Gives each test its own temporary folder, with names resolved inside it, so modes and links set
// by one test do not reach another.
class TrustedPath : public ::testing::Test
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // The mode is set by chmod after writing, because the mode of a newly created file depends on
    // the umask. A failed ASSERT here leaves this helper, not the calling test.
    void makeFile(const char *name, mode_t mode)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("debuglogdir=/x\n");
        file.close();
        ASSERT_EQ(::chmod(native(path(name)).constData(), mode), 0);
    }
    QTemporaryDir m_dir;
};

TEST_F(TrustedPath, FilesAreTrustedOnlyWhenNoOtherUserCanHaveWrittenThem)
{
    makeFile("own", 0644);
    makeFile("group-writable", 0664);
    makeFile("world-writable", 0666);
    // The link points to a file that passes by itself, so the refusal comes from the link and not
    // from its target.
    ASSERT_EQ(::symlink(native(path("own")).constData(), native(path("link")).constData()), 0);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));

    const struct {
        const char *name;
        CTrustedPath::State state;
        const char *reason;
    } rows[] = {
        {"own", CTrustedPath::State::Trusted, ""},
        {"group-writable", CTrustedPath::State::Refused, "group or others may write it"},
        {"world-writable", CTrustedPath::State::Refused, "group or others may write it"},
        {"link", CTrustedPath::State::Refused, "it is a link"},
        {"folder", CTrustedPath::State::Refused, "it is not a regular file"},
        {"missing", CTrustedPath::State::Absent, ""},
    };
    for (const auto &row : rows) {
        // A new string per row: for an accepted or a missing file the reason has to stay empty.
        QString reason;
        EXPECT_EQ(CTrustedPath::fileState(path(row.name), &reason), row.state) << row.name;
        EXPECT_EQ(reason.toStdString(), row.reason) << row.name;
        QByteArray content;
        // Reading has to agree with fileState: it succeeds for the accepted file and fails for
        // refused and missing ones alike.
        EXPECT_EQ(CTrustedPath::readTrustedFile(path(row.name), content),
                  row.state == CTrustedPath::State::Trusted)
            << row.name;
    }
}

TEST_F(TrustedPath, ForeignOwnerIsRefused)
{
    // Changing a file's owner to another user needs root, so other accounts skip this test.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file away";
    makeFile("foreign", 0644);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("foreign-dir")));
    // With 0644 and 0700 both entries pass the mode check, which leaves the foreign owner as the
    // one ground for refusal.
    ASSERT_EQ(::chmod(native(path("foreign-dir")).constData(), 0700), 0);
    ASSERT_EQ(::chown(native(path("foreign")).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chown(native(path("foreign-dir")).constData(), 65534, 65534), 0);
    QString reason;
    EXPECT_EQ(CTrustedPath::fileState(path("foreign"), &reason), CTrustedPath::State::Refused);
    EXPECT_EQ(reason, QStringLiteral("it belongs to another user"));
    EXPECT_FALSE(CTrustedPath::isTrustedDirectory(path("foreign-dir")));
    // Cleared so that the text checked next cannot be left over from fileState.
    reason.clear();
    EXPECT_FALSE(CTrustedPath::makePrivateDirectory(path("foreign-dir"), &reason));
    EXPECT_EQ(reason, QStringLiteral("it belongs to another user"));
}

TEST_F(TrustedPath, PrivateDirectories)
{
    // New: created with missing parents, the folder itself 0700.
    ASSERT_TRUE(CTrustedPath::makePrivateDirectory(path("a/b/tarvo")));
    struct stat info;
    // lstat looks at the entry itself, so a link in place of the folder would not be mistaken for
    // it.
    ASSERT_EQ(::lstat(native(path("a/b/tarvo")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(CTrustedPath::makePrivateDirectory(path("a/b/tarvo"))) << "an own folder is reused";

    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("open")));
    ASSERT_EQ(::chmod(native(path("open")).constData(), 0777), 0);
    // Relies on the folder "a" that the first call created as a missing parent. The link leads to
    // an existing folder and is refused all the same.
    ASSERT_EQ(::symlink(native(path("a")).constData(), native(path("linked")).constData()), 0);
    makeFile("plain", 0644);
    // "plain/below" fails one step earlier than the others: its parent is a regular file, so no
    // folder can be made under it.
    const struct {
        const char *name;
        const char *reason;
    } refused[] = {
        {"open", "group or others may write it"},
        {"linked", "it is a link"},
        {"plain", "it is not a folder"},
        {"plain/below", "its parent folder cannot be created"},
    };
    for (const auto &row : refused) {
        QString reason;
        EXPECT_FALSE(CTrustedPath::makePrivateDirectory(path(row.name), &reason)) << row.name;
        EXPECT_EQ(reason.toStdString(), row.reason) << row.name;
    }
}

TEST_F(TrustedPath, PrivateFilesAreNewAndOwnerOnly)
{
    EXPECT_TRUE(CTrustedPath::createPrivateFile(path("new.ini"), "a=1\n"));
    struct stat info;
    ASSERT_EQ(::stat(native(path("new.ini")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(CTrustedPath::createPrivateFile(path("new.ini"), "b=2\n")) << "an existing file stays";
    QByteArray content;
    ASSERT_TRUE(CTrustedPath::readTrustedFile(path("new.ini"), content));
    // Still the first text, so the refused second call neither truncated the file nor appended to
    // it.
    EXPECT_EQ(content, QByteArray("a=1\n"));

    // A link planted at the target is not followed.
    ASSERT_EQ(::symlink(native(path("elsewhere")).constData(), native(path("planted")).constData()), 0);
    EXPECT_FALSE(CTrustedPath::createPrivateFile(path("planted"), "x"));
    // The link's target does not exist, so a call that followed the link would have created it
    // here.
    EXPECT_FALSE(QFileInfo::exists(path("elsewhere")));

    EXPECT_TRUE(CTrustedPath::copyToPrivateFile(path("new.ini"), path("copy.ini")));
    ASSERT_TRUE(CTrustedPath::readTrustedFile(path("copy.ini"), content));
    EXPECT_EQ(content, QByteArray("a=1\n"));
}

// Sets up what runProgram needs and keeps the changed wait settings from reaching other tests.
class ProgramRunner : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pause between attempts runs an event loop.
        if (!QCoreApplication::instance()) {
            // QCoreApplication takes argc by reference and keeps using argv, so both must live as
            // long as it does. It is created once and not deleted, as later tests find it through
            // instance().
            static int argc = 1;
            static char name[] = "tarvo_unit_tests";
            static char *argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
        // The whole struct is saved before one field changes; TearDown writes it back. A pause of
        // 0 lets the retry test run without delay.
        m_waits = CGlobal::g_shellWaits;
        CGlobal::g_shellWaits.retryPauseMs = 0;
    }
    void TearDown() override { CGlobal::g_shellWaits = m_waits; }
    CGlobal::ShellWaits m_waits;
};

TEST_F(ProgramRunner, ArgumentsReachTheProgramAsTheyAre)
{
    QByteArray output;
    // printf repeats its format for each remaining argument, so the bars show where one ends. A
    // shell would have run the $(...) part, ended the command at the semicolon and dropped the
    // outer blanks.
    ASSERT_TRUE(CGlobal::runProgram(QStringLiteral("printf"),
                                    {QStringLiteral("%s|"), QStringLiteral("$(echo hi); ls"),
                                     QStringLiteral("-x"), QStringLiteral("  padded  ")},
                                    output));
    EXPECT_EQ(output, QByteArray("$(echo hi); ls|-x|  padded  |"));
}

TEST_F(ProgramRunner, MissingProgramFailsAfterThreeAttempts)
{
    QByteArray output("untouched");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CGlobal::runProgram(QStringLiteral("/nonexistent/tool"), {}, output));
    // Three attempts have two pauses between them, hence two lines; nothing is printed after the
    // last failure.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Retrying...\nRetrying...\n");
    EXPECT_EQ(output, QByteArray("untouched"));
}

} // namespace
