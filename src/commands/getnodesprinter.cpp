// The getnodes printer: the numbered node list, each node's element tree as labelled
// rows, and with details the install sets and installation queue of its management
// processor. It reads only the records, never a reply tree.

#include <QDomDocument>

#include <algorithm>

#include "commands/getnodescmd.h"
#include "commands/sizetext.h"
#include "engine/logmask.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const QString k_indentUnit = QStringLiteral("    ");
const QLatin1String k_labelEnd(": ");
// A printed result never shows a secret a reply carries, on the console or in the log.
const QString k_secretText = QStringLiteral("********");

// Element names the detail rows never show; the install sets and the queue have their
// own sections.
const QStringList k_detailSkipList = {
    QStringLiteral("node_id"), QStringLiteral("node_name"), QStringLiteral("node_state"),
    QStringLiteral("installable_state"), QStringLiteral("node_status_jcode"), QStringLiteral("node_phase"),
    QStringLiteral("return_code"), QStringLiteral("jcode"), QStringLiteral("jmessage"),
    QStringLiteral("node_session"), QStringLiteral("name"), QStringLiteral("assoc_node_id"),
    QStringLiteral("location"), QStringLiteral("node_skip"), QStringLiteral("reboot_initiated"),
    QStringLiteral("is_config_password_required"), QStringLiteral("IsConfigPasswordRequired"),
    QStringLiteral("node_uri"), QStringLiteral("update_duration"), QStringLiteral("scheduled"),
    QStringLiteral("installsets"), QStringLiteral("installset"), QStringLiteral("vemratasks"),
    QStringLiteral("schedule_timezone"), QStringLiteral("is_schedule_running"), QStringLiteral("server_id"),
    QStringLiteral("version"), QStringLiteral("logs_available")};

const char *const k_upperCaseWords[] = {"ip", "os", "id", "tpm", "rom"};

// The nine rows of a component or queue entry, in placeholder order.
QString CComponentTask::*const k_componentFields[] = {
    &CComponentTask::m_action, &CComponentTask::m_fileName, &CComponentTask::m_name,
    &CComponentTask::m_version, &CComponentTask::m_installedVersion, &CComponentTask::m_type,
    &CComponentTask::m_updatedBy, &CComponentTask::m_waitTime, &CComponentTask::m_activates};

QString CNodeInstallSet::*const k_installSetFields[] = {
    &CNodeInstallSet::m_name, &CNodeInstallSet::m_description, &CNodeInstallSet::m_date,
    &CNodeInstallSet::m_size, &CNodeInstallSet::m_isRecoverySet};

// Every printed line goes out here: to the console with its line feed, and to the log.
QString info(InfoNumber number, const QStringList &values = QStringList())
{
    return fillPlaceholders(CGlobal::g_strings.getInfo(number), values);
}

QString memoryText(const QString &value)
{
    bool ok = false;
    const qint64 kilobytes = value.toLongLong(&ok);
    return sizeText(ok ? kilobytes : 0, k_memorySizeUnits);
}

QString typeText(const QString &value)
{
    const QString word = QStringLiteral("vemra");
    const int at = value.indexOf(word, 0, Qt::CaseInsensitive);
    if (at < 0)
        return value;
    const int next = at + word.size();
    return next < value.size() ? QStringLiteral("Vemra ") + value.at(next) : QStringLiteral("Vemra");
}

// The first-level conversions of the detail rows, by label.
QString convertedValue(const QString &label, const QString &value)
{
    if (label.compare(QLatin1String("Memory"), Qt::CaseInsensitive) == 0)
        return memoryText(value);
    if (label.compare(QLatin1String("Type"), Qt::CaseInsensitive) == 0)
        return typeText(value);
    return value;
}

