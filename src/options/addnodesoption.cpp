/*
 * Reads the words of the add-nodes option into a list of node entries and an optional defaults
 * entry. Two tables tie each key to a member of the entry and to a kind of value, and the kind
 * selects the check applied before storing. parse() takes the defaults words first, then one
 * address after another with the key words behind it, and tests the combination of keys before an
 * entry joins the list. Defaults are not merged into nodes here; validateNodes() does that later,
 * ahead of buildIntent(). The code behind a fail() call relies on it not returning.
 */
#include "options/addnodesoption.h"

#include <memory>

#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

// Selects the check of a value and its target: YesNo goes through the flag member of the row, the
// other kinds through the text member.
enum class NodeKeyKind {
    Text,       // stored as typed
    Secret,     // everything after the first "=", trimmed; never empty
    Type,       // one of the node types
    TrueFalse,  // "true" or "false"
    YesNo,      // yes/no/true/false into a flag
    KeyFile,    // a path, given once
};

// One key and the entry member it fills, held as a pointer to member so the same row works on any
// entry. Each row sets exactly one of text and flag; storeChecked() uses the one its kind implies
// without a null test, so a new row must pair them the same way.
struct CNodeKeyRow {
    const char *key;
    NodeKeyKind kind;
    QString CAddNodeEntry::*text;
    bool CAddNodeEntry::*flag;
};

// Per-node keys; the word's prefix is the key and "=", but for the bare "skip_prereqs".
const CNodeKeyRow kNodeKeys[] = {
    {"user", NodeKeyKind::Text, &CAddNodeEntry::user, nullptr},
    {"password", NodeKeyKind::Secret, &CAddNodeEntry::password, nullptr},
    {"type", NodeKeyKind::Type, &CAddNodeEntry::type, nullptr},
    {"override_existing_connection", NodeKeyKind::TrueFalse, &CAddNodeEntry::overrideExistingConnection, nullptr},
    {"use_current_credentials", NodeKeyKind::TrueFalse, &CAddNodeEntry::useCurrentCredentials, nullptr},
    {"use_sudo", NodeKeyKind::YesNo, nullptr, &CAddNodeEntry::useSudo},
    {"su_user", NodeKeyKind::Text, &CAddNodeEntry::suUser, nullptr},
    {"su_password", NodeKeyKind::Secret, &CAddNodeEntry::suPassword, nullptr},
    {"privatekeyfile", NodeKeyKind::KeyFile, &CAddNodeEntry::privateKeyFile, nullptr},
    {"passphrase", NodeKeyKind::Secret, &CAddNodeEntry::passphrase, nullptr},
    {"ebrin_username", NodeKeyKind::Text, &CAddNodeEntry::ebrinUser, nullptr},
    {"ebrin_password", NodeKeyKind::Secret, &CAddNodeEntry::ebrinPassword, nullptr},
    {"switch_username", NodeKeyKind::Text, &CAddNodeEntry::switchUser, nullptr},
    {"switch_password", NodeKeyKind::Secret, &CAddNodeEntry::switchPassword, nullptr},
    {"switch_enable", NodeKeyKind::Text, &CAddNodeEntry::switchEnable, nullptr},
    {"vcenter_host", NodeKeyKind::Text, &CAddNodeEntry::vcenterHost, nullptr},
    {"vcenter_username", NodeKeyKind::Text, &CAddNodeEntry::vcenterUser, nullptr},
    {"vcenter_password", NodeKeyKind::Secret, &CAddNodeEntry::vcenterPassword, nullptr},
    {"skip_prereqs", NodeKeyKind::YesNo, nullptr, &CAddNodeEntry::skipPrereqs},
    {"vemra_username", NodeKeyKind::Text, &CAddNodeEntry::vemraUser, nullptr},
    {"vemra_password", NodeKeyKind::Text, &CAddNodeEntry::vemraPassword, nullptr},
};

// Keys of the defaults entry at the head of the option's words.
const CNodeKeyRow kDefaultKeys[] = {
    {"user", NodeKeyKind::Text, &CAddNodeEntry::user, nullptr},
    {"password", NodeKeyKind::Text, &CAddNodeEntry::password, nullptr},
    {"type", NodeKeyKind::Type, &CAddNodeEntry::type, nullptr},
    {"override_existing_connection", NodeKeyKind::TrueFalse, &CAddNodeEntry::overrideExistingConnection, nullptr},
    {"use_current_credentials", NodeKeyKind::TrueFalse, &CAddNodeEntry::useCurrentCredentials, nullptr},
    {"privatekeyfile", NodeKeyKind::KeyFile, &CAddNodeEntry::privateKeyFile, nullptr},
    {"passphrase", NodeKeyKind::KeyFile, &CAddNodeEntry::passphrase, nullptr},
};

// Kept in lower case because isValidNodeType() lowers the input and then compares exactly.
const char *const kNodeTypes[] = {"unknown", "vemra_federation", "vemrafederation", "skelvo", "fc_switch",
                                  "sas_switch", "vostran", "quarnel", "ebrin", "lunvar", "vemra",
                                  "vmware", "windows", "linux"};

