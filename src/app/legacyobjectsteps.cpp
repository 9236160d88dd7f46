// The legacy run's view of the controller's own executor and parser.

#include "app/legacysteps.h"

#include "legacy/legacycommandoptions.h"
#include "legacy/legacyoptions.h"

namespace TarvoBinary {

// Both pointers are borrowed and used without a null check, so the two objects must exist and
// outlive this one.
CLegacyObjectSteps::CLegacyObjectSteps(CLegacyCommandOptions *executor, CLegacyOptions *parser)
    : mp_executor(executor), mp_parser(parser)
{
}

void CLegacyObjectSteps::setInstanceFlag(bool value)
{
    mp_executor->setInstanceFlag(value);
}

void CLegacyObjectSteps::setConnectionInfo(const CSessionSettings &settings)
{
    mp_executor->setConnectionInfo(settings);
}

void CLegacyObjectSteps::setSessionId(const QString &id)
{
    mp_executor->setSessionId(id);
}

bool CLegacyObjectSteps::executeCommand(int type, JSharedPtr result, const QString &node)
{
    return mp_executor->executeCommand(type, result, node);
}

bool CLegacyObjectSteps::hasTarget()
{
    return mp_executor->hasTarget();
}

bool CLegacyObjectSteps::hasGroup()
{
    return mp_executor->hasGroup();
}

QStringList CLegacyObjectSteps::getGroupNodes()
{
    return mp_executor->getGroupNodes();
}

void CLegacyObjectSteps::removeTargets(const QStringList &names)
{
    mp_executor->removeTargets(names);
}

// Reads the executor's flag as it is now, so the answer is only useful after the node-data step
// has run.
bool CLegacyObjectSteps::deployScheduled() const
{
    return mp_executor->m_deploymentScheduled;
}

// The pre-scan records a path here only once it has found the folder; a network share is not
// recorded by it.
QString CLegacyObjectSteps::useLocation() const
{
    return mp_executor->m_locationPath;
}

// The name is compared with case. When no record matches, value keeps what the caller put in it.
bool CLegacyObjectSteps::savedBaselineValue(QString &value) const
{
    for (const CLegacyOptionRecord &record : mp_executor->m_componentOptions) {
        if (record.name == QLatin1String("use_vemra_saved")) {
            value = record.value;
            return true;
        }
    }
    return false;
}

// Replaces the whole list; earlier ids are not kept.
void CLegacyObjectSteps::setBaselineIds(const QStringList &ids)
{
    mp_executor->m_baselineIds = ids;
}

// The one answer that comes from the parser instead of the executor.
int CLegacyObjectSteps::reportStage() const
{
    return mp_parser->m_reportSelection;
}

} // namespace TarvoBinary
