// The update-list printers: the baseline locations, then every node that has an address,
// numbered, with its update list or its failure. The needed-updates list shows the
// selected components only, the installed-versions list every component. They read only
// the records, never a reply tree.

#include "commands/getneededupdatescmd.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// How a column of a component block takes its value.
enum class Shown {
    // An empty value still goes into the list as an empty string, so the values after it keep
    // their positions.
    AsStored,
    UnknownWhenEmpty,
    RebootValue, // from the reboot entries or the stored Yes or No
    RebootText,  // the text of the reboot code
};

// One row of a column table: which member of the record supplies the value and how it is shown.
// The order of the rows is the order in which the values are handed to the text, so moving a row
// moves its value to another placeholder.
template <class Record>
struct CColumn
{
    Shown shown;
    // Null in the reboot rows, whose value does not come from a single member; only the two modes
    // that read the record may follow this pointer.
    QString Record::*field;
};

using CComponentColumn = CColumn<CUpdateComponent>;

// Text 95, a selected component of the needed updates.
const CComponentColumn k_neededColumns[] = {
    {Shown::AsStored, &CUpdateComponent::m_fileName},
    {Shown::AsStored, &CUpdateComponent::m_name},
    {Shown::AsStored, &CUpdateComponent::m_productType},
    {Shown::AsStored, &CUpdateComponent::m_productSubtype},
    {Shown::AsStored, &CUpdateComponent::m_installableStatus},
    {Shown::UnknownWhenEmpty, &CUpdateComponent::m_installedVersion},
    {Shown::UnknownWhenEmpty, &CUpdateComponent::m_activeVersion},
    {Shown::AsStored, &CUpdateComponent::m_availableVersion},
    {Shown::RebootValue, nullptr},
    {Shown::RebootText, nullptr},
    {Shown::AsStored, &CUpdateComponent::m_isForced},
    {Shown::AsStored, &CUpdateComponent::m_sigFilePresent},
};

// Text 96, any component of the installed versions.
const CComponentColumn k_installedColumns[] = {
    {Shown::AsStored, &CUpdateComponent::m_fileName},
    {Shown::AsStored, &CUpdateComponent::m_name},
    {Shown::AsStored, &CUpdateComponent::m_productType},
    {Shown::AsStored, &CUpdateComponent::m_productSubtype},
    {Shown::UnknownWhenEmpty, &CUpdateComponent::m_installedVersion},
    {Shown::UnknownWhenEmpty, &CUpdateComponent::m_activeVersion},
    {Shown::AsStored, &CUpdateComponent::m_rebootRequired},
};

// Text 94, an installation result.
const CColumn<CComponentResultRecord> k_resultColumns[] = {
    {Shown::AsStored, &CComponentResultRecord::fileName},
    {Shown::AsStored, &CComponentResultRecord::name},
    {Shown::UnknownWhenEmpty, &CComponentResultRecord::newVersion},
    {Shown::UnknownWhenEmpty, &CComponentResultRecord::originalVersion},
    {Shown::AsStored, &CComponentResultRecord::rebootRequired},
};

// Text 97, one baseline.
QString CUpdateBaseline::*const k_baselineFields[] = {
    &CUpdateBaseline::m_url, &CUpdateBaseline::m_name, &CUpdateBaseline::m_version, &CUpdateBaseline::m_updatedAt};

QString info(InfoNumber number, const QStringList &values = QStringList())
{
    return fillPlaceholders(CGlobal::g_strings.getInfo(number), values);
}

// Builds the placeholder values of one record by walking its column table, one value per row. The
// table length is deduced from the array, so a new row needs no count changed. Tables without
// reboot rows leave the last argument out, and the default is then never read.
template <class Record, size_t N>
QStringList columnValues(const Record &record, const CColumn<Record> (&columns)[N],
                         const CRebootText &reboot = CRebootText())
{
    QStringList values;
    for (const CColumn<Record> &column : columns) {
        switch (column.shown) {
        case Shown::AsStored:
            values << record.*column.field;
            break;
        case Shown::UnknownWhenEmpty: {
            // With an empty m_activeVersion the list gets "Unknown"; with "2.10" it gets "2.10"
            // unchanged.
            const QString &value = record.*column.field;
            values << (value.isEmpty() ? QStringLiteral("Unknown") : value);
            break;
        }
        // The reboot cases must not touch column.field, which is null in their rows; their text
        // was worked out by the caller beforehand.
        case Shown::RebootValue:
            values << reboot.value;
            break;
        case Shown::RebootText:
            values << reboot.details;
            break;
        }
    }
    return values;
}

