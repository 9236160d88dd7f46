#pragma once

// Small fixtures shared by the runtime tests.

#include <QCoreApplication>

#include "support/coreapplication.h"
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "runtime/global.h"

namespace runtimetest {

using testsupport::ensureCoreApplication;

// Puts the given bytes (then end of input) on standard input for the fixture's lifetime.
class StdinFeed
{
public:
    explicit StdinFeed(const std::string &bytes)
    {
        m_saved = ::dup(0);
        int fds[2];
        if (::pipe(fds) == 0) {
            ssize_t unused = ::write(fds[1], bytes.data(), bytes.size());
            (void)unused;
            ::close(fds[1]);
            ::dup2(fds[0], 0);
            ::close(fds[0]);
        }
    }
    ~StdinFeed()
    {
        ::dup2(m_saved, 0);
        ::close(m_saved);
    }
    StdinFeed(const StdinFeed &) = delete;
    StdinFeed &operator=(const StdinFeed &) = delete;

private:
    int m_saved = -1;
};

// A synchronous program logger writing to a file of its own; removed again at the end.
class ProgramLog
{
public:
    ProgramLog()
    {
        m_path = m_dir.filePath(QStringLiteral("program.log"));
        auto *logger = new CLogger(QStringLiteral("Global"), 1);
        logger->setDebug(true);
        logger->init();
        logger->addLogFile(m_path, QStringLiteral("test"));
        TarvoBinary::CGlobal::gp_logger = logger;
        TarvoBinary::CGlobal::g_gLogFilepath = m_path;
    }
    ~ProgramLog()
    {
        delete TarvoBinary::CGlobal::gp_logger;
        TarvoBinary::CGlobal::gp_logger = nullptr;
        TarvoBinary::CGlobal::g_gLogFilepath.clear();
    }
    ProgramLog(const ProgramLog &) = delete;
    ProgramLog &operator=(const ProgramLog &) = delete;

    QString path() const { return m_path; }
    QString text() const
    {
        QFile f(m_path);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace runtimetest
