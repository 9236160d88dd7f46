// The input file: its two key maps, the key lookup, comma lists, the component
// configuration keys and small files read into words and records.

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include "builtparser.h"
#include "legacy/legacycommandoptions.h"
#include "legacy/legacyoptions.h"

using namespace TarvoBinary;

namespace {

// Flattens each record to name|value|component|data, so a whole list compares in one EXPECT_EQ. A
// top-level key leaves the last two parts empty, as in "certlist|a||"; a parameter from a
// component section leaves the value empty instead, as in "A||c.rpm|1". The parts are not escaped,
// so a bar inside a field would blur the boundaries.
QStringList recordTexts(const CLegacyRecordList &records)
{
    QStringList texts;
    for (const CLegacyOptionRecord &record : records)
        texts.append(record.name + QLatin1Char('|') + record.value + QLatin1Char('|') + record.component
                     + QLatin1Char('|') + record.data);
    return texts;
}

// Copies of what one read left in the parser and the executor, both of which are locals of
// readText and gone by the time a test compares.
struct CReadResult
{
    int result = 0;
    QStringList words;
    QStringList records;
    bool networkLocation = false;
};

// Reads text from memory through parseInputFile, with no file object and deletion switched off.
// Parser and executor are new on each call, so words, records and an earlier usesshkey line cannot
// leak from one table row into the next.
CReadResult readText(const QString &text)
{
    CLegacyOptions parser;
    CLegacyCommandOptions executor;
    // QTextStream keeps a pointer to the string and wants it non-const, so the text is copied into
    // a local that outlives the stream.
    QString content = text;
    QTextStream stream(&content, QIODevice::ReadOnly);
    bool deleteAfterRead = false;
    CReadResult read;
    read.result = parser.parseInputFile(nullptr, &stream, &deleteAfterRead, &executor);
    read.words = parser.m_collectedArguments;
    read.records = recordTexts(executor.m_componentConfigOptions);
    read.networkLocation = executor.m_networkLocation;
    return read;
}

// Adds the two key maps to a CBuiltParser, so lookups can be tested without reading a file. Tests
// that go through parseInputFile use a plain CLegacyOptions and do not build the maps themselves.
struct CInputFileParser : CBuiltParser
{
    CInputFileParser() { buildInputFileKeyMaps(); }
};

} // namespace

// Checks the key tables as a whole. The exact counts catch a key entered twice in one map as well
// as a lost one: a QMap overwrites on a second insert, so the size would come out one short.
// Anyone who adds or removes a key has to change these numbers, here and at the end of the test.
TEST(LegacyInputFileKeys, MapsHoldTheirKeysOnceAndEveryWordIsAnOption)
{
    CInputFileParser parser;
    EXPECT_EQ(parser.m_inputFileFlagKeys.size(), 59);
    EXPECT_EQ(parser.m_inputFileValueKeys.size(), 48);
    for (const QMap<QString, QString> *keys : {&parser.m_inputFileFlagKeys, &parser.m_inputFileValueKeys}) {
        // Tells which map is being walked, so that the overlap check below looks in the other one.
        const bool flags = keys == &parser.m_inputFileFlagKeys;
        for (auto it = keys->constBegin(); it != keys->constEnd(); ++it) {
            const std::string key = it.key().toStdString();
            // QMap compares its keys by case, while the lookup must find "dryrun" for "Dryrun";
            // that needs one agreed case for the stored keys.
            EXPECT_EQ(it.key(), it.key().toLower()) << key;
            // The value decides which map is searched, so a key present in both could turn into a
            // different option depending on what was typed after it.
            EXPECT_FALSE((flags ? parser.m_inputFileValueKeys : parser.m_inputFileFlagKeys).contains(it.key())) << key;
            // An ASSERT, because the next step cuts off the first character; without the slash
            // that would eat a letter of the option name.
            ASSERT_TRUE(it.value().startsWith(QLatin1Char('/'))) << key;
            // The walk lower-cases a word and resolves its alias; "use_sshkey" is its own.
            QString option = it.value().mid(1).toLower();
            // Rewrites option in place, so the checks below see the resolved name.
            parser.resolveAlias(option);
            const bool known = parser.m_flagOptions.contains(option) || parser.m_valueOptions.contains(option)
                               || parser.m_optionIds.contains(option) || option == QLatin1String("use_sshkey");
            EXPECT_TRUE(known) << key << " -> " << it.value().toStdString();
        }
    }
    // Building a second time must be harmless. The value map is emptied and has to come back with
    // its 48 entries, while the flag map is left full and has to equal the copy taken here.
    const QMap<QString, QString> flagKeys = parser.m_inputFileFlagKeys;
    parser.m_inputFileValueKeys.clear();
    parser.buildInputFileKeyMaps();
    EXPECT_EQ(parser.m_inputFileFlagKeys, flagKeys);
    EXPECT_EQ(parser.m_inputFileValueKeys.size(), 48);
}