void printBaseline(const CUpdateBaseline &baseline)
{
    QStringList values;
    for (QString CUpdateBaseline::*field : k_baselineFields)
        values << baseline.*field;
    TARVO_SAY(0, info(INFO_97, values));
}

} // namespace

void CGetNeededUpdatesCmd::printComponentResults(const CNodeUpdateRecord &node) const
{
    for (const CComponentResultRecord &result : node.componentResults)
        TARVO_SAY(0, info(INFO_94, columnValues(result, k_resultColumns)));
}

// Prints one node that reported success, in the form its record was read in. Installation results
// and baselines are never mixed, since the reader fills only one of the two lists.
void CGetNeededUpdatesCmd::printUpdateList(const CNodeUpdateRecord &node)
{
    // The flag tells the forms apart, not the length of the list: a node whose "baselines" member
    // was there but empty prints nothing here instead of falling back to installation results.
    if (!node.hasBaselines) {
        printComponentResults(node);
        return;
    }
    for (const CUpdateBaseline &baseline : node.baselines) {
        // Printed before the components are filtered, so a baseline with no selected component
        // still shows its own line.
        printBaseline(baseline);
        for (const CUpdateComponent &component : baseline.m_components) {
            if (!component.m_selected)
                continue;
            // Worked out for selected components only, from both the detail entries and the stored
            // Yes or No, because two columns of the table draw on the result.
            const CRebootText reboot = rebootText(component.m_rebootDetails, component.m_rebootRequired);
            TARVO_SAY(0, info(INFO_95, columnValues(component, k_neededColumns, reboot)));
        }
    }
}

// Same walk as for the needed updates, but without the test of m_selected and without a reboot
// text: the reboot column here is the stored Yes or No.
void CGetCurrentlyInstalledVersionsCmd::printUpdateList(const CNodeUpdateRecord &node)
{
    if (!node.hasBaselines) {
        printComponentResults(node);
        return;
    }
    for (const CUpdateBaseline &baseline : node.baselines) {
        printBaseline(baseline);
        for (const CUpdateComponent &component : baseline.m_components)
            TARVO_SAY(0, info(INFO_96, columnValues(component, k_installedColumns)));
    }
}

void CGetNeededUpdatesCmd::printResult()
{
    if (!m_baselineLocations.isEmpty()) {
        TARVO_SAY(0, info(INFO_114));
        int count = 0;
        for (const CBaselineLocationRecord &location : qAsConst(m_baselineLocations))
            TARVO_SAY(0, info(INFO_42, {QString::number(++count), location.uri}));
    }
    // Leaves before the node heading is printed, so a reply without nodes shows at most the
    // baseline locations.
    if (m_nodeUpdates.isEmpty())
        return;
    TARVO_SAY(0, info(INFO_113));
    int count = 0;
    for (const CNodeUpdateRecord &node : qAsConst(m_nodeUpdates)) {
        // A node without an address is left out altogether, its code included.
        if (node.address.isEmpty())
            continue;
        // Counted after the address test, so the printed numbers have no gaps: of three nodes with
        // the second lacking an address, the others are numbered 1 and 2.
        const QString number = QString::number(++count);
        if (node.code == 0) {
            TARVO_SAY(0, info(INFO_42, {number, node.address}));
            printUpdateList(node);
        } else {
            TARVO_SAY(0, info(INFO_40, {number, node.address, node.message}));
        }
        // Runs for failed and successful nodes alike, after the node's own lines, so one failure
        // does not stop the remaining nodes from being printed.
        CGlobal::updateConsoleReturnCode(node.code);
    }
}

} // namespace TarvoBinary