QString componentText(InfoNumber number, const CComponentTask &task)
{
    QStringList values;
    for (QString CComponentTask::*field : k_componentFields)
        values << task.*field;
    // The printed text only: the record keeps what the engine sent.
    values[6].replace(QLatin1String("UEFI"), QLatin1String("UEFI"), Qt::CaseInsensitive);
    return info(number, values);
}

} // namespace

// The display order of elements by their names: by the lower-cased name, equal names in
// reverse document order (the later element first).
static QVector<int> displayOrder(const QStringList &names)
{
    QVector<std::pair<QString, int>> ordered;
    ordered.reserve(names.size());
    // The items of one member share one lower-cased copy of their name.
    for (int i = names.size() - 1; i >= 0; --i) {
        const bool asBefore = i + 1 < names.size() && names.at(i) == names.at(i + 1);
        ordered.append({asBefore ? ordered.last().first : names.at(i).toLower(), i});
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QVector<int> order;
    order.reserve(ordered.size());
    for (const auto &entry : qAsConst(ordered))
        order.append(entry.second);
    return order;
}

QList<QDomElement> CGetNodesCmd::sortedChildElements(const QDomNodeList &nodes)
{
    QList<QDomElement> elements;
    QStringList names;
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomNode node = nodes.at(i);
        if (!node.isNull() && node.isElement()) {
            elements.append(node.toElement());
            names.append(elements.last().tagName());
        }
    }
    QList<QDomElement> sorted;
    for (const int i : displayOrder(names))
        sorted.append(elements.at(i));
    return sorted;
}

static QString labelOf(const QString &name)
{
    if (name.isEmpty())
        return QString();
    if (name == QLatin1String("Vemra_drive_available"))
        return QStringLiteral("Vemra Repository Available");
    const QStringList words = name.compare(QLatin1String("serialnumber"), Qt::CaseInsensitive) == 0
                                  ? QStringList{QStringLiteral("Serial"), QStringLiteral("Number")}
                                  : name.split(QLatin1Char('_'));
    QStringList labelWords;
    for (const QString &word : words) {
        bool upper = false;
        for (const char *special : k_upperCaseWords)
            upper = upper || word.compare(QLatin1String(special), Qt::CaseInsensitive) == 0;
        if (upper)
            labelWords << word.toUpper();
        else if (word.isEmpty())
            labelWords << word;
        else
            labelWords << word.at(0).toUpper() + word.mid(1);
    }
    return labelWords.join(QLatin1Char(' '));
}

// The DOM's elements under a node, in document order, as the detail rows show them.
static QVector<CDetailElement> detailElementsOf(const QDomNode &node)
{
    QVector<CDetailElement> elements;
    const QDomNodeList nodes = node.childNodes();
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomNode child = nodes.at(i);
        if (child.isNull() || !child.isElement())
            continue;
        const QDomElement element = child.toElement();
        CDetailElement detail;
        detail.m_name = element.tagName();
        const QDomNodeList children = element.childNodes();
        if (children.count() == 1 && (children.at(0).isText() || children.at(0).isCDATASection())) {
            detail.m_value = element.text();
            if (!detail.m_value.isEmpty())
                detail.m_row = CDetailElement::ValueRow;
        } else if (children.count() > 1 || (children.count() == 1 && children.at(0).isElement())) {
            detail.m_row = CDetailElement::HeaderRow;
            detail.m_children = detailElementsOf(element);
        }
        elements.append(detail);
    }
    return elements;
}

void CGetNodesCmd::printElementTree(QDomNode node, int level, const QStringList &skipList)
{
    printDetailRows(detailElementsOf(node), level, skipList, false);
}

bool CGetNodesCmd::isSecretRowName(const QString &name)
{
    return !name.endsWith(QLatin1String("required"), Qt::CaseInsensitive) && CLogMask::isSecretName(name);
}

