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

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

template <bool CNodeAttributes::*F>
QString flagOf(const CNodeAttributes &r)
{
    return boolText(r.*F);
}

template <int CNodeAttributes::*F>
QString numberOf(const CNodeAttributes &r)
{
    return QString::number(r.*F);
}

template <QString CNodeAttributes::*F>
QString textOf(const CNodeAttributes &r)
{
    return r.*F;
}

QString alwaysTrue(const CNodeAttributes &)
{
    return boolText(true);
}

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

QString secretMask(const QString &value)
{
    return value.isEmpty() ? QString() : QStringLiteral("********");
}

QString passphraseMask(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("none") : QStringLiteral("******");
}

struct CValueRow
{
    const char *element;  // the reply element the value comes from
    NodeValue value;
    Mask mask = &secretMask;  // applied when the element name is a secret's
};

struct CBlock
{
    InfoNumber info;
    std::vector<CValueRow> rows;
};

const CValueRow k_rewrite = {"rewrite", &flagOf<&CNodeAttributes::rewrite>};
const CValueRow k_downgrade = {"downgrade", &flagOf<&CNodeAttributes::downgrade>};
const CValueRow k_firmware = {"firmware", &flagOf<&CNodeAttributes::firmware>};
const CValueRow k_software = {"software", &flagOf<&CNodeAttributes::software>};
const CValueRow k_ignoreWarnings = {"ignore_warnings", &flagOf<&CNodeAttributes::ignoreWarnings>};
const CValueRow k_tpmBypass = {"tpm_bypass", &flagOf<&CNodeAttributes::tpmBypass>};
const CValueRow k_dryRun = {"dry_run", &flagOf<&CNodeAttributes::dryRun>};
const CValueRow k_failedDependency = {"failed_dependency_handling",
                                      &textOf<&CNodeAttributes::failedDependencyHandling>};
const CValueRow k_skipPrereqs = {"skip_prereqs", &flagOf<&CNodeAttributes::skipPrereqs>};
const CValueRow k_rebootAction = {"action", &textOf<&CNodeAttributes::rebootAction>};
const CValueRow k_rebootDelay = {"delay", &numberOf<&CNodeAttributes::rebootDelay>};
const CValueRow k_rebootMessage = {"message", &textOf<&CNodeAttributes::rebootMessage>};
const CValueRow k_baselines = {"uri", &baselineList};

const CBlock k_scheduled = {INFO_72, {{"scheduled", &alwaysTrue},
                                      {"schedule_date_time", &textOf<&CNodeAttributes::scheduleDateTime>}}};
const CBlock k_notScheduled = {INFO_73, {}};

const CBlock k_installation = {INFO_71, {k_rewrite, k_downgrade, k_firmware, k_software, k_ignoreWarnings,
                                         k_tpmBypass, k_dryRun, k_failedDependency, k_skipPrereqs,
                                         k_rebootAction, k_rebootDelay, k_rebootMessage, k_baselines}};

const CBlock k_repositoryInstallation = {
    INFO_74,
    {k_rewrite, k_downgrade, k_firmware, k_software, k_ignoreWarnings, k_tpmBypass, k_dryRun,
     {"skip_missing_compsig", &flagOf<&CNodeAttributes::skipMissingCompsig>},
     {"verbose", &textOf<&CNodeAttributes::verbose>}, k_failedDependency, k_skipPrereqs, k_rebootAction,
     k_rebootDelay, k_rebootMessage,
     {"save_install_set", &flagOf<&CNodeAttributes::saveInstallSet>},
     {"install_set_name", &textOf<&CNodeAttributes::installSetName>},
     {"install_set_description", &textOf<&CNodeAttributes::installSetDescription>},
     {"update_existing_recoveryset", &flagOf<&CNodeAttributes::updateExistingRecoveryset>},
     {"manually_manage_Vemra_repository", &flagOf<&CNodeAttributes::manuallyManageVemraRepository>},
     k_baselines}};

const CBlock k_vemraCredentials = {INFO_83, {{"vemra_username", &textOf<&CNodeAttributes::vemraUsername>},
                                             {"vemra_password", &textOf<&CNodeAttributes::vemraPassword>}}};

const CBlock k_osManagement = {INFO_81, {{"no_mgmt", &flagOf<&CNodeAttributes::noManagement>},
                                         {"velm", &flagOf<&CNodeAttributes::useVelm>},
                                         {"snmp", &flagOf<&CNodeAttributes::useSnmp>},
                                         {"wbem", &flagOf<&CNodeAttributes::useWbem>}}};

const CBlock k_keyFile = {INFO_80, {{"use_sshkeyfile", &flagOf<&CNodeAttributes::useSshKeyfile>},
                                    {"sshkeyfile_location", &keyFileLocation},
                                    {"sshkeyfile_passphrase", &textOf<&CNodeAttributes::sshKeyfilePassphrase>,
                                     &passphraseMask}}};

