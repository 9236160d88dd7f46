#pragma once
// Shows session and node attributes.

#include "commands/baseattributescmd.h"

namespace TarvoBinary {

class CGetAttributesCmd : public CBaseAttributesCmd
{
public:
    CGetAttributesCmd();
    ~CGetAttributesCmd() override;

};

}  // namespace TarvoBinary
