#pragma once

#include <QString>
#include <QStringList>

#include "datamodel/jintent.h"
#include "legacy/legacycommandoptions.h"

class CSessionSettings;

namespace TarvoBinary {

class CLegacyOptions;

// What the controller's runs use of the legacy executor and the legacy parser. The runs
// reach both objects only through this, so the step orders can be driven and watched
// without an engine. Steps are named by the executor's own numbers
// (CLegacyCommandOptions::LegacyCommandType).
class CLegacySteps
{
public:
    virtual ~CLegacySteps() = default;

    virtual void setInstanceFlag(bool value) = 0;
    virtual void setConnectionInfo(const CSessionSettings &settings) = 0;
    virtual void setSessionId(const QString &id) = 0;
    virtual bool executeCommand(int type, JSharedPtr result, const QString &node) = 0;
    virtual bool hasTarget() = 0;
    virtual bool hasGroup() = 0;
    virtual QStringList getGroupNodes() = 0;
    virtual void removeTargets(const QStringList &names) = 0;
    // A node reported a scheduled deployment during the node-data step.
    virtual bool deployScheduled() const = 0;
    // The "use_location" folder of the pre-scan, empty when none.
    virtual QString useLocation() const = 0;
    // The value of the first component record named exactly "use_vemra_saved".
    virtual bool savedBaselineValue(QString &value) const = 0;
    virtual void setBaselineIds(const QStringList &ids) = 0;
    // The parser's report stage, 0 to 4.
    virtual int reportStage() const = 0;
};

// The production binding: the controller's own executor and parser.
class CLegacyObjectSteps : public CLegacySteps
{
public:
    CLegacyObjectSteps(CLegacyCommandOptions *executor, CLegacyOptions *parser);

    void setInstanceFlag(bool value) override;
    void setConnectionInfo(const CSessionSettings &settings) override;
    void setSessionId(const QString &id) override;
    bool executeCommand(int type, JSharedPtr result, const QString &node) override;
    bool hasTarget() override;
    bool hasGroup() override;
    QStringList getGroupNodes() override;
    void removeTargets(const QStringList &names) override;
    bool deployScheduled() const override;
    QString useLocation() const override;
    bool savedBaselineValue(QString &value) const override;
    void setBaselineIds(const QStringList &ids) override;
    int reportStage() const override;

private:
    CLegacyCommandOptions *mp_executor;
    CLegacyOptions *mp_parser;
};

} // namespace TarvoBinary
