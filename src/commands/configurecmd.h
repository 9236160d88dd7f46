#pragma once
// Exports, imports or shows a baseline's component configuration.

#include <QList>
#include <QMap>
#include <QString>

#include "commands/basewithstatuscmd.h"

namespace TarvoBinary {

struct CComponentConfigRecord
{
    QString fileName;
    QString packageName;
    QString configurationState;
    QString componentId;
    QString status;
    bool hasParameters = false;
    // Name to value, in name order; a later parameter of the same name replaces the earlier.
    QMap<QString, QString> parameters;
};

struct CBaselineConfigRecord
{
    QString location;
    QString name;
    QList<CComponentConfigRecord> components;
    bool hasComponents = false;
};

class CConfigureCmd : public CBaseWithStatusCmd
{
public:
    CConfigureCmd();
    ~CConfigureCmd() override;

    // A body only when an action option built one; the result is printed either way.
    void execute(CSessionSettings &settings) override;
    QString requestUrl(const CSessionSettings &settings) override;
    // Each action option builds its fragment just before it is read.
    void buildRequest(CSessionSettings &settings, QByteArray &body) override;
    // The final reply is only read; execute prints afterwards.
    void handleResponseTree(const JSharedPtr &reply) override;
    void parseBaselines(const JSharedPtr &reply) override;
    void parseComponentConfigurations(const JSharedPtr &baseline);
    // Each baseline numbered with its components; a secret parameter's value is masked.
    void printResult() override;

    QList<CBaselineConfigRecord> m_configurations;
};

}  // namespace TarvoBinary
