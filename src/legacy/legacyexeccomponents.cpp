// The component configurations of an input file: one entry per component in order of
// first appearance, the top-level keys last. The step that sends them comes later.

#include "legacy/legacycommandoptions.h"

namespace TarvoBinary {

void CLegacyCommandOptions::buildComponentConfigurations()
{
    m_componentConfigurations.clear();
    JSharedPtr topLevel(new CJIntent());
    QStringList componentOrder;
    QHash<QString, JSharedPtr> configurations;

    for (const CLegacyOptionRecord &record : m_componentConfigOptions) {
        JSharedPtr param(new CJIntent());
        param->setString(QStringLiteral("name__attr"), record.name);
        if (record.component.isEmpty()) {
            param->setString(QStringLiteral("value__attr"), record.value);
            if (!topLevel->contains(QStringLiteral("param")))
                topLevel->setIntentList(QStringLiteral("param"), JIntentList());
            topLevel->appendIntent(QStringLiteral("param"), param);
            continue;
        }
        param->setString(QStringLiteral("value__attr"), record.data);
        JSharedPtr &configuration = configurations[record.component];
        if (!configuration) {
            configuration.reset(new CJIntent());
            configuration->setString(QStringLiteral("component_short_name"), record.component);
            configuration->setIntentList(QStringLiteral("param"), JIntentList());
            componentOrder.append(record.component);
        }
        configuration->appendIntent(QStringLiteral("param"), param);
    }

    for (const QString &component : componentOrder) {
        JSharedPtr entry(new CJIntent());
        entry->setIntent(QStringLiteral("component_configuration"), configurations.value(component));
        m_componentConfigurations.append(entry);
    }
    bool found = false;
    if (!topLevel->getIntentList(QStringLiteral("param"), found).isEmpty())
        m_componentConfigurations.append(topLevel);
}

} // namespace TarvoBinary
