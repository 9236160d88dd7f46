#pragma once
// What the node and the group attribute trees read alike from the deploy records: the
// baseline attributes of one entry, and the deploy records both deploy trees translate the
// same way (legacyexecattributes.cpp).

#include <QHash>
#include <QString>

#include "legacy/legacycommandoptions.h"

namespace TarvoBinary {

// Sets the baseline and inventory attributes of the deploy records on each entry, with
// "overriding_existing_connection" last; a group entry takes no "skip_prereqs".
void addBaselineAttributes(const CLegacyCommandOptions &executor, const JIntentList &entries, bool nodeEntries);

// "use_latest", "allow_update_to_bundle" and "allow_non_bundle_components" set their
// attribute true; false for any other name.
bool setUpdateFlag(CJIntent &entry, const QString &name);

// One entry's walk over the deploy records. A reboot detail counts only after a reboot
// record of the same entry, so every entry reads the same records alike.
class CDeployAttributeWalk
{
public:
    CDeployAttributeWalk(const CLegacyCommandOptions &executor, const JSharedPtr &entry, const JSharedPtr &management);

    // Applies the deploy record at index when both deploy trees read it alike; set tells
    // whether it set an attribute. False for a record the caller reads itself.
    bool applyShared(int index, bool &set);
    // Stores the children that were made into the entry.
    void storeChildren();

private:
    JSharedPtr child(const char *name);

    const CLegacyCommandOptions &m_executor;
    JSharedPtr m_entry;
    JSharedPtr m_management;
    QHash<QString, JSharedPtr> m_children;
    bool m_rebootMet;
};

} // namespace TarvoBinary
