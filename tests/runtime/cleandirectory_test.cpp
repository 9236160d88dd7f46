/*
 * Runs CGlobal::cleanDirectory on real directory trees and checks what remains. Two static flags
 * choose the mode: g_cleanUpOnExit keeps files whose names are on a keep list, g_cleanUpAllOnExit
 * removes the tree with its root. A test therefore builds its files, sets a flag and then makes
 * the call. Further tests cover links, refused roots and a removal that fails midway.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/global.h"
#include "runtimetestsupport.h"

using TarvoBinary::CGlobal;

namespace {

// A temp tree per test; the clean-up flags are reset around each.
class CleanDirectory : public testing::Test
{
protected:
    void SetUp() override
    {
        runtimetest::ensureCoreApplication();
        ASSERT_TRUE(m_base.isValid());
        // The cleaned tree lies one level below the temporary folder, so link targets can stand
        // beside it, outside the walk, and still be deleted with m_base.
        m_root = m_base.filePath(QStringLiteral("tarvo"));
        ASSERT_TRUE(QDir().mkpath(m_root));
        CGlobal::g_cleanUpAllOnExit = false;
        CGlobal::g_cleanUpOnExit = false;
    }
    void TearDown() override
    {
        // The flags are static and would otherwise carry over into the next test in the same
        // process.
        CGlobal::g_cleanUpAllOnExit = false;
        CGlobal::g_cleanUpOnExit = false;
    }

    QString at(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }
    void file(const QString &relative)
    {
        QDir().mkpath(QFileInfo(at(relative)).path());
        QFile f(at(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    bool exists(const QString &relative) const
    {
        // exists() follows links and reports false for a dangling one; isSymLink() makes such a
        // link count as present.
        return QFileInfo(at(relative)).exists() || QFileInfo(at(relative)).isSymLink();
    }

    QTemporaryDir m_base;
    QString m_root;
};

TEST_F(CleanDirectory, CleanUpKeepsPatternsAndUakFiles)
{
    // The keep list ignores case, as REPORT.XML shows. ".uakstore" and ".UAKx" stay because of how
    // they begin, while ".old.log" goes although "user.log" stays.
    for (const char *name : {"user.log", "tarvo.ini", "data.bin", ".uakstore", ".old.log",
                             "REPORT.XML", "engine.pdb-wal", ".UAKx"})
        file(QLatin1String(name));
    CGlobal::g_cleanUpOnExit = true;
    EXPECT_TRUE(CGlobal::cleanDirectory(QDir(m_root)));
    for (const char *kept : {"user.log", "tarvo.ini", ".uakstore", "REPORT.XML", "engine.pdb-wal",
                             ".UAKx"})
        EXPECT_TRUE(exists(QLatin1String(kept))) << kept;
    // A hidden name is never on the keep list.
    for (const char *gone : {"data.bin", ".old.log"})
        EXPECT_FALSE(exists(QLatin1String(gone))) << gone;
    EXPECT_TRUE(QFileInfo::exists(m_root));
}

TEST_F(CleanDirectory, CleanUpRemovesSubdirectoriesLeftEmpty)
{
    file(QStringLiteral("only/a.tmp"));
    file(QStringLiteral("mixed/a.tmp"));
    file(QStringLiteral("mixed/b.xml"));
    // Removing c.tmp empties "er", and removing "er" empties "deep", so a directory has to be
    // tested for emptiness after its children were handled.
    file(QStringLiteral("deep/er/c.tmp"));
    file(QStringLiteral("keep.txt"));
    CGlobal::g_cleanUpOnExit = true;
    EXPECT_TRUE(CGlobal::cleanDirectory(QDir(m_root)));
    EXPECT_FALSE(exists(QStringLiteral("only")));
    EXPECT_FALSE(exists(QStringLiteral("mixed/a.tmp")));
    EXPECT_TRUE(exists(QStringLiteral("mixed/b.xml")));
    EXPECT_FALSE(exists(QStringLiteral("deep")));
    EXPECT_TRUE(exists(QStringLiteral("keep.txt")));
}

TEST_F(CleanDirectory, CleanUpAllRemovesEverythingAndWins)
{
    file(QStringLiteral("user.log"));
    file(QStringLiteral(".uakstore"));
    file(QStringLiteral("sub/b.xml"));
    CGlobal::g_cleanUpAllOnExit = true;
    CGlobal::g_cleanUpOnExit = true;
    EXPECT_TRUE(CGlobal::cleanDirectory(QDir(m_root)));
    EXPECT_FALSE(QFileInfo::exists(m_root));
    // The call itself resets this flag, although the test had set it.
    EXPECT_FALSE(CGlobal::g_cleanUpOnExit);
}

TEST_F(CleanDirectory, LinksAreRemovedNeverFollowed)
{
    // Targets outside the cleaned tree, each in a way the walk could reach them.
    const QString outside = m_base.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside + QStringLiteral("/inner"));
    QFile target(outside + QStringLiteral("/precious.bin"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    // The unusual mode 0400 works as a marker: a permission change made through one of the links
    // would show in the stat check below.
    QFile::setPermissions(target.fileName(), QFileDevice::ReadOwner);
    ASSERT_TRUE(QFile::link(outside, at(QStringLiteral("dirlink"))));
    ASSERT_TRUE(QFile::link(target.fileName(), at(QStringLiteral("filelink"))));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/missing"), at(QStringLiteral("dangling"))));
    // The name is on the keep list, so the link itself stays while its target is left alone.
    ASSERT_TRUE(QFile::link(outside, at(QStringLiteral("kept.log"))));

    CGlobal::g_cleanUpOnExit = true;
    EXPECT_TRUE(CGlobal::cleanDirectory(QDir(m_root)));
    EXPECT_FALSE(exists(QStringLiteral("dirlink")));
    EXPECT_FALSE(exists(QStringLiteral("filelink")));
    EXPECT_FALSE(exists(QStringLiteral("dangling")));
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("kept.log"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/inner")));
    EXPECT_TRUE(QFileInfo::exists(target.fileName()));
    struct stat st{};
    ASSERT_EQ(::stat(target.fileName().toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0400u);

    // The second pass also removes the kept link and the root, and the linked folder must survive
    // that as well.
    CGlobal::g_cleanUpAllOnExit = true;
    EXPECT_TRUE(CGlobal::cleanDirectory(QDir(m_root)));
    EXPECT_FALSE(QFileInfo::exists(m_root));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/inner")));
}

TEST_F(CleanDirectory, RefusesRootThatIsALinkOrWasNeverSet)
{
    file(QStringLiteral("a.tmp"));
    const QString link = m_base.filePath(QStringLiteral("tmplink"));
    ASSERT_TRUE(QFile::link(m_root, link));
    CGlobal::g_cleanUpAllOnExit = true;
    EXPECT_FALSE(CGlobal::cleanDirectory(QDir(link)));
    // A default QDir, like one made from an empty string, means the current directory. Without the
    // refusal, the remove-all mode would delete the working directory of the process.
    EXPECT_FALSE(CGlobal::cleanDirectory(QDir()));
    EXPECT_FALSE(CGlobal::cleanDirectory(QDir(QString())));
    EXPECT_TRUE(exists(QStringLiteral("a.tmp")));
}

// Run in a child that is not root (root may remove files from a read-only directory).
TEST_F(CleanDirectory, FailedRemovalStopsTheWalkWithoutOpeningPermissions)
{
    // Runs in the child process of EXPECT_EXIT. _Exit skips destructors, so the child does not
    // delete the temporary folder that the parent still owns. The different exit codes tell which
    // step failed.
    auto scenario = [this]() {
        if (::geteuid() == 0) {
            ::chmod(m_base.path().toLocal8Bit().constData(), 0777);
            ::chmod(m_root.toLocal8Bit().constData(), 0777);
            // The group has to change first, since after setuid the process may no longer change
            // it. The folders were opened up before, because a root-owned temporary folder would
            // shut this user out.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                std::_Exit(10);
        }
        // Removing a file needs write permission on its directory, so mode 0555 makes the removal
        // of a.tmp fail. The prefixes a_ and b_ place the other folder later in name order, where
        // a stopped walk does not get to it.
        const QString locked = at(QStringLiteral("a_locked"));
        QDir().mkpath(locked);
        QFile f(locked + QStringLiteral("/a.tmp"));
        f.open(QIODevice::WriteOnly);
        f.close();
        file(QStringLiteral("b_later/b.tmp"));
        ::chmod(locked.toLocal8Bit().constData(), 0555);
        CGlobal::g_cleanUpOnExit = true;
        if (CGlobal::cleanDirectory(QDir(m_root)))
            std::_Exit(11);
        if (!exists(QStringLiteral("b_later/b.tmp")))
            std::_Exit(12); // the walk went on after the failure
        struct stat st{};
        if (::stat(f.fileName().toLocal8Bit().constData(), &st) != 0)
            std::_Exit(13);
        if ((st.st_mode & 0033) != 0)
            std::_Exit(14); // group or others were given write or search access
        ::chmod(locked.toLocal8Bit().constData(), 0755);
        std::_Exit(0);
    };
    EXPECT_EXIT(scenario(), testing::ExitedWithCode(0), "");
}

} // namespace
