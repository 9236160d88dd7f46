// The getattributes printer: per node the blocks its type and server generation call for,
// then the session block. Each block is a row table of values in placeholder order; a
// value whose element name is a secret's is masked on the console and in the log alike.

#include <vector>

#include "commands/getattributescmd.h"
#include "engine/logmask.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

using NodeValue = QString (*)(const CNodeAttributes &);
using Mask = QString (*)(const QString &);

// Overload resolution on a member's type picks the text form for field. Without this bool version
// a flag would be promoted to int and print as 1 or 0.
QString shown(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString shown(int value)
{
    return QString::number(value);
}

QString shown(const QString &value)
{
    return value;
}

// Takes a pointer-to-member type apart to find the class it belongs to, so field can work out its
// parameter type from F alone. The primary template has no definition, so using anything but a
// member pointer fails to compile.
template <typename M>
struct CMemberOf;
template <typename C, typename T>
struct CMemberOf<T C::*>
{
    using Record = C;
};

// A record field as printed: "true"/"false", a decimal number or the text itself.
template <auto F>
QString field(const typename CMemberOf<decltype(F)>::Record &record)
{
    return shown(record.*F);
}

// k_scheduled is chosen when the scheduled flag is true, so its first value is already known and
// need not be read from the record.
QString alwaysTrue(const CNodeAttributes &)
{
    return shown(true);
}

// Puts one URI on each line. An empty list is replaced by a message text so that the placeholder
// does not end up blank.
QString baselineList(const CNodeAttributes &r)
{
    if (r.baselineUris.isEmpty())
        return CGlobal::g_strings.getInfo(INFO_154);
    return r.baselineUris.join(QLatin1Char('\n'));
}

QString keyFileLocation(const CNodeAttributes &r)
{
    return r.sshKeyfileLocation.isEmpty() ? QStringLiteral("none") : r.sshKeyfileLocation;
}

// An empty value stays empty, which shows that nothing is set. Any other becomes eight asterisks
// whatever its length, so the output does not reveal how long the secret is.
QString secretMask(const QString &value)
{
    return value.isEmpty() ? QString() : QStringLiteral("********");
}

// Differs from secretMask in that an unset pass phrase reads "none", matching what keyFileLocation
// prints for an unset location.
QString passphraseMask(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("none") : QStringLiteral("******");
}

// One value of a block. A row's index decides which placeholder it fills, so inserting or moving a
// row shifts every later value and the message text has to change with it.
struct CValueRow
{
    // Nothing is looked up by this name while printing. It decides whether the mask applies, so a
    // secret's row must carry a name that CLogMask::isSecretName recognises.
    const char *element;  // the reply element the value comes from
    NodeValue value;
    Mask mask = &secretMask;  // applied when the element name is a secret's
};

// A message and the rows that fill it. A block without rows, such as k_notScheduled, prints its
// message with an empty value list.
struct CBlock
{
    InfoNumber info;
    std::vector<CValueRow> rows;
};

// These rows appear in both installation blocks, which copy them into their own order. A change to
// one therefore shows in both messages.
const CValueRow k_rewrite = {"rewrite", &field<&CNodeAttributes::rewrite>};
const CValueRow k_downgrade = {"downgrade", &field<&CNodeAttributes::downgrade>};
const CValueRow k_firmware = {"firmware", &field<&CNodeAttributes::firmware>};
const CValueRow k_software = {"software", &field<&CNodeAttributes::software>};
const CValueRow k_ignoreWarnings = {"ignore_warnings", &field<&CNodeAttributes::ignoreWarnings>};
const CValueRow k_tpmBypass = {"tpm_bypass", &field<&CNodeAttributes::tpmBypass>};
const CValueRow k_dryRun = {"dry_run", &field<&CNodeAttributes::dryRun>};
const CValueRow k_failedDependency = {"failed_dependency_handling",
                                      &field<&CNodeAttributes::failedDependencyHandling>};
const CValueRow k_skipPrereqs = {"skip_prereqs", &field<&CNodeAttributes::skipPrereqs>};
const CValueRow k_rebootAction = {"action", &field<&CNodeAttributes::rebootAction>};
const CValueRow k_rebootDelay = {"delay", &field<&CNodeAttributes::rebootDelay>};
const CValueRow k_rebootMessage = {"message", &field<&CNodeAttributes::rebootMessage>};
const CValueRow k_baselines = {"uri", &baselineList};

const CBlock k_scheduled = {INFO_72, {{"scheduled", &alwaysTrue},
                                      {"schedule_date_time", &field<&CNodeAttributes::scheduleDateTime>}}};
const CBlock k_notScheduled = {INFO_73, {}};

const CBlock k_installation = {INFO_71, {k_rewrite, k_downgrade, k_firmware, k_software, k_ignoreWarnings,
                                         k_tpmBypass, k_dryRun, k_failedDependency, k_skipPrereqs,
                                         k_rebootAction, k_rebootDelay, k_rebootMessage, k_baselines}};

// Holds twenty values against thirteen in k_installation. The two lists agree for the first seven
// and then part: failed_dependency_handling is the eighth value there but the tenth here, so the
// two messages cannot be swapped.
const CBlock k_repositoryInstallation = {
    INFO_74,
    {k_rewrite, k_downgrade, k_firmware, k_software, k_ignoreWarnings, k_tpmBypass, k_dryRun,
     {"skip_missing_compsig", &field<&CNodeAttributes::skipMissingCompsig>},
     {"verbose", &field<&CNodeAttributes::verbose>}, k_failedDependency, k_skipPrereqs, k_rebootAction,
     k_rebootDelay, k_rebootMessage,
     {"save_install_set", &field<&CNodeAttributes::saveInstallSet>},
     {"install_set_name", &field<&CNodeAttributes::installSetName>},
     {"install_set_description", &field<&CNodeAttributes::installSetDescription>},
     {"update_existing_recoveryset", &field<&CNodeAttributes::updateExistingRecoveryset>},
     {"manually_manage_Vemra_repository", &field<&CNodeAttributes::manuallyManageVemraRepository>},
     k_baselines}};

const CBlock k_vemraCredentials = {INFO_83, {{"vemra_username", &field<&CNodeAttributes::vemraUsername>},
                                             {"vemra_password", &field<&CNodeAttributes::vemraPassword>}}};

const CBlock k_osManagement = {INFO_81, {{"no_mgmt", &field<&CNodeAttributes::noManagement>},
                                         {"velm", &field<&CNodeAttributes::useVelm>},
                                         {"snmp", &field<&CNodeAttributes::useSnmp>},
                                         {"wbem", &field<&CNodeAttributes::useWbem>}}};

// The pass phrase row names its own mask; rows that leave the mask out get secretMask from the
// default initialiser.
const CBlock k_keyFile = {INFO_80, {{"use_sshkeyfile", &field<&CNodeAttributes::useSshKeyfile>},
                                    {"sshkeyfile_location", &keyFileLocation},
                                    {"sshkeyfile_passphrase", &field<&CNodeAttributes::sshKeyfilePassphrase>,
                                     &passphraseMask}}};

// The one type block of a node, by its type (compared ignoring case); the first match.
struct CTypeBlock
{
    const char *type;
    CBlock block;
};

// A type with no row here, such as linux, gets no type block; its other blocks are chosen in
// nodeBlocks.
const CTypeBlock k_typeBlocks[] = {
    {"SKELVO",
     {INFO_79, {{"switch_username", &field<&CNodeAttributes::switchUsername>},
                {"switch_password", &field<&CNodeAttributes::switchPassword>},
                {"switch_enable", &field<&CNodeAttributes::switchEnable>},
                {"switchb_username", &field<&CNodeAttributes::switchbUsername>},
                {"switchb_password", &field<&CNodeAttributes::switchbPassword>},
                {"switchb_enable", &field<&CNodeAttributes::switchbEnable>}}}},
    {"LUNVAR",
     {INFO_75, {{"eth_activation_order", &field<&CNodeAttributes::ethActivationOrder>},
                {"eth_activation_delay", &field<&CNodeAttributes::ethActivationDelay>},
                {"fc_activation_order", &field<&CNodeAttributes::fcActivationOrder>},
                {"fc_activation_delay", &field<&CNodeAttributes::fcActivationDelay>},
                {"lunvar_encryption_key", &field<&CNodeAttributes::lunvarEncryptionKey>}}}},
    {"QUARNEL",
     {INFO_76, {{"reboot_list", &field<&CNodeAttributes::rebootList>},
                {"device_list", &field<&CNodeAttributes::deviceList>},
                {"update_type", &field<&CNodeAttributes::updateType>}}}},
    {"vostran", {INFO_77, {{"exclude_npar_fw", &field<&CNodeAttributes::excludeNparFw>}}}},
    {"vmware",
     {INFO_78, {{"use_vcenter", &field<&CNodeAttributes::useVcenter>},
                {"vcenter_ip", &field<&CNodeAttributes::vcenterHost>},
                {"vcenter_username", &field<&CNodeAttributes::vcenterUsername>},
                {"vcenter_password", &field<&CNodeAttributes::vcenterPassword>}}}},
};

bool isType(const CNodeAttributes &r, const char *type)
{
    return r.type.compare(QLatin1String(type), Qt::CaseInsensitive) == 0;
}

// Masking is done on each value before the text is filled, so the finished message already holds
// the masked form when it is handed to TARVO_SAY.
void emitBlock(const CBlock &block, const CNodeAttributes &r)
{
    QStringList values;
    for (const CValueRow &row : block.rows) {
        const QString value = row.value(r);
        values << (CLogMask::isSecretName(QLatin1String(row.element)) ? row.mask(value) : value);
    }
    TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(block.info), values));
}

