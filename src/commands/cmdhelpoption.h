#pragma once
// The help option of every command: the command itself shows its help file once the
// option is among its given options.

#include "options/helpoption.h"

namespace TarvoBinary {

class CCmdHelpOption : public CHelpOption
{
public:
    CCmdHelpOption();
    ~CCmdHelpOption() override;
    // Takes no word and prints nothing.
    void parse(QStringList &args, CSessionSettings &settings) override;
};

}  // namespace TarvoBinary
