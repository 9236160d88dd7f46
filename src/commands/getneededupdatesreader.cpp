// The update-list readers: every "node" of a reply becomes one record, in the update-list
// form when it carries "baselines" and in the installation-result form otherwise; the
// baselines listed at the reply's top level become location records.

#include "commands/getneededupdatescmd.h"

namespace TarvoBinary {

namespace {

// The found flag is dropped here and in the two getters below, so callers cannot tell an absent
// member from one that holds the getter's missing-member value. Where presence matters, the code
// asks contains() instead.
QString text(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree->getString(QLatin1String(key), found);
}

// An absent integer reads as the getter's missing-member value.
int number(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree->getInt(QLatin1String(key), found);
}

bool flag(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree->getBool(QLatin1String(key), found);
}

// Turns the boolean into a printable word at reading time. The result is one of two words and
// never empty, which is why the column tables can show it as stored.
QString yesNo(const JSharedPtr &tree, const char *key)
{
    return flag(tree, key) ? QStringLiteral("Yes") : QStringLiteral("No");
}

// The child tree under the key, or null when the member is absent or holds no tree.
JSharedPtr childTree(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    return tree->contains(QLatin1String(key)) ? tree->getIntent(QLatin1String(key), found) : JSharedPtr();
}

// The entries of a member that may hold one child tree or several.
JIntentList entries(const JSharedPtr &tree, const char *key)
{
    bool found = false;
    // Must come before the list is fetched. Its result is not used, so it works on the tree
    // itself: a member that holds a single child can then be read through the same list getter as
    // a repeated one.
    tree->toList(QLatin1String(key));
    return tree->getIntentList(QLatin1String(key), found);
}

// The entries of the child container's repeated member; none without the container.
JIntentList childEntries(const JSharedPtr &tree, const char *container, const char *key)
{
    // Handles the two-level shape of the reply, such as "components" holding repeated "component"
    // members. A missing container gives an empty list, so callers can loop without a test of
    // their own.
    const JSharedPtr child = childTree(tree, container);
    return child ? entries(child, key) : JIntentList();
}

// Copies one component into plain values. Selection is only recorded here, not applied: unselected
// components are kept because the installed-versions list prints them too.
CUpdateComponent readComponent(const JSharedPtr &entry)
{
    CUpdateComponent component;
    component.m_isSelectable = flag(entry, "is_selectable");
    component.m_hasFailedDependencies = flag(entry, "has_failed_dependencies");
    component.m_selected = flag(entry, "selected");
    component.m_isForcible = flag(entry, "is_forcible");
    component.m_sigFilePresent = text(entry, "sig_file_present");
    component.m_rebootRequired = yesNo(entry, "reboot_required");
    component.m_fileName = text(entry, "file_name");
    component.m_productType = text(entry, "product_type");
    component.m_productSubtype = text(entry, "product_sub_type");
    component.m_installedVersion = text(entry, "installed_version");
    component.m_availableVersion = text(entry, "available_version");
    component.m_criticality = text(entry, "criticality");
    component.m_componentId = text(entry, "component_id");
    component.m_name = text(entry, "name");
    component.m_activeVersion = text(entry, "active_version");
    component.m_installableStatus = text(entry, "installable_status");
    component.m_isForced = yesNo(entry, "is_forced");
    // The entries sit directly in the component, without a container.
    for (const JSharedPtr &detail : entries(entry, "reboot_details")) {
        // Null entries are passed over, so the reboot details hold only entries that were really
        // read.
        if (detail)
            component.m_rebootDetails.append({text(detail, "value"), text(detail, "language"),
                                              number(detail, "text_jcode")});
    }
    return component;
}

// Reads the baseline's own members first and then its components, each through readComponent, in
// the order of the reply.
CUpdateBaseline readBaseline(const JSharedPtr &entry)
{
    CUpdateBaseline baseline;
    baseline.m_updatedAt = text(entry, "baseline_updated_at");
    baseline.m_version = text(entry, "baseline_version");
    baseline.m_releaseDay = text(entry, "baseline_release_day");
    baseline.m_url = text(entry, "baseline_url");
    baseline.m_name = text(entry, "baseline_name");
    baseline.m_id = text(entry, "baseline_id");
    baseline.m_locationId = text(entry, "location_id");
    baseline.m_size = number(entry, "baseline_size");
    // Both counts are taken from the reply as stated and not worked out from m_components, so they
    // need not match the length of that list.
    baseline.m_missingComponentCount = number(entry, "num_of_missing_components");
    baseline.m_componentCount = number(entry, "num_of_components");
    for (const JSharedPtr &component : childEntries(entry, "components", "component"))
        baseline.m_components.append(readComponent(component));
    return baseline;
}

// The counterpart of readComponent for nodes without baselines; the versions may stay empty here,
// as the printer puts "Unknown" in their place.
CComponentResultRecord readComponentResult(const JSharedPtr &entry)
{
    CComponentResultRecord result;
    result.rebootRequired = yesNo(entry, "reboot_required");
    result.fileName = text(entry, "file_name");
    result.newVersion = text(entry, "new_version");
    result.originalVersion = text(entry, "original_version");
    result.installationResult = text(entry, "installation_result");
    result.componentId = text(entry, "component_id");
    result.name = text(entry, "name");
    result.installationReturnCode = text(entry, "installation_return_code");
    return result;
}

} // namespace

// Fills the part that both forms share. Both parsers call it first, because the code it stores
// decides whether they read any further.
void CGetNeededUpdatesCmd::readNodeHeader(const JSharedPtr &node, CNodeUpdateRecord &record) const
{
    record.code = number(node, "jcode");
    // Needs record.code to be set already, as the message is formed from the code together with
    // the reply's own text.
    record.message = errorMessage(record.code, text(node, "jmessage"));
    record.nodeId = text(node, "node_id");
    // Presence decides, not content: an empty "ip" wins over a filled "ipv6".
    for (const char *key : {"ip", "ipv6", "domain_name"}) {
        if (node->contains(QLatin1String(key))) {
            // The first key present ends the search: a node with "ipv6" and "domain_name" but no
            // "ip" gets the "ipv6" value. With none of the three the address stays empty, and the
            // printer passes over the node.
            record.address = text(node, key);
            break;
        }
    }
}

void CGetNeededUpdatesCmd::parseComponentResults(const JSharedPtr &node, CNodeUpdateRecord &record) const
{
    // A null node leaves the record at its defaults, with code 0 and no address, so it is stored
    // but never printed.
    if (!node)
        return;
    readNodeHeader(node, record);
    if (record.code != 0)
        return;
    for (const JSharedPtr &component : childEntries(node, "components", "component"))
        record.componentResults.append(readComponentResult(component));
}

void CGetNeededUpdatesCmd::parseNodeUpdates(const JSharedPtr &node, CNodeUpdateRecord &record) const
{
    if (!node)
        return;
    readNodeHeader(node, record);
    // A failed node keeps only its header. That is enough for the printer, which shows the address
    // and message of such a node and no list.
    if (record.code != 0)
        return;
    // Optional: without this member the reboot texts stay empty and the delay stays 0.
    if (const JSharedPtr reboot = childTree(node, "reboot_options")) {
        record.rebootMessage = text(reboot, "message");
        record.rebootAction = text(reboot, "action");
        record.rebootDelay = number(reboot, "delay");
    }
    for (const JSharedPtr &baseline : childEntries(node, "baselines", "baseline"))
        record.baselines.append(readBaseline(baseline));
}

// Adds to m_nodeUpdates without clearing it, so the records of successive replies would accumulate
// in the order read.
void CGetNeededUpdatesCmd::parseNodes(const JSharedPtr &reply)
{
    const JSharedPtr nodes = reply ? childTree(reply, "nodes") : JSharedPtr();
    if (!nodes)
        return;
    for (const JSharedPtr &node : entries(nodes, "node")) {
        CNodeUpdateRecord record;
        // Decided by presence and before the node's code is looked at, so the form is recorded for
        // failed nodes as well. The null test comes first because the list may hold a null entry,
        // which then takes the other branch and returns at once.
        record.hasBaselines = node && node->contains(QStringLiteral("baselines"));
        if (record.hasBaselines)
            parseNodeUpdates(node, record);
        else
            parseComponentResults(node, record);
        m_nodeUpdates.append(record);
    }
}

// Reads the "baselines" member at the top of the reply, not the one of the same name inside a
// node. A reply without it adds nothing, and printResult then leaves out the location heading.
void CGetNeededUpdatesCmd::parseBaselines(const JSharedPtr &reply)
{
    const JSharedPtr baselines = reply ? childTree(reply, "baselines") : JSharedPtr();
    if (!baselines)
        return;
    for (const JSharedPtr &baseline : entries(baselines, "baseline")) {
        if (baseline)
            m_baselineLocations.append({text(baseline, "uri"), text(baseline, "location_id")});
    }
}

} // namespace TarvoBinary