// A value of yes or no, in any case, selects the flag map; another value, the empty one included,
// selects the value map. Several keys may lead to one option, as rebootrequired and rebootalways
// both give /reboot_always.
TEST(LegacyInputFileKeys, LookupChoosesTheMapByTheValue)
{
    CInputFileParser parser;
    const struct
    {
        const char *key;
        const char *value;
        const char *option;
        // The lookup takes the value by reference and may replace it: "NO" for saveinstallset
        // comes back as "No_Default", while "Yes" and the values of the other rows keep their
        // spelling.
        const char *valueAfter;
    } rows[] = {
        {"Dryrun", "yes", "/dryrun", "yes"},
        {"REBOOTREQUIRED", "Yes", "/reboot_always", "Yes"},
        {"RebootAlways", "yES", "/reboot_always", "yES"},
        {"saveinstallset", "NO", "/save_install_set", "No_Default"},
        {"saveinstallset", "Yes", "/save_install_set", "Yes"},
        {"inventoryreport", "Yes", "/inventory_report", "Yes"},
        {"inventory_report", "No", "/inventory_report", "No"},
        {"cleanupallonexit", "Yes", "/cleanupall_onexit", "Yes"},
        {"cleanuponexit", "Yes", "/cleanup_onexit", "Yes"},
        {"exclude_plax_fw", "Yes", "/exclude_npar_fw", "Yes"},
        {"UID", "admin", "/username", "admin"},
        {"host", "", "/target", ""},
    };
    for (const auto &row : rows) {
        QString value = QLatin1String(row.value);
        EXPECT_EQ(parser.optionForInputFileKey(QLatin1String(row.key), value), QLatin1String(row.option)) << row.key;
        EXPECT_EQ(value, QLatin1String(row.valueAfter)) << row.key;
    }
}

// There is no fallback to the other map. "host = Yes" searches the flag map, where host is
// missing, so even a machine called Yes ends the run; "dryrun = true" fails the other way round in
// the value map. A privatekeyfile line has no entry at all, since it has a meaning just inside a
// [Targets] block.
TEST(LegacyInputFileKeys, AKeyTheChosenMapLacksEndsTheRun)
{
    const struct
    {
        const char *key;
        const char *value;
    } rows[] = {
        {"host", "Yes"},          {"uid", "No"},       {"dryrun", "true"},         {"exclude_plax_fw", "true"},
        {"exclude_plax_fw", ""}, {"target", "h1"},     {"privatekeyfile", "/k"},   {"pwd: secret", ""},
    };
    for (const auto &row : rows) {
        CInputFileParser parser;
        QString value = QLatin1String(row.value);
        // EXPECT_EXIT runs the statement in a child process, so the exit does not take the test
        // program with it. The empty pattern accepts whatever is printed; the key's form in the
        // message has its own test, AnUnknownKeyIsNamedShortAndPrintable.
        EXPECT_EXIT(parser.optionForInputFileKey(QLatin1String(row.key), value), testing::ExitedWithCode(255), "")
            << row.key << " = " << row.value;
    }
}

