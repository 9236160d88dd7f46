#pragma once
// What the legacy executor's tests against the stand-in share: the executor's pauses
// shortened with the engine question answered, and an executor logged in to a stand-in.

#include <gtest/gtest.h>

#include <QDir>

#include "support/fixturemodes.h"
#include "../engine/enginetestbed.h"
#include "legacy/legacycommandoptions.h"
#include "runtime/global.h"

namespace legacytest {

// Answers to the executor's question whether the engine process still runs.
inline bool engineUp()
{
    return true;
}

inline bool engineGone()
{
    return false;
}

// The executor's pauses shortened, and the engine question answered, for one test.
class CExchangeSeams
{
public:
    explicit CExchangeSeams(bool (*serviceRunning)() = TarvoBinary::CLegacyCommandOptions::gp_serviceRunning,
                            int waitMs = 1)
        : m_waitMs(TarvoBinary::CLegacyCommandOptions::g_statusPollWaitMs),
          mp_serviceRunning(TarvoBinary::CLegacyCommandOptions::gp_serviceRunning)
    {
        TarvoBinary::CLegacyCommandOptions::g_statusPollWaitMs = waitMs;
        TarvoBinary::CLegacyCommandOptions::gp_serviceRunning = serviceRunning;
    }
    ~CExchangeSeams()
    {
        TarvoBinary::CLegacyCommandOptions::g_statusPollWaitMs = m_waitMs;
        TarvoBinary::CLegacyCommandOptions::gp_serviceRunning = mp_serviceRunning;
    }
    CExchangeSeams(const CExchangeSeams &) = delete;
    CExchangeSeams &operator=(const CExchangeSeams &) = delete;

private:
    int m_waitMs;
    bool (*mp_serviceRunning)();
};

// The client's folders for a test against the stand-in: the application folder where the
// connection finds the stand-in's certificate; both folders are restored afterwards.
class CClientDirs
{
public:
    CClientDirs()
        : m_savedAppDir(TarvoBinary::CGlobal::g_binaryAppDir), m_savedTmpDir(TarvoBinary::CGlobal::g_binaryTmpDir)
    {
        enginetest::ensureCoreApplication();
        TarvoBinary::CGlobal::initTransferLibrary();
        TarvoBinary::CGlobal::g_binaryAppDir = QDir(enginetest::binDir() + QStringLiteral("/.."));
    }
    ~CClientDirs()
    {
        TarvoBinary::CGlobal::g_binaryAppDir = m_savedAppDir;
        TarvoBinary::CGlobal::g_binaryTmpDir = m_savedTmpDir;
    }
    CClientDirs(const CClientDirs &) = delete;
    CClientDirs &operator=(const CClientDirs &) = delete;

private:
    QDir m_savedAppDir;
    QDir m_savedTmpDir;
};

// The payload file goes to the bed's folder; the executor talks to the bed's stand-in in
// the session "s1", which the stand-in's scenario must give.
inline ::testing::AssertionResult loggedIn(enginetest::CEngineTestBed &bed, TarvoBinary::CLegacyCommandOptions &executor)
{
    using TarvoBinary::CGlobal;
    CGlobal::g_binaryTmpDir = QDir(bed.dir() + QStringLiteral("/tarvo"));
    testsupport::makeFolder(CGlobal::g_binaryTmpDir.filePath(QStringLiteral("binarylog")));
    executor.m_sslPort = QString::number(bed.port());
    QByteArray login;
    const int result = executor.m_connection.sendPostRequest(
        bed.url(QStringLiteral("/Session/create")), "<japi><username>u</username><password>p</password></japi>", &login);
    if (result != TarvoBinary::CHttpConnection::Success)
        return ::testing::AssertionFailure() << "login failed: " << result;
    executor.setSessionId(QStringLiteral("s1"));
    return ::testing::AssertionSuccess();
}

} // namespace legacytest
