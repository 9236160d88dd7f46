#pragma once
// Shows session and node attributes.

#include "commands/baseattributescmd.h"

namespace TarvoBinary {

class CGetAttributesCmd : public CBaseAttributesCmd
{
public:
    CGetAttributesCmd();
    ~CGetAttributesCmd() override;

    // Every attribute of every node of each reply (getattributesreader.cpp).
    void parseNodes(const JSharedPtr &reply) override;
    // The session attributes of the session reply and the ports of the settings file
    // (getattributesreader.cpp).
    void handleSessionAttributesResponse(const JSharedPtr &reply) override;
    // The node blocks by type and generation, then the session block
    // (getattributesprinter.cpp).
    void printResult() override;

    CAttributesResult m_attributes;

private:
    CNodeAttributes readNode(const JSharedPtr &node) const;
};

}  // namespace TarvoBinary