// The key is cut at the first blank or colon, so for "pwd:secret" the message shows PWD and not
// what follows. What is left is upper-cased, control characters become "?", and more than 64
// characters are shortened with "...". The cut comes before the length check: 64 letters followed
// by " secret" get no dots, 67 letters before the blank do.
TEST(LegacyInputFileKeys, AnUnknownKeyIsNamedShortAndPrintable)
{
    // Sits exactly on the limit. 64 letters pass whole and a 65th brings the dots. In the
    // surrogate pair row, 63 letters and one emoji make 64 characters although they fill 65
    // QChars, so the emoji stays and the x behind it is dropped.
    const QString sixtyFour = QString(64, QLatin1Char('k'));
    const struct
    {
        const char *name;
        QString key;
        QString shown;
    } rows[] = {
        {"plain", QStringLiteral("dryrun"), QStringLiteral("DRYRUN")},
        {"up to a blank", QStringLiteral("pwd secret"), QStringLiteral("PWD")},
        {"up to a colon", QStringLiteral("pwd:secret"), QStringLiteral("PWD")},
        {"control characters", QStringLiteral("\x1b[31mkey\x07\x7f"), QStringLiteral("?[31MKEY??")},
        {"a zero and a C1 control", QStringLiteral("a") + QChar(0) + QLatin1Char('b') + QChar(0x9b), QStringLiteral("A?B?")},
        {"exactly 64", sixtyFour, sixtyFour.toUpper()},
        {"65", sixtyFour + QLatin1Char('x'), sixtyFour.toUpper() + QStringLiteral("...")},
        {"long, then a blank", sixtyFour + QStringLiteral("xyz secret"), sixtyFour.toUpper() + QStringLiteral("...")},
        {"64 before a blank", sixtyFour + QStringLiteral(" secret"), sixtyFour.toUpper()},
        // A character beyond the first plane counts once and is never split.
        {"a pair counts once", QString(63, QLatin1Char('k')) + QStringLiteral("\U0001F600x"),
         QString(63, QLatin1Char('K')) + QStringLiteral("\U0001F600...")},
        {"a lone surrogate", QString(QChar(0xD800)) + QLatin1Char('k'), QStringLiteral("?K")},
        {"empty", QString(), QString()},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CLegacyOptions::keyForMessage(row.key), row.shown) << row.name;
}