void CGetNodesCmd::printDetailRows(const QVector<CDetailElement> &elements, int level, const QStringList &skipList,
                                   bool convert)
{
    QStringList names;
    names.reserve(elements.size());
    for (const CDetailElement &element : elements)
        names.append(element.m_name);
    const QString indent = k_indentUnit.repeated(level);
    for (const int i : displayOrder(names)) {
        const CDetailElement &element = elements.at(i);
        const QString &name = element.m_name;
        if (element.m_row == CDetailElement::NoRow || skipList.contains(name))
            continue;
        const QString label = displayLabel(name);
        if (element.m_row == CDetailElement::ValueRow) {
            QString value = element.m_value;
            if (convert)
                value = convertedValue(label, value);
            if (isSecretRowName(name))
                value = k_secretText;
            // Indent, label, ": " and value: put together directly, as each row is one of
            // hundreds of thousands.
            QString row;
            row.reserve(indent.size() + label.size() + k_labelEnd.size() + value.size());
            row += indent;
            row += label;
            row += k_labelEnd;
            row += value;
            TARVO_SAY(0, row);
            continue;
        }
        TARVO_SAY(0, indent + label + k_labelEnd);
        printDetailRows(element.m_children, level + 1, skipList, false);
    }
}

void CGetNodesCmd::printNodeDetails(const QString &nodeXml)
{
    // A document takes many times its text: none is made of more than the reader keeps.
    if (nodeXml.size() > TarvoLimits::g_writtenBackChars.value())
        return;
    QDomDocument document;
    // Without namespace processing; white-space-only text makes no node.
    if (!document.setContent(nodeXml, false))
        return;
    const QDomElement root = document.documentElement();
    if (root.tagName().compare(QLatin1String("node"), Qt::CaseInsensitive) != 0)
        return;
    printDetailRows(detailElementsOf(root), 1, k_detailSkipList, true);
}

void CGetNodesCmd::printInstallSets(const CNodeInfo &node)
{
    const QString eightBlanks = k_indentUnit.repeated(2);
    TARVO_SAY(0, info(INFO_189, {k_indentUnit}));
    if (node.m_installSets.isEmpty())
        TARVO_SAY(0, info(INFO_195));
    for (const CNodeInstallSet &set : node.m_installSets) {
        QStringList values;
        for (QString CNodeInstallSet::*field : k_installSetFields)
            values << set.*field;
        TARVO_SAY(0, info(INFO_191, values));
        if (!set.m_components.isEmpty())
            TARVO_SAY(0, info(INFO_198, {eightBlanks}));
        for (const CComponentTask &component : set.m_components)
            TARVO_SAY(0, componentText(INFO_197, component));
    }
    TARVO_SAY(0, info(INFO_190, {k_indentUnit}));
    if (node.m_installationQueue.isEmpty())
        TARVO_SAY(0, info(INFO_196));
    for (const CComponentTask &task : node.m_installationQueue)
        TARVO_SAY(0, componentText(INFO_192, task));
}

void CGetNodesCmd::printResult()
{
    if (m_nodes.isEmpty()) {
        TARVO_SAY(0, info(INFO_2));
        return;
    }
    int count = 0;
    for (const CNodeInfo &node : qAsConst(m_nodes)) {
        TARVO_SAY(0, info(INFO_53, {QString::number(++count), node.m_name}));
        if (node.m_detailsKept)
            printDetailRows(node.m_details, 1, k_detailSkipList, true);
        else
            printNodeDetails(node.m_xml);
        if (m_detailsRequested)
            printInstallSets(node);
    }
}

QString CGetNodesCmd::displayLabel(const QString &name)
{
    // The label depends on the name alone, and a listing repeats its few names on every node.
    // Bounded, so that a reply of endless distinct names cannot make it grow without end.
    static const int s_rememberedLabels = 1024;
    static QMap<QString, QString> s_labels;
    const auto known = s_labels.constFind(name);
    if (known != s_labels.constEnd())
        return *known;
    const QString label = labelOf(name);
    if (s_labels.size() < s_rememberedLabels)
        s_labels.insert(name, label);
    return label;
}

} // namespace TarvoBinary