// The blocks of one added node in printing order.
std::vector<const CBlock *> nodeBlocks(const CNodeAttributes &r)
{
    // The pointers refer to this file's constants, which live as long as the program, so the
    // caller owns nothing and may keep them.
    std::vector<const CBlock *> blocks;
    blocks.push_back(r.scheduled ? &k_scheduled : &k_notScheduled);
    const bool vemra = isType(r, "vemra5");
    const bool os = isType(r, "Windows") || isType(r, "linux");
    // A Windows or linux node of generation 10 gets the repository block, one of generation 9 the
    // plain installation block. For vemra5 the generation does not matter.
    const bool repository = vemra || (os && r.serverGeneration > 9);
    blocks.push_back(repository ? &k_repositoryInstallation : &k_installation);
    // In effect this means Windows and linux nodes above generation 9, since vemra5 nodes are
    // excluded.
    if (repository && !vemra)
        blocks.push_back(&k_vemraCredentials);
    if (vemra || os)
        blocks.push_back(&k_osManagement);
    for (const CTypeBlock &typeBlock : k_typeBlocks) {
        if (isType(r, typeBlock.type)) {
            blocks.push_back(&typeBlock.block);
            break;
        }
    }
    // Depends on the element having been in the reply, not on its value: a node that reports
    // use_sshkeyfile as false still gets this block.
    if (r.sshKeyfileGiven)
        blocks.push_back(&k_keyFile);
    return blocks;
}

