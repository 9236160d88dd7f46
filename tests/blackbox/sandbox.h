#pragma once

#include <string>

// The private world of one case, set up by the holder as PID 1 of fresh namespaces.
namespace sandbox {

// tmpfs on /tmp and /var/tmp, loopback up. Returns false with a message on failure.
bool setUpWorld(std::string &error);

// Copies the directory open as dirFd to dest (inside the tmpfs).
bool copyTree(int dirFd, const std::string &dest, std::string &error);

// Binds the file at source over /etc/hosts.
bool bindHosts(const std::string &source, std::string &error);

} // namespace sandbox
