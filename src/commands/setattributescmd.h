#pragma once
// Changes session and node attributes.

#include "commands/baseattributescmd.h"

namespace TarvoBinary {

class CSetAttributesCmd : public CBaseAttributesCmd
{
public:
    CSetAttributesCmd();
    ~CSetAttributesCmd() override;

};

}  // namespace TarvoBinary
