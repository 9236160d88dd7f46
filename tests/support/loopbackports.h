#pragma once

// Loopback ports for test and benchmark programs that run side by side on one machine.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace loopback {

// Claims a name in the abstract socket namespace: an exclusive lock across every process of
// the machine (its network namespace) that creates no file. The socket it returns holds the
// claim until it is closed or the process ends; -1 when someone else holds the name.
inline int claimMachineWide(const std::string &name)
{
    sockaddr_un addr{};
    if (name.size() >= sizeof addr.sun_path)
        return -1;
    addr.sun_family = AF_UNIX;
    // A leading zero byte puts the name in the abstract namespace.
    name.copy(addr.sun_path + 1, name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A loopback port pair (port - 1, port) that no other test of this machine takes. Test
// processes of several build trees run side by side, so the ports come from below the
// kernel's ephemeral range (no client socket ever gets them) and each pair is claimed
// machine-wide until the process ends.
inline int freePort()
{
    for (int attempt = 0; attempt < 2000; ++attempt) {
        const int port = 20001 + 2 * static_cast<int>((::getpid() * 7919 + attempt * 104729) % 5000);
        const int claim = claimMachineWide("tarvo-test-port-" + std::to_string(port));
        if (claim < 0)
            continue;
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
            return port; // the claim stays held by this process
        ::close(claim);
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
