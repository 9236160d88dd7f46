/*
 * Gives the calling process empty temporary directories, a working loopback and a replaced hosts
 * file, through mounts, an ioctl and a child running cp. The mounts change the caller's current
 * mount namespace. The descriptor for copyTree has to be open before setUpWorld hides a source
 * lying under a temporary directory.
 */
#include "sandbox.h"

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sandbox {

namespace {

// Reads errno, so it must run before another call can change it.
std::string failure(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

bool bringLoopbackUp(std::string &error)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        error = failure("socket");
        return false;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(s, SIOCGIFFLAGS, &request) == 0;
    if (ok) {
        // SIOCSIFFLAGS writes the whole flag word, so the bits read above are kept and two are
        // added.
        request.ifr_flags |= IFF_UP | IFF_RUNNING;
        ok = ::ioctl(s, SIOCSIFFLAGS, &request) == 0;
    }
    if (!ok)
        error = failure("bringing lo up");
    ::close(s);
    return ok;
}

} // namespace

bool setUpWorld(std::string &error)
{
    for (const char *target : {"/tmp", "/var/tmp"}) {
        if (::mount("tmpfs", target, "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0) {
            error = failure(std::string("mounting tmpfs on ") + target);
            return false;
        }
    }
    return bringLoopbackUp(error);
}

bool copyTree(int dirFd, const std::string &dest, std::string &error)
{
    // Through the open descriptor, so a source hidden by the new tmpfs is still reached.
    const std::string source = "/proc/self/fd/" + std::to_string(dirFd) + "/.";
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = failure("fork");
        return false;
    }
    // The child leaves by _exit if exec fails, so it neither flushes the parent's copied buffers
    // nor runs its exit handlers.
    if (pid == 0) {
        ::execl("/bin/cp", "cp", "-a", source.c_str(), dest.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "copying the application directory failed";
        return false;
    }
    return true;
}

bool bindHosts(const std::string &source, std::string &error)
{
    if (::mount(source.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0) {
        error = failure("binding /etc/hosts");
        return false;
    }
    return true;
}

} // namespace sandbox