using SessionValue = QString (*)(const CSessionAttributes &);

// The order is that of the placeholders in INFO_82. These rows carry no element name and do not
// pass through emitBlock, so nothing here is masked; a secret added to this table would be printed
// in clear.
const SessionValue k_sessionRows[] = {
    &field<&CSessionAttributes::m_autoSaveSession>,
    &field<&CSessionAttributes::m_autoSaveSessionTime>,
    &field<&CSessionAttributes::m_languageId>,
    &field<&CSessionAttributes::m_languageSuffix>,
    &field<&CSessionAttributes::m_portNumber>,
    &field<&CSessionAttributes::m_httpPort>,
    &field<&CSessionAttributes::m_sslPort>,
    &field<&CSessionAttributes::m_engineMode>,
    &field<&CSessionAttributes::m_verbosity>,
    &field<&CSessionAttributes::m_currentMode>,
    &field<&CSessionAttributes::m_openFirewall>,
    &field<&CSessionAttributes::m_reportDir>,
    &field<&CSessionAttributes::m_debugLogDir>,
    &field<&CSessionAttributes::m_logDir>,
};

} // namespace

// Prints what the two readers stored in m_attributes. Either half may be missing: without nodes
// just the session block appears, and without a session reply the output ends after the nodes.
void CGetAttributesCmd::printResult()
{
    const QList<CNodeAttributes> &nodes = m_attributes.nodes;
    if (!nodes.isEmpty()) {
        TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_124));
        for (const CNodeAttributes &r : nodes) {
            TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_126), {r.address, r.type}));
            // A node with a non-zero code gets one message in place of its blocks, though its
            // record was read like the others.
            if (r.code != 0) {
                TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_62));
            } else {
                for (const CBlock *block : nodeBlocks(r))
                    emitBlock(*block, r);
            }
            // Reported for successful nodes too, in the order of the list.
            CGlobal::updateConsoleReturnCode(r.code);
        }
    }
    // Set by handleSessionAttributesResponse once it has a reply; otherwise the session record
    // holds no values worth printing.
    if (!m_attributes.received)
        return;
    // Printed between the two parts, so it is left out when no node came before.
    if (!nodes.isEmpty())
        TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_128));
    QStringList values;
    for (SessionValue value : k_sessionRows)
        values << value(m_attributes.session);
    TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_82), values));
}

} // namespace TarvoBinary
