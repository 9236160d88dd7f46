#pragma once

// Loopback ports for test and benchmark programs that run side by side on one machine.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace loopback {

// A loopback port pair (port - 1, port) that no other test of this machine takes. Test
// processes run side by side, so the ports come from below the kernel's ephemeral range (no
// client socket ever gets them) and each pair is claimed with a lock held until the process ends.
inline int freePort()
{
    for (int attempt = 0; attempt < 2000; ++attempt) {
        const int port = 20001 + 2 * static_cast<int>((::getpid() * 7919 + attempt * 104729) % 5000);
        const std::string lockPath = "/tmp/tarvo-test-port-" + std::to_string(port) + ".lock";
        const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd < 0)
            continue;
        if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
            ::close(lockFd);
            continue;
        }
        bool bindable = true;
        for (const int p : {port - 1, port}) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            const int one = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(static_cast<uint16_t>(p));
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bindable = bindable && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
            ::close(fd);
        }
        if (bindable)
            return port; // the lock stays held by this process
        ::close(lockFd);
    }
    return 0;
}

inline bool canConnect(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

} // namespace loopback
