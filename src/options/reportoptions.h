#pragma once
// Small options that read a short run of values into a request fragment: report
// type and format, the node search range and web baselines.

#include "options/options.h"

namespace TarvoBinary {

class CReportTypeOption : public CBaseOption
{
public:
    CReportTypeOption();
    ~CReportTypeOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class COutputOption : public CBaseOption
{
public:
    COutputOption();
    ~COutputOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

class CSearchTypeOption : public CBaseOption
{
public:
    CSearchTypeOption();
    ~CSearchTypeOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;

    // The first word when it is a value word, else an empty text; removes only what
    // it returns.
    static QString takeValue(QStringList &args);

private:
    void readRange(QStringList &args, const JSharedPtr &search);
};

class CWebBaselinesOption : public CBaseOption
{
public:
    CWebBaselinesOption();
    ~CWebBaselinesOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

}  // namespace TarvoBinary
