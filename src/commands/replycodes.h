#pragma once
// The engine reply codes and task statuses that the command framework itself tests.

namespace TarvoBinary {

constexpr int k_codeNoNodeOrBaseline = 5;    // error 49 instead of error 48
constexpr int k_codeNoMatchingResource = 8;  // shown as error 210
constexpr int k_codeInvalidSession = 2001;   // the session is opened again
constexpr int k_codeSpecialFirst = 4002;     // the two codes of a special result
constexpr int k_codeSpecialSecond = 4003;
// A node whose "jcode" holds no code: a failure of that node.
constexpr int k_codeUnreadableNode = -1;

// "command_status" of a task that has not ended yet.
constexpr int k_statusRunning = 1;
constexpr int k_statusAborted = 2;

} // namespace TarvoBinary