// Goes from an option name without its slash back to an input file key in capitals. Where several
// keys share the option, the sorted order of the map decides: REBOOTALWAYS comes before
// REBOOTREQUIRED, and INVENTORY_REPORT before INVENTORYREPORT because the underscore sorts ahead
// of a lower-case r. An option that no key leads to, such as help, gives an empty string.
TEST(LegacyInputFileKeys, BackwardLookupGivesTheFirstKeyInKeyOrder)
{
    CInputFileParser parser;
    const struct
    {
        const char *option;
        const char *key;
    } rows[] = {
        {"verbose", "VERBOSE"},          {"ebrin_username", "EBRINUID"},         {"ebrin_password", "EBRINPASSWORD"},
        {"inventory_report", "INVENTORY_REPORT"}, {"reboot_always", "REBOOTALWAYS"}, {"target", "HOST"},
        {"password", "PWD"},             {"exclude_npar_fw", "EXCLUDE_PLAX_FW"}, {"help", ""},
        // The table's word holds capitals; the walk's name does not.
        {"manually_manage_vemra_repository", "MANUALLYMANAGEVEMRAREPOSITORY"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(parser.inputFileKeyForOption(QLatin1String(row.option)), QLatin1String(row.key)) << row.option;
}

// Returns true when it has added the words itself and false when the reader must handle the pair.
// Blanks are removed, even inside an item, and empty items are dropped; "a," leaves a single item
// and is not treated as a list. Passwords, messages and descriptions may contain commas of their
// own, so those keys are refused whatever their value. Each item of a flag list keeps its Yes or
// No as a word, unlike a single flag line.
TEST(LegacyInputFileKeys, CommaListsBecomeOneOptionPerItem)
{
    const struct
    {
        const char *name;
        const char *key;
        const char *value;
        QStringList words; // empty: the pair is left to the reader
    } rows[] = {
        {"components", "componentslist", "a.rpm, b.rpm", {"/component", "a.rpm", "/component", "b.rpm"}},
        {"hosts", "host", "hostA,hostB", {"/target", "hostA", "/target", "hostB"}},
        {"empty item dropped", "bundleslist", "a,,b", {"/bundle", "a", "/bundle", "b"}},
        {"blanks removed", "componentslist", " a, b , c", {"/component", "a", "/component", "b", "/component", "c"}},
        {"blank inside an item", "componentslist", "x y,z", {"/component", "xy", "/component", "z"}},
        {"error codes", "IgnoreErrors", "ALL,BADPASSWORD", {"/continue_on_error", "ALL", "/continue_on_error", "BADPASSWORD"}},
        {"flag values kept", "dryrun", "Yes,No", {"/dryrun", "Yes", "/dryrun", "No"}},
        {"No_Default", "saveinstallset", "No,Yes", {"/save_install_set", "No_Default", "/save_install_set", "Yes"}},
        {"one item", "componentslist", "a,", {}},
        {"no comma", "componentslist", "a b", {}},
        {"reboot list", "rebootlist", "a,b", {}},
        {"device list", "DeviceList", "plax1,plax2", {}},
        {"password", "pwd", "ab,cd", {}},
        {"su password", "SUPASSWORD", "ab,cd", {}},
        {"switch enable", "switchb_enable", "a,b", {}},
        {"encryption key", "encryption_key", "a,b", {}},
        {"reboot message", "rebootmessage", "Going down, now", {}},
        {"install set description", "installsetdescription", "a,b", {}},
    };
    for (const auto &row : rows) {
        // A new parser for each row, because m_collectedArguments grows with every list that is
        // split.
        CInputFileParser parser;
        EXPECT_EQ(parser.expandCommaList(QLatin1String(row.key), QLatin1String(row.value)), !row.words.isEmpty())
            << row.name;
        // On a false return the list must still be empty, or the reader would add the same pair a
        // second time.
        EXPECT_EQ(parser.m_collectedArguments, row.words) << row.name;
    }
}

// A key that belongs to component configuration is filed as a record with its name in lower case
// and its value unchanged, so "TRUSTMODE" with "TrustByCert" gives "trustmode|TrustByCert||". One
// executor serves the whole table, which makes the final comparison check the order of the records
// too.
TEST(LegacyComponentKeys, EachKeyFilesItsRecordWithTheValueAsTyped)
{
    const struct
    {
        const char *key;
        const char *value;
    } rows[] = {
        // yes/no, in any case
        {"ip-restricted-logins", "YES"}, {"local-access-enabled", "no"}, {"anonymous-access", "Yes"},
        {"IP-Binding", "yes"}, {"tovakstartwebagent", "No"}, {"tovakstartstorageagent", "NO"},
        {"tovakstartnicagent", "yes"}, {"tovaknotaintedkernel", "no"}, {"force-overwrite", "Yes"},
        // free, the empty value included
        {"tovaklocalhostrwcommstr", "rw"}, {"tovaklocalhostrocommstr", "ro"}, {"tovakmgmtstationrwipordns", "10.0.0.1"},
        {"tovakmgmtstationrwcommstr", "c"}, {"tovakmgmtstationroipordns", "h"}, {"tovakmgmtstationrocommstr", "c"},
        {"tovakdeftrapcommstr", "t"}, {"tovaktrapdestinationcommstr", "t"}, {"tovaktrapdestinationipordns", "h"},
        {"TovakSysContact", "Ann Example"}, {"tovaksyslocation", "Room 1"}, {"orvaneplovanserver", "srv"},
        {"orvaneplovanloginid", "id"}, {"orvaneplovanloginpasswd", "a=b,c"}, {"admin-group", "g"},
        {"user-group", "g"}, {"operator-group", "g"}, {"ip-binding-list", "a;b"}, {"ip-restricted-exclude", "x"},
        {"ip-restricted-include", "y"}, {"certlist", ""}, {"xenamelist", "n"},
        // fixed values: trustmode alone compares its value exactly
        {"Local-Access-Type", "anonymous"}, {"local-access-type", "Administrator"}, {"TRUSTMODE", "TrustByCert"},
        {"trustmode", "TrustByAll"}, {"orvaneqla2x00force", "y"}, {"orvaneqla2x00fo", "securepath"},
    };
    CLegacyOptions parser;
    CLegacyCommandOptions executor;
    QStringList expected;
    // Counts distinct keys. The table has 37 rows, but local-access-type and trustmode appear
    // twice each, which leaves 35.
    QSet<QString> keys;
    for (const auto &row : rows) {
        const QString key = QLatin1String(row.key);
        EXPECT_TRUE(parser.handleComponentConfigKey(key, QLatin1String(row.value), &executor)) << row.key;
        expected.append(key.toLower() + QLatin1Char('|') + QLatin1String(row.value) + QStringLiteral("||"));
        keys.insert(key.toLower());
    }
    EXPECT_EQ(keys.size(), 35);
    EXPECT_EQ(recordTexts(executor.m_componentConfigOptions), expected);

    // Keys of other kinds, a near miss such as "ip-bindinglist" and the empty key must return
    // false and file nothing, so that the caller can go on to treat them as ordinary keys.
    CLegacyCommandOptions other;
    for (const char *key : {"host", "pwd", "ip-bindinglist", ""})
        EXPECT_FALSE(parser.handleComponentConfigKey(QLatin1String(key), QStringLiteral("x"), &other)) << key;
    EXPECT_TRUE(other.m_componentConfigOptions.isEmpty());
}

// The key is known here but its value is not accepted. Exit code -2 reaches the parent as 254,
// because a status keeps its low eight bits; an unknown key gives 255. Near misses matter:
// "trustbycert" fails on case alone, "Admin" is no short form of Administrator, and
// orvaneqla2x00force takes "y" but not "yes".
TEST(LegacyComponentKeys, AValueTheKeyDoesNotAllowEndsTheRunWithMinusTwo)
{
    const struct
    {
        const char *key;
        const char *value;
    } rows[] = {
        {"ip-binding", "maybe"},     {"force-overwrite", ""},        {"trustmode", "trustbycert"},
        {"local-access-type", "Admin"}, {"orvaneqla2x00force", "yes"}, {"orvaneqla2x00fo", "Failover"},
    };
    for (const auto &row : rows) {
        CLegacyOptions parser;
        CLegacyCommandOptions executor;
        EXPECT_EXIT(parser.handleComponentConfigKey(QLatin1String(row.key), QLatin1String(row.value), &executor),
                    testing::ExitedWithCode(254), "")
            << row.key << " = " << row.value;
    }
}

// Runs whole texts through the reader and compares both outputs. Words are kept as separate list
// entries, option first and then its value; a flag set to Yes gives its option word alone, and
// "dryrun = no" gives nothing.
TEST(LegacyInputFileReader, FilesBecomeWordsAndRecords)
{
    const struct
    {
        const char *name;
        // The split is at the first equals sign, so "pwd = p=q" keeps "p=q". A "#" starts a
        // comment at the beginning of a line but is plain text after a value, as in "uid = a#b".
        const char *text;
        // Lines of a [Targets] block are held back until [End], then written out once per host:
        // two hosts with one uid give /username twice, and a host may follow the lines that belong
        // to it. Without a host the block's lines are dropped. Commas in a block's host are not
        // split, though they are at the top level. A usesshkey line ahead of the block, even with
        // No, puts /use_sshkey before the key file word.
        QStringList words;
        // In a component section the text under [<A>] becomes the data of a record named A, its
        // lines joined by line feeds with inner blank lines kept. Lines ahead of the first
        // parameter, or under a nameless one, go to the next named parameter. Anything that looks
        // like a key or a [Targets] header in there is data and adds no words.
        QStringList records;
    } rows[] = {
        {"comments, blank lines and tabs", "# note\n// note\n\t\t\n  \n", {}, {}},
        {"tabs and key case", "\tUID\t=\tadmin\t\n", {"/username", "admin"}, {}},
        {"yes and no",
         "dryrun = YES\ndryrun = no\nskiptarget = No\nskiptarget = Yes\nsaveinstallset = No\n",
         {"/dryrun", "/override_existing_connection", "/save_install_set", "No_Default"},
         {}},
        {"value after the first equals sign", "rebootmessage = Going down=now\npwd = p=q\n",
         {"/reboot_message", "Going down=now", "/password", "p=q"},
         {}},
        {"secrets and texts pass whole", "pwd = ab,cd\nrebootmessage = Going down, now\n",
         {"/password", "ab,cd", "/reboot_message", "Going down, now"},
         {}},
        {"a key alone and quotes kept", "host\nsourcepath = \"/opt/a b\"\n",
         {"/target", "", "/use_location", "\"/opt/a b\""},
         {}},
        {"a hash after a value", "uid = a#b\n", {"/username", "a#b"}, {}},
        {"top-level list", "host = hostA, hostB\n", {"/target", "hostA", "/target", "hostB"}, {}},
        {"exclude_plax_fw", "exclude_plax_fw = Yes\nexclude_plax_fw = No\n", {"/exclude_npar_fw"}, {}},
        {"block with two hosts",
         "[Targets]\nhost = A\nhost = B\nuid = admin\ntargettype = Linux\n[End]\n",
         {"/target", "A", "/username", "admin", "/targettype", "Linux", "/target", "B", "/username", "admin",
          "/targettype", "Linux"},
         {}},
        {"host after other lines",
         "[TARGETS]\n# note\nuid = admin\ntargettype = Linux\nhost = A\n[end]\n",
         {"/target", "A", "/username", "admin", "/targettype", "Linux"},
         {}},
        {"localhost written one way, a list left whole", "[Targets]\nhost = LocalHost\nhost = a,b\n[End]\n",
         {"/target", "localhost", "/target", "a,b"},
         {}},
        {"block without a host", "[Targets]\nuid = admin\n[End]\ndryrun = Yes\n", {"/dryrun"}, {}},
        {"key file after a top-level usesshkey",
         "usesshkey = No\n[Targets]\nhost = A\nprivatekeyfile = /etc/keys/node\npassphrase = a=b\n[End]\n",
         {"/target", "A", "/use_sshkey", "privatekeyfile=/etc/keys/node", "passphrase=a=b"},
         {}},
        {"key file without usesshkey", "[Targets]\nhost = A\nPrivateKeyFile = /etc/keys/node\n[End]\n",
         {"/target", "A", "PrivateKeyFile=/etc/keys/node"},
         {}},
        {"skiptarget and usesshkey inside a block",
         "[Targets]\nhost = A\nskiptarget = Yes\nusesshkey = Yes\n[End]\nskiptarget = Yes\n",
         {"/target", "A", "/override_existing_connection", "/use_sshkey"},
         {}},
        {"component key at the top level", "certlist =\nTrustMode = TrustByName\n", {}, {"certlist|||", "trustmode|TrustByName||"}},
        {"section with empty lines",
         "[COMPONENT_CONFIG=c.rpm]\n[<A>]\n1\n\n2\n[<B>]\nx\n[END_COMPONENT_CONFIG]\n",
         {},
         {"A||c.rpm|1\n\n2", "B||c.rpm|x"}},
        {"a note before the first parameter", "[component_config = c.rpm]\nnote\n[<A>]\n\t1\n[end_component_config]\n",
         {},
         {"A||c.rpm|note\n1"}},
        {"a blank before the bracket", "[COMPONENT_CONFIG=c.rpm ]\n[<A>]\nv\n[END_COMPONENT_CONFIG]\n", {}, {"A||c.rpm |v"}},
        {"a parameter without a name carries its lines on",
         "[COMPONENT_CONFIG=c.rpm]\n[<A>]\n1\n[<  >]\n# kept\n[<B>]\n2\n[END_COMPONENT_CONFIG]\n",
         {},
         {"A||c.rpm|1", "B||c.rpm|# kept\n2"}},
        {"a section without parameters", "[COMPONENT_CONFIG=c.rpm]\nx\n[END_COMPONENT_CONFIG]\n", {}, {}},
        {"a component in two sections",
         "[COMPONENT_CONFIG=c.rpm]\n[<A>]\n1\n[END_COMPONENT_CONFIG]\n[COMPONENT_CONFIG=c.rpm]\n[<A>]\n2\n"
         "[END_COMPONENT_CONFIG]\n",
         {},
         {"A||c.rpm|1", "A||c.rpm|2"}},
        {"sections and keys mixed",
         "certlist = a\n[COMPONENT_CONFIG=c.rpm]\n[<P>]\nuid = x\n[Targets]\n[END_COMPONENT_CONFIG]\ndryrun = Yes\n"
         "ip-binding = NO\n",
         {"/dryrun"},
         {"certlist|a||", "P||c.rpm|uid = x\n[Targets]", "ip-binding|NO||"}},
    };
    for (const auto &row : rows) {
        const CReadResult read = readText(QString::fromUtf8(row.text));
        EXPECT_EQ(read.result, 0) << row.name;
        EXPECT_EQ(read.words, row.words) << row.name;
        EXPECT_EQ(read.records, row.records) << row.name;
        // None of these texts names a share, and the quoted local path "/opt/a b" must not be
        // taken for one.
        EXPECT_FALSE(read.networkLocation) << row.name;
    }
}

// A source path starting with two backslashes, bare or inside quotes, sets the network flag. The
// literals double each backslash, so the parser sees \\srv\share.
TEST(LegacyInputFileReader, AShareSourcePathIsMarkedAndStillPassedOn)
{
    for (const char *text : {"sourcepath = \\\\srv\\share\n", "sourcepath = \"\\\\srv\\share\"\n"}) {
        const CReadResult read = readText(QString::fromUtf8(text));
        EXPECT_EQ(read.result, 0) << text;
        EXPECT_TRUE(read.networkLocation) << text;
        // Must stop the test on failure, since the next line reads the first element.
        ASSERT_EQ(read.words.size(), 2) << text;
        EXPECT_EQ(read.words.at(0), QStringLiteral("/use_location"));
    }
}

// Faults in the section structure return -1 to the caller instead of ending the process. Work
// finished before the bad section is kept, but the section adds nothing: an unclosed [Targets]
// block with a host and a uid leaves no words, and an unclosed component section files no record
// for A. A component section with no lines at all is refused, whereas one with text but no
// parameter reads successfully and files nothing.
TEST(LegacyInputFileReader, MalformedOrRefusedSectionsReturnMinusOne)
{
    const struct
    {
        const char *name;
        const char *text;
        QStringList words; // what came before the section stays
        QStringList records;
    } rows[] = {
        {"group", "dryrun = Yes\n[group]\nhost = A\n[End]\n", {"/dryrun"}, {}},
        {"group in capitals", "[GROUP]\n", {}, {}},
        {"block without an end", "[Targets]\nhost = A\nuid = admin\n", {}, {}},
        {"empty section", "[COMPONENT_CONFIG=c.rpm]\n[END_COMPONENT_CONFIG]\n", {}, {}},
        {"section without an end", "certlist = a\n[COMPONENT_CONFIG=c.rpm]\n[<A>]\n1\n", {}, {"certlist|a||"}},
        {"header alone at the end", "[COMPONENT_CONFIG=c.rpm]\n", {}, {}},
        {"header without a name", "[COMPONENT_CONFIG]\n[<A>]\n1\n[END_COMPONENT_CONFIG]\n", {}, {}},
        {"header with an empty name", "[COMPONENT_CONFIG=]\n[<A>]\n1\n[END_COMPONENT_CONFIG]\n", {}, {}},
        {"header with a blank name", "[COMPONENT_CONFIG= ]\n[<A>]\n1\n[END_COMPONENT_CONFIG]\n", {}, {}},
    };
    for (const auto &row : rows) {
        const CReadResult read = readText(QString::fromUtf8(row.text));
        EXPECT_EQ(read.result, -1) << row.name;
        EXPECT_EQ(read.words, row.words) << row.name;
        EXPECT_EQ(read.records, row.records) << row.name;
    }
}

// These lines end the process from inside the reader, where the structural faults above return -1.
// Mixing a password with usesshkey or a passphrase in one block gives 254, even when usesshkey
// stood at the top level before it. Lines whose key cannot be used where they stand give 255.
TEST(LegacyInputFileReader, LinesThatEndTheRunInsideTheReader)
{
    const struct
    {
        const char *name;
        const char *text;
        int status;
    } rows[] = {
        {"key file and password in one block", "[Targets]\nhost = A\nusesshkey = Yes\npwd = x\n[End]\n", 254},
        {"password and key file after usesshkey", "usesshkey = Yes\n[Targets]\npwd = x\npassphrase = p\n[End]\n", 254},
        {"key file at the top level", "privatekeyfile = /etc/keys/node\n", 255},
        {"a header inside a block", "[Targets]\nhost = A\n[COMPONENT_CONFIG=c.rpm]\n[End]\n", 255},
        {"a line without an equals sign", "pwd: Secret\n", 255},
        {"a flag key with another value", "dryrun = true\n", 255},
        {"a closing line at the top level", "[End]\n", 255},
    };
    for (const auto &row : rows)
        EXPECT_EXIT(readText(QString::fromUtf8(row.text)), testing::ExitedWithCode(row.status), "") << row.name;
}

// Deletion needs both the caller's request and a result of 0, so a malformed file stays on disk
// for the user to correct even when removal was asked for.
TEST(LegacyInputFileReader, TheFileIsDeletedOnlyAfterASuccessfulRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *name;
        const char *text;
        bool remove;
        int result;
        bool remains;
    } rows[] = {
        {"read, removed", "dryrun = Yes\n", true, 0, false},
        {"read, kept", "dryrun = Yes\n", false, 0, true},
        {"malformed, kept", "[Targets]\n", true, -1, true},
    };
    for (const auto &row : rows) {
        // The row name doubles as the file name, so it has to be unique in the table and valid on
        // disk.
        QFile file(dir.filePath(QLatin1String(row.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.text);
        // Closing flushes the text to disk before the file is opened again for reading.
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream stream(&file);
        CLegacyOptions parser;
        CLegacyCommandOptions executor;
        // The parser takes a pointer to a non-const bool, and the table is const, hence the copy.
        bool remove = row.remove;
        EXPECT_EQ(parser.parseInputFile(&file, &stream, &remove, &executor), row.result) << row.name;
        // A file that was kept may still be open here; closing it lets QTemporaryDir clean up on
        // platforms that refuse to delete open files.
        file.close();
        EXPECT_EQ(QFile::exists(file.fileName()), row.remains) << row.name;
    }
    // A file that cannot be removed leaves a warning; the read still counts.
    QFile missing(dir.filePath(QStringLiteral("gone")));
    // The stream reads from this string and not from the missing file, so parsing succeeds and the
    // removal is the one step that fails.
    QString text = QStringLiteral("dryrun = Yes\n");
    QTextStream stream(&text, QIODevice::ReadOnly);
    CLegacyOptions parser;
    CLegacyCommandOptions executor;
    bool remove = true;
    EXPECT_EQ(parser.parseInputFile(&missing, &stream, &remove, &executor), 0);
    EXPECT_EQ(parser.m_collectedArguments, QStringList{QStringLiteral("/dryrun")});
}
