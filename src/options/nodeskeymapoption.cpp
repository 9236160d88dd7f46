/*
 * Reads node words and their key=value pairs into CNodeKeyMap entries and then has
 * buildNodesIntent turn the entries into the request fragment. Reading goes in three steps that
 * must keep their order: collect the pairs, give nodes without keys the shared ones, then rename
 * the key-file keys and ask for a missing pass-phrase. The entries stay in m_nodes, which owns
 * them and is not cleared between parse calls, so a later call builds its fragment from the
 * earlier nodes too.
 */
#include "options/nodeskeymapoption.h"

#include <QMap>

#include <memory>

#include "messages/textfill.h"
#include "options/xmlkey.h"
#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

struct CKeyRename {
    const char *from;
    const char *to;
};

// Alternative spellings of the command line, renamed as the words are read.
const CKeyRename kKeyAliases[] = {{"on_failed_dependency", "failed_dependency_handling"},
                                  {"no_management", "no_mgmt"},
                                  {"use_velm", "velm"},
                                  {"use_snmp", "snmp"},
                                  {"use_wmi", "wbem"}};

// Key-file keys, renamed once all words of a node are read.
const CKeyRename kKeyFileKeys[] = {{"passphrase", "sshkeyfile_passphrase"},
                                   {"privatekeyfile", "sshkeyfile_location"},
                                   {"use_sshkey", "use_sshkeyfile"}};

// The two keys that may be given bare, meaning "empty".
const char *const kBareKeys[] = {"install_set_name", "install_set_description"};

// Lower-cases first, so the aliases match in any case: Use_WMI becomes wbem.
QString canonicalKey(const QString &typed)
{
    const QString lowered = typed.toLower();
    for (const CKeyRename &alias : kKeyAliases) {
        if (lowered == QLatin1String(alias.from))
            return QString::fromLatin1(alias.to);
    }
    return lowered;
}

bool isBareKey(const QString &lowered)
{
    for (const char *key : kBareKeys) {
        if (lowered == QLatin1String(key))
            return true;
    }
    return false;
}

}  // namespace

CNodesKeyMapOption::CNodesKeyMapOption()
{
    useTableRow(OptionId::NodesKeyMap);
}

CNodesKeyMapOption::~CNodesKeyMapOption()
{
    qDeleteAll(m_nodes);
    m_nodes.clear();
}

void CNodesKeyMapOption::parse(QStringList &args, CSessionSettings &settings)
{
    if (args.isEmpty() || !CGlobal::isValueToken(args.first()))
        fail(ERR_12);
    parseNodeKeyMaps(args);

    // Every entry has a pair now, so the notice is always asked for; skipping the
    // prerequisites needs one node that says so.
    bool done = false;
    // Scans until one pair says skip_prereqs=true. Stopping there matters, because the next pair
    // would set skipPrereqs back to false.
    for (const CNodeKeyMap *entry : qAsConst(m_nodes)) {
        for (auto it = entry->keys.constBegin(); it != entry->keys.constEnd() && !done; ++it) {
            settings.showPrerequisiteNotice = true;
            const bool skip = it.key().compare(QLatin1String("skip_prereqs"), Qt::CaseInsensitive) == 0
                              && it.value().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            settings.skipPrereqs = skip;
            done = skip;
        }
        if (done)
            break;
    }
    m_value = buildNodesIntent();
}

// Example: n1 a=1 n2 a=2 n3 leaves n3 without keys, so it takes a=2, the value given last. Such
// nodes are appended after those with keys of their own.
void CNodesKeyMapOption::parseNodeKeyMaps(QStringList &args)
{
    QStringList keyless;
    QMap<QString, QString> shared;
    while (!args.isEmpty() && CGlobal::isValueToken(args.first())) {
        // The unique_ptr frees the entry if a check below throws, and also when the entry turns
        // out to have no keys; release passes it to m_nodes otherwise.
        std::unique_ptr<CNodeKeyMap> entry(new CNodeKeyMap);
        // Keys before any node word are meant for every node.
        entry->name = args.first().contains(QLatin1Char('=')) ? QStringLiteral("all") : args.takeFirst();
        while (!args.isEmpty() && args.first().contains(QLatin1Char('='))) {
            const QString word = args.takeFirst();
            const QStringList pieces = splitPairWord(word);
            if (pieces.size() == 2) {
                CXmlKey::requireElementName(pieces.at(0), word);
                const QString key = canonicalKey(pieces.at(0));
                entry->keys.insert(key, pieces.at(1));
                shared.insert(key, pieces.at(1));
            } else if (pieces.size() == 1 && isBareKey(pieces.at(0).toLower())) {
                const QString key = pieces.at(0).toLower();
                auto found = entry->keys.find(key);
                // A bare key empties the value given before it instead of adding a second pair.
                // install_set_name=a followed by install_set_name thus leaves one empty entry,
                // where two would trip the once-per-node check of the builder.
                if (found != entry->keys.end())
                    found.value().clear();
                else
                    entry->keys.insert(key, QString());
                shared.insert(key, QString());
            } else {
                fail(ERR_50, {CSecretWords::forMessage(word)});
            }
        }
        if (entry->keys.isEmpty())
            keyless.append(entry->name);
        else
            m_nodes.append(entry.release());
    }

    // Node words without keys of their own take every key of this occurrence.
    for (const QString &name : qAsConst(keyless)) {
        auto *entry = new CNodeKeyMap;
        entry->name = name;
        for (auto it = shared.constBegin(); it != shared.constEnd(); ++it)
            entry->keys.insert(it.key(), it.value());
        m_nodes.append(entry);
    }
    for (CNodeKeyMap *entry : qAsConst(m_nodes)) {
        // Reached when no word of the call carried a key, so there was nothing to share.
        if (entry->keys.isEmpty())
            fail(ERR_15, {entry->name});
        applyKeyFileKeys(*entry);
    }
}

// Can run again on entries from an earlier parse: the old names are gone by then, and a stored
// pass-phrase prevents a second prompt.
void CNodesKeyMapOption::applyKeyFileKeys(CNodeKeyMap &entry)
{
    for (const CKeyRename &rename : kKeyFileKeys) {
        const QString from = QString::fromLatin1(rename.from);
        if (!entry.keys.contains(from))
            continue;
        const QString to = QString::fromLatin1(rename.to);
        const QString value = entry.keys.value(from);  // the one given last
        entry.keys.remove(from);
        // Drops all values under the new name as well, so one remains: sshkeyfile_location=a with
        // privatekeyfile=b ends as b, whichever came first.
        entry.keys.remove(to);
        entry.keys.insert(to, value);
    }

    const QString location = QStringLiteral("sshkeyfile_location");
    const QString passphrase = QStringLiteral("sshkeyfile_passphrase");
    // Looks for the new names, so the renaming has to be done by now. A pass-phrase that was
    // given, even an empty one, suppresses the prompt.
    if (!entry.keys.contains(location) || entry.keys.contains(passphrase))
        return;
    const QString path = entry.keys.value(location);
    if (CGlobal::checkSshKeyFile(path)) {
        // Prompts once per entry, naming node and file, so two nodes with the same key file are
        // asked about separately.
        const QString prompt = fillPlaceholders(CGlobal::g_strings.getInfo(INFO_138), {entry.name, path});
        entry.keys.insert(passphrase, CGlobal::promptPassword(prompt));
    }
}

}  // namespace TarvoBinary
