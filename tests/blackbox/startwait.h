#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// What a step that starts a program in the background waits for before the case goes on:
// the program running with its own command line and the files it makes once it is ready,
// never a fixed pause, which is too short under load and wasted otherwise.
namespace startwait {

enum class Outcome { Ready, Ended, TimedOut };

// Waits until pid shows a command line in /proc other than parentCommandLine (what a child
// shows until its exec has set the new program up) and every path in files exists, at most
// limit. ended() is asked between looks; when it says the program has ended the wait stops.
Outcome awaitReady(pid_t pid, const std::string &parentCommandLine,
                   const std::vector<std::string> &files, std::chrono::milliseconds limit,
                   const std::function<bool()> &ended);

// The command line of a process as /proc shows it (words separated by NUL); empty when
// unreadable.
std::string commandLineOf(pid_t pid);

} // namespace startwait
