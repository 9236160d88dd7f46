// The component configurations of an input file: one entry per component in order of
// first appearance, the top-level keys last, and the step that sends them.

#include "legacy/legacycommandoptions.h"

#include "datamodel/limits.h"
#include "engine/engineaddress.h"
#include "legacy/legacyexecsay.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

// Groups the records by component. Records A/x, top-level t, B/y, A/z become an entry for A with x
// and z, an entry for B with y, and last an entry with t. The hash finds a component's group, and
// the separate name list keeps the order, which a hash does not.
void CLegacyCommandOptions::buildComponentConfigurations()
{
    // Clearing first keeps a second call from adding to the entries of an earlier one.
    m_componentConfigurations.clear();
    JSharedPtr topLevel(new CJIntent());
    QStringList componentOrder;
    QHash<QString, JSharedPtr> configurations;

    for (const CLegacyOptionRecord &record : m_componentConfigOptions) {
        JSharedPtr param(new CJIntent());
        param->setString(QStringLiteral("name__attr"), record.name);
        // An empty component name marks a top-level key, whose text is in value; a component's
        // parameter takes its text from data instead.
        if (record.component.isEmpty()) {
            param->setString(QStringLiteral("value__attr"), record.value);
            // The list is made only once, so setting it does not wipe the parameters already
            // gathered.
            if (!topLevel->contains(QStringLiteral("param")))
                topLevel->setIntentList(QStringLiteral("param"), JIntentList());
            topLevel->appendIntent(QStringLiteral("param"), param);
            continue;
        }
        param->setString(QStringLiteral("value__attr"), record.data);
        // Indexing inserts a null pointer for a new component. The name must stay a reference, so
        // that the reset below fills the slot in the hash; a copy would leave it null and each
        // record would start a new group. Nothing else is inserted while the reference is in use.
        JSharedPtr &configuration = configurations[record.component];
        if (!configuration) {
            configuration.reset(new CJIntent());
            configuration->setString(QStringLiteral("component_short_name"), record.component);
            configuration->setIntentList(QStringLiteral("param"), JIntentList());
            componentOrder.append(record.component);
        }
        configuration->appendIntent(QStringLiteral("param"), param);
    }

    // Each component's group is wrapped in "component_configuration", whereas the top-level
    // parameters are appended without that wrapper.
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

namespace TarvoBinary {

// Sends one request per configuration, using ids that addBaselines must have stored first. It
// returns true on every path, so trouble here is told but does not fail the run. The exception is
// buildBaselineList, which can end the program over a bundle it cannot place.
bool CLegacyCommandOptions::runComponentConfiguration()
{
    if (m_componentConfigOptions.isEmpty())
        return true;
    buildComponentConfigurations();
    if (m_componentConfigurations.isEmpty())
        return true;
    // The address names the first baseline added; without one nothing can be configured.
    if (m_locationIds.isEmpty() || m_baselineIds.isEmpty() || m_locationIds.first().isEmpty()
        || m_baselineIds.first().isEmpty()) {
        // Both lists are checked for emptiness before first() is called on them, as first() may
        // not be used on an empty list.
        TARVO_SAY(2, fillPlaceholders(QStringLiteral("Configure Components - %1 "), {QStringLiteral("No baseline added")}));
        return true;
    }
    JSharedPtr root(new CJIntent(QStringLiteral("japi")));
    // Each round sets both children of the one root again and sends it before the next round
    // begins, so the requests go out one after another.
    for (const JSharedPtr &configuration : m_componentConfigurations) {
        root->setIntent(QStringLiteral("config_file_data"), configuration);
        root->setIntent(QStringLiteral("baselines"), buildBaselineList());
        m_payload = root;
        configureComponents();
    }
    return true;
}

// Posts the current payload directly, without the payload file the other commands write. No
// complex id is read and no status is polled: the reply itself is the outcome. Only the first
// stored ids are used, with the location id after "/location/" and the baseline id after
// "/bundle/".
void CLegacyCommandOptions::configureComponents()
{
    const QString address = CEngineAddress::origin(m_host, m_sslPort) + QStringLiteral("/Session/")
                            + CEngineAddress::segment(m_sessionId) + QStringLiteral("/baseline/location/")
                            + CEngineAddress::segment(m_locationIds.first()) + QStringLiteral("/bundle/")
                            + CEngineAddress::segment(m_baselineIds.first())
                            + QStringLiteral("/updatecompcfgdatafrominputfile");
    bool fits = false;
    const QByteArray body = m_payload->toXmlStringWithin(TarvoLimits::g_requestChars.value(), fits).toLatin1();
    if (!fits) {
        // The baseline's ids come from a reply; one written back past any request's size is
        // not sent, and like a refusal it fails no step.
        TARVO_LOG(2, QStringLiteral("Configure Components - The request is too large to send."));
        return;
    }
    int transfer = CHttpConnection::Success;
    const JSharedPtr reply = postCommand(address, body, QStringLiteral("Configure Components - %1 "), transfer);
    // postCommand has already reported a failed transfer or an unreadable reply; the caller
    // carries on with the next configuration.
    if (!reply)
        return;
    bool found = false;
    if (reply->getInt(QStringLiteral("jcode"), found) != 0) {
        // The next component is sent all the same: a refusal here fails no step.
        reportHttpError(transfer,
                        fillPlaceholders(QStringLiteral("Configure Components - %1 "),
                                         {reply->getString(QStringLiteral("jmessage"), found)}),
                        false);
        return;
    }
    LEGACY_SAY_VERBOSE(*this, 0, QStringLiteral("Components configuration successfully."));
}

} // namespace TarvoBinary

namespace TarvoBinary {

// Asks for the components of the nodes and logs what each one reports. A refused command or a
// failed task returns false, while the failure of a single node is only told.
bool CLegacyCommandOptions::getUpdateList()
{
    m_payload.reset(new CJIntent(QStringLiteral("japi")));
    m_payload->setIntent(QStringLiteral("nodes"), buildNodeList());
    const QString failure = QStringLiteral("Failed to retrive installed components");
    int transfer = CHttpConnection::Success;
    const JSharedPtr reply = postPayloadCommand(
        QStringLiteral("getupdatelist"), QStringLiteral("Failed to write getupdatelist payload details into a file."),
        failure, transfer);
    if (!reply)
        return false;
    bool found = false;
    if (reply->getInt(QStringLiteral("jcode"), found) != 0) {
        reportHttpError(transfer, failure);
        return false;
    }
    // waitForCommandStatus polls the address made from this id, so it has to be replaced before
    // the wait.
    m_complexId = reply->getString(QStringLiteral("complex_id"), found);
    const JSharedPtr status = waitForCommandStatus(false);
    if (!status || status->getInt(QStringLiteral("jcode"), found) != 0) {
        LEGACY_SAY_VERBOSE(*this, 2, failure);
        return false;
    }
    JIntentList nodes;
    // The result is not needed: without "nodes" in the status the list stays empty, the loop does
    // nothing and the step succeeds.
    statusNodes(status, nodes);
    for (const JSharedPtr &node : nodes) {
        if (!node)
            continue;
        const QString ip = node->getString(QStringLiteral("ip"), found);
        if (node->getInt(QStringLiteral("jcode"), found) != 0) {
            LEGACY_SAY_VERBOSE(*this, 2, fillPlaceholders(QStringLiteral("Node - %1 : Failed Install"), {ip}));
            // One node's failure does not keep the others from being read.
            continue;
        }
        const JSharedPtr components = node->getIntent(QStringLiteral("components"), found);
        if (components) {
            // The list comes from the engine's reply and may grow when written back, so its size
            // is bounded. Over the bound the line names just the node, as that text has no %2 for
            // the list.
            bool fits = false;
            const QString componentsXml = components->toXmlStringWithin(TarvoLimits::g_writtenBackChars.value(), fits);
            const QString line = fits ? QStringLiteral("Node - %1 : Installed components:%2 ")
                                      : QStringLiteral("Node - %1 : The installed components list is too large to log.");
            TARVO_LOG(0, fillPlaceholders(line, {ip, componentsXml}));
        }
    }
    return true;
}

} // namespace TarvoBinary
