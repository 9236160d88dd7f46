// The getnodes reader: every "node" of a reply becomes one record, after the rewrites
// that the detail printer shows, with the node's elements taken straight from its tree as
// its XML text would read back, so that no node is written and parsed again to be shown.

#include "commands/getnodescmd.h"
#include "commands/sizetext.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const QString k_loginHint = QStringLiteral(
    "Unable to login. Please ensure that login credentials are correct or Enter the vCenter credentials if the host "
    "is in lockdown mode.");

QString text(const JSharedPtr &tree, const QString &key)
{
    bool found = false;
    return tree->getString(key, found);
}

// The entries of a member that may hold one child tree or several.
JIntentList entries(const JSharedPtr &tree, const QString &key)
{
    bool found = false;
    tree->toList(key);
    return tree->getIntentList(key, found);
}

// The child tree under the key, or null when the member is absent or holds no tree.
JSharedPtr childTree(const JSharedPtr &tree, const QString &key)
{
    bool found = false;
    return tree->contains(key) ? tree->getIntent(key, found) : JSharedPtr();
}

void replaceText(const JSharedPtr &tree, const QString &key, const QString &value)
{
    tree->remove(key);
    tree->setString(key, value);
}

bool sameText(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QString waitTimeText(const QString &waitTime)
{
    if (sameText(waitTime, "n/a"))
        return waitTime;
    return fillPlaceholders(CGlobal::g_strings.getInfo(INFO_193), {waitTime});
}

CComponentTask readComponent(const JSharedPtr &entry, const QString &fileNameKey)
{
    CComponentTask task;
    task.m_id = text(entry, QStringLiteral("id"));
    task.m_action = text(entry, QStringLiteral("action"));
    task.m_name = text(entry, QStringLiteral("name"));
    task.m_fileName = text(entry, fileNameKey);
    task.m_version = text(entry, QStringLiteral("version"));
    task.m_type = text(entry, QStringLiteral("type"));
    bool found = false;
    entry->toList(QStringLiteral("updatedby"));
    task.m_updatedBy = entry->getStringList(QStringLiteral("updatedby"), found).join(QLatin1Char(','));
    task.m_waitTime = waitTimeText(text(entry, QStringLiteral("waittime")));
    task.m_activates = text(entry, QStringLiteral("activates"));
    task.m_installedVersion = text(entry, QStringLiteral("installed_version"));
    return task;
}

CNodeInstallSet readInstallSet(const JSharedPtr &entry)
{
    CNodeInstallSet set;
    bool found = false;
    set.m_id = text(entry, QStringLiteral("id"));
    set.m_name = text(entry, QStringLiteral("name"));
    set.m_description = text(entry, QStringLiteral("description"));
    set.m_date = text(entry, QStringLiteral("date"));
    // 64-bit: an install set of 2 GiB or more must not wrap to a negative count.
    set.m_size = sizeText(entry->getLongLong(QStringLiteral("size"), found), k_installSetSizeUnits);
    set.m_isRecoverySet = entry->getBool(QStringLiteral("isRecoverySet"), found) ? QStringLiteral("Yes")
                                                                                 : QStringLiteral("No");
    set.m_uri = text(entry, QStringLiteral("uri"));
    if (const JSharedPtr components = childTree(entry, QStringLiteral("components"))) {
        for (const JSharedPtr &component : entries(components, QStringLiteral("component")))
            set.m_components.append(readComponent(component, QStringLiteral("filename")));
    }
    return set;
}

bool loginHintApplies(const CNodeInfo &node)
{
    return sameText(node.m_nodeState, "IDLE")
           && (sameText(node.m_nodePhase, "UnKnown") || sameText(node.m_nodePhase, "ERROR"))
           && sameText(node.m_type, "vmware") && !node.m_nodeStatus.contains(QLatin1String("Tesk10"), Qt::CaseInsensitive);
}

const QLatin1String k_attrSuffix("__attr");
const QLatin1String k_valueSuffix("__value");

// Characters the node's XML text keeps as they are: the writer drops other control
// characters and the two non-characters, and a CDATA section cannot hold its own end.
bool plainText(const QString &text, bool cdata)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u >= 0xFFFE)
            return false;
    }
    return !cdata || !text.contains(QLatin1String("]]>"));
}

