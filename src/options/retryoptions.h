#pragma once
// Small options of the engine commands: the retry baseline, the shutdown force flag,
// the two clean-up flags and the date-time of a schedule.

#include "options/options.h"

namespace TarvoBinary {

// "baseline" of retry: the type, bundle and save location of a baseline to fetch again.
class CRetryOption : public CBaseOption
{
public:
    CRetryOption();
    ~CRetryOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;

    // The "japi" fragment of the three values; error 35 when it cannot be created.
    JSharedPtr createIntent() const;
    void buildIntent();

    QString m_type;
    QString m_bundle;
    QString m_saveLocation;

private:
    void parseRetryValues(QStringList &args);
};

// "force" of shutdownengine: takes no word.
class CForceOption : public CBaseOption
{
public:
    CForceOption();
    ~CForceOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

// The shape of both clean-up flags: takes no word, marks the settings record, arms
// the exit clean-up for shutdownengine and builds a one-flag "japi" fragment.
class CCleanUpFlagOption : public CBaseOption
{
public:
    ~CCleanUpFlagOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;

protected:
    CCleanUpFlagOption(OptionId id, bool CSessionSettings::*field, bool *processFlag);

private:
    bool CSessionSettings::*mp_field;
    bool *mp_processFlag;
};

class CCleanUpOnExitOption : public CCleanUpFlagOption
{
public:
    CCleanUpOnExitOption();
    ~CCleanUpOnExitOption() override;
};

class CCleanUpAllOnExitOption : public CCleanUpFlagOption
{
public:
    CCleanUpAllOnExitOption();
    ~CCleanUpAllOnExitOption() override;
};

// "datetime": one date and time as "M/d/yyyy hh:mm" in a "top" fragment.
class CDateTimeOption : public CBaseOption
{
public:
    CDateTimeOption();
    ~CDateTimeOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

}  // namespace TarvoBinary
