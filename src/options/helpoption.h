#pragma once
// The top-level help option: prints the usage overview and ends the process.

#include "options/options.h"

namespace TarvoBinary {

class CHelpOption : public CBaseOption
{
public:
    CHelpOption();
    ~CHelpOption() override;
    // Prints the three blocks and ends the process with 0; logs nothing.
    void parse(QStringList &args, CSessionSettings &settings) override;

    // The blocks as printed, each without its trailing line break.
    static QString titleText();
    static QString bodyText();
};

}  // namespace TarvoBinary
