#pragma once
// Baseline locations with free key=value attributes, and node-group names. No command
// offers them yet; they are complete for a command to adopt.

#include <QList>
#include <QMap>

#include "options/options.h"

namespace TarvoBinary {

class CBaseLinesKeyMapOption : public CBaseOption
{
public:
    struct BaselineAttributes {
        QString location;
        QMap<QString, QString> attributes;
    };

    CBaseLinesKeyMapOption();
    ~CBaseLinesKeyMapOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;

    void parseBaselineEntries(QStringList &args);
    JSharedPtr buildBaselinesIntent() const;

    QList<BaselineAttributes *> m_baselines;
};

class CGroupsOption : public CBaseOption
{
public:
    CGroupsOption();
    ~CGroupsOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
};

}  // namespace TarvoBinary
