// The group request trees from the record lists: the group list, the deploy components,
// the credentials, the baseline and deploy attributes, and the baselines of the group
// inventory. Every tree is the "groups" fragment of its step's request.

#include "legacy/legacycommandoptions.h"

#include "legacy/legacyexecattributewalk.h"

namespace TarvoBinary {

namespace {

// Group deploy attributes the node tree has not: each row sets its members true; a tested
// row does nothing while the run names components without a bundle.
struct CGroupFlagRow
{
    const char *record;
    bool tested;
    // Unused slots hold nullptr and the reader skips them one by one, so a row may name up to five
    // members. The force:all row fills all five.
    const char *members[5];
};

// Record names are compared whole, so "force:rom" matches its own row and not the plain "force"
// row. Rows only ever set members true, so several records in one run add up and their order does
// not matter.
const CGroupFlagRow k_groupFlags[] = {
    {"force:all", true, {"force", "rewrite", "downgrade", "forcefirmware", "forcesoftware"}},
    {"force:rom", true, {"force", "forcefirmware", "rewrite", "downgrade", nullptr}},
    {"force:software", true, {"force", "forcesoftware", "rewrite", "downgrade", nullptr}},
    {"force", true, {"force", "forcesoftware", "rewrite", "downgrade", nullptr}},
    {"downgrade", true, {"force", "downgrade", nullptr, nullptr, nullptr}},
    {"rewrite", true, {"force", "rewrite", nullptr, nullptr, nullptr}},
    {"romonly", false, {"firmware", nullptr, nullptr, nullptr, nullptr}},
    {"softwareonly", false, {"software", nullptr, nullptr, nullptr, nullptr}},
};

JSharedPtr newGroup(const QString &name)
{
    JSharedPtr group(new CJIntent(QStringLiteral("group")));
    group->setString(QStringLiteral("group_name"), name);
    return group;
}

// The list is set up front, so a run without group records still gives a non-null tree with a
// "group" list in it.
JSharedPtr newGroups()
{
    JSharedPtr groups(new CJIntent(QStringLiteral("groups")));
    groups->setIntentList(QStringLiteral("group"), JIntentList());
    return groups;
}

// The list holds shared pointers to the groups inside the tree. Callers rely on this: what they
// set on an entry shows up in the tree they return.
JIntentList groupEntries(const JSharedPtr &groups)
{
    bool found = false;
    groups->toList(QStringLiteral("group"));
    return groups->getIntentList(QStringLiteral("group"), found);
}

} // namespace

// Keeps the order of the records and any duplicate names. Other records in the same list, such as
// "bundle" or "username", are passed over. The result is never null, which callers use without a
// check.
JSharedPtr CLegacyCommandOptions::buildGroupList() const
{
    JSharedPtr groups = newGroups();
    for (const CLegacyOptionRecord &record : m_groupOptions) {
        if (record.name == QLatin1String("group"))
            groups->appendIntent(QStringLiteral("group"), newGroup(record.value));
    }
    return groups;
}

// Builds one components tree first and then hangs that same tree under every group, so a later
// change through one group would show in all of them.
JSharedPtr CLegacyCommandOptions::buildGroupDeployPayload() const
{
    JSharedPtr components(new CJIntent(QStringLiteral("components")));
    // A bundle among the group records turns this off: with "bundle" present the member is false,
    // without it true.
    components->setBool(QStringLiteral("use_these_components"),
                        !holdsRecordNamed(m_groupOptions, QStringLiteral("bundle")));
    components->setIntentList(QStringLiteral("component"), JIntentList());
    // A substring test over all deploy records, so "force:rom" or "force:all" counts as much as
    // plain "force". The answer must be known before the component loop, which writes it into each
    // component.
    bool force = false;
    for (const CLegacyOptionRecord &record : m_deployOptions)
        force = force || record.name.contains(QLatin1String("force"));
    bool chosen = false;
    for (const CLegacyOptionRecord &record : m_componentOptions) {
        if (record.name != QLatin1String("component"))
            continue;
        JSharedPtr component(new CJIntent(QStringLiteral("component")));
        component->setString(QStringLiteral("component_name"), record.value);
        component->setBool(QStringLiteral("selected"), true);
        if (force)
            component->setString(QStringLiteral("install_options"), QStringLiteral("force"));
        components->appendIntent(QStringLiteral("component"), component);
        chosen = true;
    }
    JSharedPtr groups = buildGroupList();
    // With no component record the groups go out without a "components" child, and the tree built
    // above is discarded.
    if (chosen) {
        for (const JSharedPtr &group : groupEntries(groups))
            group->setIntent(QStringLiteral("components"), components);
    }
    return groups;
}

// Only groups with their own credentials enter the tree. Without a single such group the result is
// null, which setGroupAttributes takes as nothing to send.
JSharedPtr CLegacyCommandOptions::buildGroupCredentials() const
{
    JSharedPtr groups = newGroups();
    bool any = false;
    int i = 0;
    // For the records group g1, username, password, group g2, the first pass takes g1 and moves i
    // from 0 to 3. At 3 the size test fails before the records beyond the end are read, so g2 is
    // left out.
    while (i < m_groupOptions.size()) {
        // Credentials belong to the group record right before them, as a triple.
        if (m_groupOptions.at(i).name == QLatin1String("group") && i + 2 < m_groupOptions.size()
            && m_groupOptions.at(i + 1).name == QLatin1String("username")
            && m_groupOptions.at(i + 2).name == QLatin1String("password")) {
            JSharedPtr group = newGroup(m_groupOptions.at(i).value);
            group->setString(QStringLiteral("username"), m_groupOptions.at(i + 1).value);
            group->setString(QStringLiteral("password"), m_groupOptions.at(i + 2).value);
            groups->appendIntent(QStringLiteral("group"), group);
            any = true;
            i += 3;
        } else {
            ++i;
        }
    }
    return any ? groups : JSharedPtr();
}

// Returns a tree even when no attribute was added, so the baseline variant of the attribute step
// always sends its request.
JSharedPtr CLegacyCommandOptions::buildGroupBaselineAttributes() const
{
    JSharedPtr groups = buildGroupList();
    addBaselineAttributes(*this, groupEntries(groups), false);
    return groups;
}

JSharedPtr CLegacyCommandOptions::buildGroupAttributes() const
{
    // Made once outside the loop, so the walks of all groups work with the same tree.
    JSharedPtr management(new CJIntent());
    JSharedPtr groups = buildGroupList();
    const bool passOverForce = hasComponentsWithoutBundle();
    bool anySet = false;
    for (const JSharedPtr &group : groupEntries(groups)) {
        CDeployAttributeWalk walk(*this, group, management);
        for (int i = 0; i < m_deployOptions.size(); ++i) {
            const QString &name = m_deployOptions.at(i).name;
            bool set = false;
            // A handled record goes no further, even if it set nothing. The separate set flag
            // decides whether it counts as a reason to send the request.
            if (walk.applyShared(i, set)) {
                anySet = anySet || set;
                continue;
            }
            if (setUpdateFlag(*group, name)) {
                anySet = true;
                continue;
            }
            for (const CGroupFlagRow &row : k_groupFlags) {
                // With components named and no bundle, "force" finds its row but is passed over
                // and leaves anySet as it was, while "romonly" still sets "firmware" because its
                // row is not tested.
                if (name != QLatin1String(row.record) || (row.tested && passOverForce))
                    continue;
                for (const char *member : row.members) {
                    if (member)
                        group->setBool(QLatin1String(member), true);
                }
                anySet = true;
            }
        }
        // Runs once per group, after the last deploy record has been applied to it.
        walk.storeChildren();
    }
    // Null means no record set anything, or there was no group to set it on; the step then
    // succeeds without a request.
    return anySet ? groups : JSharedPtr();
}

JSharedPtr CLegacyCommandOptions::buildGroupBaselines() const
{
    JSharedPtr groups = buildGroupList();
    // Made whatever follows: a bundle in no location ends the run here.
    const JSharedPtr baselines = buildBaselineList();
    if (!baselines || !holdsRecordNamed(m_groupOptions, QStringLiteral("use_location")))
        return groups;
    // Set on the one shared tree before it is attached, so every group carries the flag. Without a
    // "use_location" record, the groups are returned with no baselines child.
    baselines->setBool(QStringLiteral("remove_existing_baselines"), true);
    for (const JSharedPtr &group : groupEntries(groups))
        group->setIntent(QStringLiteral("baselines"), baselines);
    return groups;
}

} // namespace TarvoBinary
