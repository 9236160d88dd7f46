#pragma once
// The "session" options: the session attributes of setattributes and the bare session
// switch of getattributes.

#include "options/options.h"

namespace TarvoBinary {

// key=value words after "session" become the text members of a "japi" body.
class CSessionKeyMapOption : public CBaseOption
{
public:
    CSessionKeyMapOption();
    ~CSessionKeyMapOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

// Only its presence counts; it takes no word and builds nothing.
class CSessionOption : public CBaseOption
{
public:
    CSessionOption();
    ~CSessionOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

}  // namespace TarvoBinary
