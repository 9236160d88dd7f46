#pragma once
// The arguments of the two listing commands: bare node or baseline words and the
// "details" switch, turned into the request fragment the command sends.

#include "options/options.h"

namespace TarvoBinary {

class CDetailsOption : public CBaseOption
{
public:
    CDetailsOption();
    ~CDetailsOption() override;

    // Every value word, and "details" written with any number of dashes.
    bool matches(const QString &word) override;
    void parse(QStringList &args, CSessionSettings &settings) override;

    // Added after the base operations, abstract here.
    virtual void checkValue(const QString &value) = 0;
    virtual void throwMissingValue() = 0;
    virtual void buildRequest() = 0;

    bool m_detailsRequested;
    QStringList m_values;
};

class CNodeDetailsOption : public CDetailsOption
{
public:
    CNodeDetailsOption();
    ~CNodeDetailsOption() override;
    void checkValue(const QString &value) override;
    void throwMissingValue() override;
    void buildRequest() override;
};

class CBaselineDetailsOption : public CDetailsOption
{
public:
    CBaselineDetailsOption();
    ~CBaselineDetailsOption() override;
    void checkValue(const QString &value) override;
    void throwMissingValue() override;
    void buildRequest() override;
};

}  // namespace TarvoBinary
