#pragma once

// The generated getnodes-shaped engine reply of the benchmarks that read large replies: the
// node shape of nodereply.h behind a successful reply header, about 565 bytes a node as UTF-8.

#include <QString>

#include "nodereply.h"

inline QString makeGetNodesReply(int nodes)
{
    return makeNodeReply(
        nodes,
        QStringLiteral("<jcode>0</jcode><jmessage>Command completed successfully</jmessage>"
                       "<session_id>5f0c2a7e-3b1d-4c88-9a61-d2f7e0b4c913</session_id>"
                       "<command_status>0</command_status>"),
        [](int) { return QString(); });
}