// Not an address to connect to, but the name under which prompts and errors mention the defaults
// entry.
const QString kDefaultsAddress = QStringLiteral("default setting");

// Compares the whole name, for a key already cut from its word; rowByPrefix() works on the uncut
// word.
template <size_t N>
const CNodeKeyRow *rowByName(const CNodeKeyRow (&rows)[N], const QString &name)
{
    for (const CNodeKeyRow &row : rows) {
        if (name.compare(QLatin1String(row.key), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

// The row whose prefix the word starts with.
template <size_t N>
const CNodeKeyRow *rowByPrefix(const CNodeKeyRow (&rows)[N], const QString &word, bool bareSkip)
{
    for (const CNodeKeyRow &row : rows) {
        QString prefix = QLatin1String(row.key);
        // The "=" closes the key, so "user" does not catch "username=x" and the order of the rows
        // is free. With bareSkip both "skip_prereqs" and "skip_prereqs=yes" find their row.
        if (!(bareSkip && prefix == QLatin1String("skip_prereqs")))
            prefix += QLatin1Char('=');
        if (word.startsWith(prefix, Qt::CaseInsensitive))
            return &row;
    }
    return nullptr;
}

bool isType(const QString &type, const char *value)
{
    return type.toLower() == QLatin1String(value);
}

// Validated value of a key word, for the kinds that share their rules.
void storeChecked(CAddNodeEntry &entry, const CNodeKeyRow &row, const QString &name, const QString &value)
{
    // A refused value goes to fail() before anything is stored. What passes is stored at the end
    // in the case it was typed, which is why later comparisons ignore case.
    switch (row.kind) {
    case NodeKeyKind::Type:
        if (!CAddNodesOption::isValidNodeType(value))
            CBaseOption::fail(ERR_89, {value});
        break;
    case NodeKeyKind::TrueFalse:
        if (!CAddNodesOption::isTrueOrFalse(value))
            CBaseOption::fail(ERR_2, {value});
        break;
    case NodeKeyKind::YesNo:
        entry.*row.flag = CGlobal::parseYesNo(QLatin1String(row.key), value);
        // Returns at once, since a YesNo row has no text member for the assignment below.
        return;
    case NodeKeyKind::KeyFile:
        // Text already present means the key was given before. The pass phrase of the defaults has
        // this kind too, for the same once-only rule.
        if (!(entry.*row.text).isEmpty())
            CBaseOption::fail(ERR_51, {name});
        break;
    case NodeKeyKind::Text:
    case NodeKeyKind::Secret:
        break;
    }
    entry.*row.text = value;
}

}  // namespace

CAddNodesOption::CAddNodesOption()
{
    useTableRow(OptionId::AddNodes);
    // The type a node ends up with when neither it nor the defaults words name one.
    m_defaults.type = QStringLiteral("unknown");
}

CAddNodesOption::~CAddNodesOption()
{
    // The list owns its entries; parseNodeEntries() hands them over with release().
    qDeleteAll(m_nodes);
    m_nodes.clear();
}

void CAddNodesOption::parse(QStringList &args, CSessionSettings &settings)
{
    settings.showPrerequisiteNotice = true;
    if (args.isEmpty() || !CGlobal::isValueToken(args.first()))
        fail(ERR_12);
    // A "=" in the first word marks a block of defaults; an address has none.
    if (args.first().contains(QLatin1Char('=')))
        parseDefaults(args);
    parseNodeEntries(args);
    // One node with the flag is enough to set it for the whole session, so the search stops at the
    // first.
    for (const CAddNodeEntry *entry : qAsConst(m_nodes)) {
        if (entry && entry->skipPrereqs) {
            settings.skipPrereqs = true;
            break;
        }
    }
}

void CAddNodesOption::parseDefaults(QStringList &args)
{
    while (!args.isEmpty()) {
        const CNodeKeyRow *row = rowByPrefix(kDefaultKeys, args.first(), false);
        // A word without "=" ends the block and is left as the first address. "su_user=root" is a
        // node key but no defaults key, so at the head of the words it ends in error 80.
        if (!row) {
            if (args.first().contains(QLatin1Char('=')))
                fail(ERR_80, {CSecretWords::forMessage(args.first())});
            break;
        }
        const QString word = args.takeFirst();
        const QStringList pieces = splitPairWord(word);
        if (pieces.size() != 2)
            fail(ERR_50, {CSecretWords::forMessage(word)});
        storeChecked(m_defaults, *row, pieces.at(0), pieces.at(1));
    }
    // Set only when a defaults block was given.
    m_defaults.address = kDefaultsAddress;
}

void CAddNodesOption::parseNodeEntries(QStringList &args)
{
    int read = 0;
    while (!args.isEmpty() && CGlobal::isValueToken(args.first())) {
        const QString word = args.takeFirst();
        // Also catches unknown node keys: in "web01 colour=red" no row matches the second word,
        // the inner loop ends, and the next turn finds a "=" where an address should stand.
        if (word.contains(QLatin1Char('=')))
            fail(ERR_50, {CSecretWords::forMessage(word)});
        // Owned here until the list takes it, so an exception during parsing would free the
        // half-read entry.
        std::unique_ptr<CAddNodeEntry> entry(new CAddNodeEntry);
        entry->address = word;
        bool passphraseSeen = false;
        // The words up to the first one without a node key belong to this address.
        while (!args.isEmpty()) {
            const CNodeKeyRow *row = rowByPrefix(kNodeKeys, args.first(), true);
            if (!row)
                break;
            const QString keyWord = args.takeFirst();
            // Secrets are handled here and not in readNodeKey(), whose splitting insists on
            // exactly two pieces.
            if (row->kind == NodeKeyKind::Secret) {
                const QString name = keyWord.left(keyWord.indexOf(QLatin1Char('=')));
                // Among the secrets just the pass phrase is refused on repetition; for the others
                // the later word replaces the earlier.
                if (row->text == &CAddNodeEntry::passphrase) {
                    if (passphraseSeen)
                        fail(ERR_51, {name});
                    passphraseSeen = true;
                }
                // A secret may itself hold "=".
                const QString value = CGlobal::textAfterSeparator(keyWord, QStringLiteral("="));
                // A secret key word without a value is an error, not a request for a prompt; to be
                // asked, the operator leaves the key out.
                if (value.isEmpty())
                    fail(ERR_97, {entry->address});
                entry.get()->*row->text = value;
                continue;
            }
            readNodeKey(*entry, keyWord);
        }
        // Waits for all key words of the node, because type may come after the keys it is weighed
        // against.
        checkNodeRules(*entry);
        m_nodes.append(entry.release());
        ++read;
    }
    // Reached, for example, when defaults were given but no address followed.
    if (read == 0)
        fail(ERR_14);
}

void CAddNodesOption::readNodeKey(CAddNodeEntry &entry, const QString &word)
{
    const QStringList pieces = splitPairWord(word);
    // The "=" is part of the matched prefix, so a single piece means "switch_username=" with
    // nothing behind it. The stored "None" is not empty, so nodeIntent() still sends the switch
    // credentials. Other keys without a value fall to error 50.
    if (pieces.size() == 1 && pieces.at(0).compare(QLatin1String("switch_username"), Qt::CaseInsensitive) == 0) {
        entry.switchUser = QStringLiteral("None");
        return;
    }
    if (pieces.size() != 2)
        fail(ERR_50, {CSecretWords::forMessage(word)});
    // Only a longer word behind the bare "skip_prereqs" prefix names no key; it is
    // taken and has no effect.
    const CNodeKeyRow *row = rowByName(kNodeKeys, pieces.at(0));
    if (row)
        storeChecked(entry, *row, pieces.at(0), pieces.at(1));
}

void CAddNodesOption::checkNodeRules(CAddNodeEntry &entry)
{
    const QString &type = entry.type;
    // An empty type is allowed here because the type from the defaults is merged only later.
    const bool vcenterType = type.isEmpty() || isType(type, "vmware") || isType(type, "unknown");
    const int vcenterCount = int(!entry.vcenterHost.isEmpty()) + int(!entry.vcenterUser.isEmpty())
                             + int(!entry.vcenterPassword.isEmpty());
    // All three or none: host and user without a password count 2 and are refused.
    if (vcenterType && vcenterCount != 0 && vcenterCount != 3)
        fail(ERR_50, {QStringLiteral("vCenter Options : Expected input for vCenter is vcenter_host=<hostaddress> "
                                     "vcenter_username=<username> vcenter_password=<password>")});
    if (!vcenterType && vcenterCount != 0)
        fail(ERR_50, {QStringLiteral("vCenter Options should be provided for type VMWARE")});
    entry.vcenterGiven = vcenterType && vcenterCount == 3;

    // Localhost may carry these credentials whatever its type; for other addresses the type has to
    // be one of these or still open.
    const bool vemraType = type.isEmpty() || isType(type, "linux") || isType(type, "windows") || isType(type, "unknown");
    if (!isType(entry.address, "localhost") && !vemraType
        && (!entry.vemraUser.isEmpty() || !entry.vemraPassword.isEmpty()))
        fail(ERR_50, {CGlobal::g_strings.getError(ERR_209)});
}

// Accepts the known words in any mix of case, so "Windows" passes; an empty text does not.
bool CAddNodesOption::isValidNodeType(const QString &type)
{
    const QString lowered = type.toLower();
    for (const char *word : kNodeTypes) {
        if (lowered == QLatin1String(word))
            return true;
    }
    return false;
}

// The text is stored as typed and not turned into a flag, so an absent key stays distinct from
// "false".
bool CAddNodesOption::isTrueOrFalse(const QString &text)
{
    const QString lowered = text.toLower();
    return lowered == QLatin1String("true") || lowered == QLatin1String("false");
}

}  // namespace TarvoBinary