bool allSpace(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// A text element: white space alone reads back as no text at all.
CDetailElement textElement(const QString &name, const QString &value, bool cdata)
{
    CDetailElement element;
    element.m_name = name;
    if (!value.isEmpty() && (cdata || !allSpace(value))) {
        element.m_row = CDetailElement::ValueRow;
        element.m_value = value;
    }
    return element;
}

bool readElementOf(const QString &name, const CJIntent &tree, CDetailElement &element);

// The elements the tree's members are written as, in the writer's order, and the text it
// writes directly into its own element. False for anything whose written and read-back
// form this does not follow: the printer then reads the written text itself.
bool readMembers(const CJIntent &tree, QVector<CDetailElement> &elements, QString &text, int &texts)
{
    for (const QString &key : tree.keys()) {
        if (key.contains(k_attrSuffix)) {
            // Written as an attribute, never shown; one name per member keeps them distinct.
            if (key.indexOf(k_attrSuffix) != key.size() - k_attrSuffix.size() || key.size() == k_attrSuffix.size())
                return false;
            continue;
        }
        if (CJIntent::isBookkeepingKey(key))
            continue;
        const QVariant *value = tree.value(key);
        const int type = value->userType();
        if (type == QMetaType::QString) {
            const QString string = value->toString();
            if (!plainText(string, false))
                return false;
            if (key.contains(k_valueSuffix)) {
                text = string;
                ++texts;
            } else {
                elements.append(textElement(key, string, false));
            }
        } else if (type == QMetaType::QStringList) {
            for (const QString &item : *static_cast<const QStringList *>(value->constData())) {
                if (!plainText(item, true))
                    return false;
                elements.append(textElement(key, item, true));
            }
        } else if (type == qMetaTypeId<JSharedPtr>()) {
            const JSharedPtr child = value->value<JSharedPtr>();
            if (child) {
                elements.append(CDetailElement());
                if (!readElementOf(key, *child, elements.last()))
                    return false;
            }
        } else if (type == qMetaTypeId<JIntentList>()) {
            for (const JSharedPtr &child : *static_cast<const JIntentList *>(value->constData())) {
                if (!child)
                    continue;
                elements.append(CDetailElement());
                if (!readElementOf(key, *child, elements.last()))
                    return false;
            }
        } else {
            return false;
        }
    }
    // Kept until the print: no room the appends grew into.
    elements.squeeze();
    return true;
}

bool readElementOf(const QString &name, const CJIntent &tree, CDetailElement &element)
{
    QString text;
    int texts = 0;
    if (!readMembers(tree, element.m_children, text, texts) || texts > 1)
        return false;
    if (!element.m_children.isEmpty()) {
        // Text beside elements is never shown.
        element.m_name = name;
        element.m_row = CDetailElement::HeaderRow;
        return true;
    }
    element = textElement(name, text, false);
    return true;
}

} // namespace

CNodeInfo CGetNodesCmd::readNode(const JSharedPtr &node)
{
    CNodeInfo info;
    const QString dateKey = QStringLiteral("local_date_time");
    if (node->contains(dateKey)) {
        replaceText(node, QStringLiteral("date_created"), text(node, dateKey));
        node->remove(dateKey);
    }
    const QString osKey = QStringLiteral("os_installed");
    const QString typeKey = QStringLiteral("type");
    if (node->contains(osKey) && node->contains(typeKey) && !sameText(text(node, typeKey), "vemra5"))
        node->remove(osKey);

    info.m_nodeId = text(node, QStringLiteral("node_id"));
    info.m_nodeState = text(node, QStringLiteral("node_state"));
    info.m_nodePhase = text(node, QStringLiteral("node_phase"));
    info.m_type = text(node, typeKey);
    const QString statusKey = QStringLiteral("node_status");
    info.m_nodeStatus = text(node, statusKey);
    if (loginHintApplies(info)) {
        replaceText(node, statusKey, k_loginHint);
        info.m_nodeStatus = text(node, statusKey);
    }
    info.m_name = text(node, m_detailsRequested ? QStringLiteral("name") : QStringLiteral("node_name"));

    const QString spaceKey = QStringLiteral("Vemra_drive_available");
    if (node->contains(spaceKey)) {
        bool found = false;
        // 64-bit: a repository of 2 GiB or more must not wrap to a negative count.
        replaceText(node, spaceKey, sizeText(node->getLongLong(spaceKey, found), k_repositorySizeUnits));
    }
    if (const JSharedPtr sets = childTree(node, QStringLiteral("installsets"))) {
        for (const JSharedPtr &set : entries(sets, QStringLiteral("installset")))
            info.m_installSets.append(readInstallSet(set));
    }
    if (const JSharedPtr queue = childTree(node, QStringLiteral("vemratasks"))) {
        for (const JSharedPtr &task : entries(queue, QStringLiteral("vemratask")))
            info.m_installationQueue.append(readComponent(task, QStringLiteral("component_name")));
    }
    QString text;
    int texts = 0;
    info.m_detailsKept = node->className().compare(QLatin1String("node"), Qt::CaseInsensitive) == 0
                         && readMembers(*node, info.m_details, text, texts);
    // Only a node whose rows the tree cannot give is kept as XML text for the printer.
    if (!info.m_detailsKept) {
        info.m_details.clear();
        bool fits = false;
        info.m_xml = node->toXmlStringWithin(qMin(TarvoLimits::g_writtenBackChars.value(), m_keptXml.left()), fits);
        m_keptXml.charge(info.m_xml.size());
    }
    return info;
}

void CGetNodesCmd::parseNodes(const JSharedPtr &reply)
{
    const JSharedPtr nodes = reply ? childTree(reply, QStringLiteral("nodes")) : JSharedPtr();
    if (!nodes || !nodes->contains(QStringLiteral("node"))) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        return;
    }
    for (const JSharedPtr &node : entries(nodes, QStringLiteral("node")))
        m_nodes.append(readNode(node));
}

} // namespace TarvoBinary
