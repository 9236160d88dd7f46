#pragma once

// A program run in a child process of its own for the process checks' tests. The test process
// has other threads, so the child calls nothing but exec (and, when that fails, write and
// _exit): everything it needs is made before fork(). The start returns once the program runs
// with its own command line, which takes what the system allows under load, not a fixed pause.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

class CStartedProgram
{
public:
    // arguments holds the program's argv, its first word included.
    CStartedProgram(const QString &program, const QStringList &arguments)
    {
        const QByteArray path = QFile::encodeName(program);
        std::vector<QByteArray> words;
        for (const QString &argument : arguments)
            words.push_back(argument.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const QByteArray ownCommandLine = commandLineOf(QStringLiteral("/proc/self/cmdline"));
        // The pipe closes with a successful exec; a failed one writes its errno first.
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // A group of its own, so that stopping it stops what a script started too.
            ::setpgid(0, 0);
            ::execv(path.constData(), argv.data());
            const int error = errno;
            const ssize_t written = ::write(fds[1], &error, sizeof error);
            (void)written;
            ::_exit(127);
        }
        ::close(fds[1]);
        int error = 0;
        ssize_t got = -1;
        if (m_pid > 0) {
            do
                got = ::read(fds[0], &error, sizeof error);
            while (got < 0 && errno == EINTR);
        }
        ::close(fds[0]);
        if (m_pid > 0 && got != 0) {
            stop();
            return;
        }
        m_running = m_pid > 0 && awaitCommandLineOtherThan(ownCommandLine);
    }
    ~CStartedProgram() { stop(); }
    CStartedProgram(const CStartedProgram &) = delete;
    CStartedProgram &operator=(const CStartedProgram &) = delete;

    // True once the program runs; false when it could not be started.
    bool running() const { return m_running; }
    pid_t pid() const { return m_pid; }

    void stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(-m_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        m_running = false;
    }

    // Ends the program and leaves it unreaped, a zombie, until stop() or the destructor.
    bool endAsZombie()
    {
        if (m_pid <= 0 || ::kill(m_pid, SIGKILL) != 0)
            return false;
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) != 0) {
            if (errno != EINTR)
                return false;
        }
        return true;
    }

private:
    static QByteArray commandLineOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Until exec has set the new image up, the child shows this process's command line, and
    // for a moment inside exec none at all.
    bool awaitCommandLineOtherThan(const QByteArray &ownCommandLine) const
    {
        const QString path = QStringLiteral("/proc/%1/cmdline").arg(m_pid);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < k_startLimitMs) {
            const QByteArray shown = commandLineOf(path);
            if (!shown.isEmpty() && shown != ownCommandLine)
                return true;
            QThread::msleep(2);
        }
        return false;
    }

    static constexpr int k_startLimitMs = 20000;
    pid_t m_pid = -1;
    bool m_running = false;
};

} // namespace testsupport