// The one type block of a node, by its type (compared ignoring case); the first match.
struct CTypeBlock
{
    const char *type;
    CBlock block;
};

const CTypeBlock k_typeBlocks[] = {
    {"SKELVO",
     {INFO_79, {{"switch_username", &textOf<&CNodeAttributes::switchUsername>},
                {"switch_password", &textOf<&CNodeAttributes::switchPassword>},
                {"switch_enable", &textOf<&CNodeAttributes::switchEnable>},
                {"switchb_username", &textOf<&CNodeAttributes::switchbUsername>},
                {"switchb_password", &textOf<&CNodeAttributes::switchbPassword>},
                {"switchb_enable", &textOf<&CNodeAttributes::switchbEnable>}}}},
    {"LUNVAR",
     {INFO_75, {{"eth_activation_order", &textOf<&CNodeAttributes::ethActivationOrder>},
                {"eth_activation_delay", &numberOf<&CNodeAttributes::ethActivationDelay>},
                {"fc_activation_order", &textOf<&CNodeAttributes::fcActivationOrder>},
                {"fc_activation_delay", &numberOf<&CNodeAttributes::fcActivationDelay>},
                {"lunvar_encryption_key", &textOf<&CNodeAttributes::lunvarEncryptionKey>}}}},
    {"QUARNEL",
     {INFO_76, {{"reboot_list", &textOf<&CNodeAttributes::rebootList>},
                {"device_list", &textOf<&CNodeAttributes::deviceList>},
                {"update_type", &textOf<&CNodeAttributes::updateType>}}}},
    {"vostran", {INFO_77, {{"exclude_npar_fw", &flagOf<&CNodeAttributes::excludeNparFw>}}}},
    {"vmware",
     {INFO_78, {{"use_vcenter", &flagOf<&CNodeAttributes::useVcenter>},
                {"vcenter_ip", &textOf<&CNodeAttributes::vcenterHost>},
                {"vcenter_username", &textOf<&CNodeAttributes::vcenterUsername>},
                {"vcenter_password", &textOf<&CNodeAttributes::vcenterPassword>}}}},
};

bool isType(const CNodeAttributes &r, const char *type)
{
    return r.type.compare(QLatin1String(type), Qt::CaseInsensitive) == 0;
}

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
    std::vector<const CBlock *> blocks;
    blocks.push_back(r.scheduled ? &k_scheduled : &k_notScheduled);
    const bool vemra = isType(r, "vemra5");
    const bool os = isType(r, "Windows") || isType(r, "linux");
    const bool repository = vemra || (os && r.serverGeneration > 9);
    blocks.push_back(repository ? &k_repositoryInstallation : &k_installation);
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
    if (r.sshKeyfileGiven)
        blocks.push_back(&k_keyFile);
    return blocks;
}

using SessionValue = QString (*)(const CSessionAttributes &);

template <bool CSessionAttributes::*F>
QString sessionFlag(const CSessionAttributes &s)
{
    return boolText(s.*F);
}

template <int CSessionAttributes::*F>
QString sessionNumber(const CSessionAttributes &s)
{
    return QString::number(s.*F);
}

template <QString CSessionAttributes::*F>
QString sessionText(const CSessionAttributes &s)
{
    return s.*F;
}

const SessionValue k_sessionRows[] = {
    &sessionFlag<&CSessionAttributes::m_autoSaveSession>,
    &sessionNumber<&CSessionAttributes::m_autoSaveSessionTime>,
    &sessionNumber<&CSessionAttributes::m_languageId>,
    &sessionText<&CSessionAttributes::m_languageSuffix>,
    &sessionNumber<&CSessionAttributes::m_portNumber>,
    &sessionText<&CSessionAttributes::m_httpPort>,
    &sessionText<&CSessionAttributes::m_sslPort>,
    &sessionText<&CSessionAttributes::m_engineMode>,
    &sessionText<&CSessionAttributes::m_verbosity>,
    &sessionText<&CSessionAttributes::m_currentMode>,
    &sessionText<&CSessionAttributes::m_openFirewall>,
    &sessionText<&CSessionAttributes::m_reportDir>,
    &sessionText<&CSessionAttributes::m_debugLogDir>,
    &sessionText<&CSessionAttributes::m_logDir>,
};

} // namespace

void CGetAttributesCmd::printResult()
{
    const QList<CNodeAttributes> &nodes = m_attributes.nodes;
    if (!nodes.isEmpty()) {
        TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_124));
        for (const CNodeAttributes &r : nodes) {
            TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_126), {r.address, r.type}));
            if (r.code != 0) {
                TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_62));
            } else {
                for (const CBlock *block : nodeBlocks(r))
                    emitBlock(*block, r);
            }
            CGlobal::updateConsoleReturnCode(r.code);
        }
    }
    if (!m_attributes.received)
        return;
    if (!nodes.isEmpty())
        TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_128));
    QStringList values;
    for (SessionValue value : k_sessionRows)
        values << value(m_attributes.session);
    TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_82), values));
}

} // namespace TarvoBinary
