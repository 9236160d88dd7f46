#pragma once
// Changes session and node attributes.

#include "commands/baseattributescmd.h"

namespace TarvoBinary {

class CSetAttributesCmd : public CBaseAttributesCmd
{
public:
    CSetAttributesCmd();
    ~CSetAttributesCmd() override;

    // Each node's outcome and identity, from every reply of the task.
    void parseNodes(const JSharedPtr &reply) override;
    // One line per node, then the session line when the session reply was read.
    void printResult() override;
};

}  // namespace TarvoBinary
