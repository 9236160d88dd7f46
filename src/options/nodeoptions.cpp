/*
 * Turns the node words of a command line into a "nodes" fragment: a list of node elements, each
 * with the components, baselines, action or schedule time that its command adds. The parsers take
 * words from the front of args as they recognise them, and what is left stays for the caller.
 * CNodesOption hands the words after a sub-option keyword to the component parser it owns and
 * attaches that parser's value to the node being built. Each parse stores its finished fragment in
 * m_value last, after the checks on the words have passed.
 */
#include "options/nodeoptions.h"

#include <QDateTime>

#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

// Names the list both where it is set up and where nodes are appended; the two calls must agree on
// it.
const QString kNodeKey = QStringLiteral("node");
const QString kQueuedUpdates = QStringLiteral("Vemra_queued_updates");

// Words that ask for an install set; they make no sense with the queued updates.
const char *const kInstallSetKeys[] = {"save_install_set", "install_set_name", "install_set_description",
                                       "update_existing_recoveryset", "clear_vemra_update_list"};

const char *const kInstallTypes[] = {"force", "rewrite", "downgrade"};

// MM is the month and mm the minute; hh without an am/pm mark is a 24-hour clock, so half past two
// in the afternoon is 14:30.
const QString kScheduleFormat = QStringLiteral("yyyy-MM-dd hh:mm");

// The text after the first "=" of a component pair word.
QString pairText(const QString &word)
{
    // Without "=" indexOf gives -1 and mid(0) returns the whole word. Only the first "=" counts:
    // name=a=b yields a=b.
    return word.mid(word.indexOf(QLatin1Char('=')) + 1);
}

}  // namespace

// Creates at most one sub-option parser. The other pointer stays null, as both do for type 0, and
// the destructor can delete a null pointer without a test.
CNodesOption::CNodesOption(int subOptionType)
    : m_subOptionType(subOptionType)
    , m_noNodes(false)
    , mp_componentsOption(subOptionType == 1 ? new CComponentsOption : nullptr)
    , mp_componentLogOption(subOptionType == 2 ? new CComponentsLogOption : nullptr)
{
    useTableRow(OptionId::Nodes);
}

CNodesOption::~CNodesOption()
{
    delete mp_componentsOption;
    delete mp_componentLogOption;
}

// Words that qualify a node must directly follow it: first the sub-option, then at most one deploy
// pair. With deploy, n1 baseline=Vemra_queued_updates n2 gives two nodes, of which only n1 carries
// baselines. The loop stops at the first word that is no value token and leaves it in args.
void CNodesOption::parse(QStringList &args, CSessionSettings &settings)
{
    m_noNodes = false;
    if (args.isEmpty() || CGlobal::isOptionToken(args.first())) {
        // No node word: not a failure here; the commands that need nodes decide.
        m_noNodes = true;
        m_value = createIntent(QStringLiteral("nodes"));
        return;
    }

    JSharedPtr nodes = createIntent(QStringLiteral("nodes"));
    nodes->setIntentList(kNodeKey, JIntentList(), false);
    CBaseOption *subOption = nullptr;
    if (m_subOptionType == 1)
        subOption = mp_componentsOption;
    else if (m_subOptionType == 2)
        subOption = mp_componentLogOption;

    while (!args.isEmpty() && CGlobal::isValueToken(args.first())) {
        JSharedPtr node = createNodeElement(args.takeFirst());
        if (subOption && !args.isEmpty() && subOption->matches(args.first())) {
            // The keyword is dropped first because the sub-option's parse expects its own first
            // argument at the front of args. CComponentsLogOption then empties args, which makes
            // this node the last one.
            args.removeFirst();
            subOption->parse(args, settings);
            const JSharedPtr components = subOption->value();
            if (components)
                node->setIntent(QStringLiteral("components"), components);
        }
        if (settings.command == QLatin1String("deploy") && !args.isEmpty() && args.first().contains(QLatin1Char('=')))
            readDeployPair(args, node);
        nodes->appendIntent(kNodeKey, node);
    }
    m_value = nodes;
}

// Takes exactly one word off args, whatever its key, so that the node loop does not meet the pair
// as a node word.
void CNodesOption::readDeployPair(QStringList &args, const JSharedPtr &node)
{
    const QString word = args.takeFirst();
    const QStringList pieces = splitPairWord(word);
    // The read of pieces.at(1) below depends on fail not returning.
    if (pieces.size() < 2)
        fail(ERR_50, {CSecretWords::forMessage(word)});
    const QString key = pieces.at(0).trimmed();
    const QString value = pieces.at(1).trimmed();
    if (key.compare(QLatin1String("baseline"), Qt::CaseInsensitive) != 0)
        return;  // other pairs are consumed without effect

    // Only the management processor's queued updates can be deployed this way; any
    // other value adds nothing.
    if (value.compare(kQueuedUpdates, Qt::CaseInsensitive) == 0) {
        JSharedPtr baselines = createIntent(QStringLiteral("baselines"));
        baselines->setBool(QStringLiteral("remove_existing_baselines"), true);
        baselines->setIntentList(QStringLiteral("baseline"), JIntentList(), false);
        JSharedPtr baseline = createIntent(QStringLiteral("baseline"));
        // Stored as typed: the comparison ignored case, so the spelling may differ from
        // kQueuedUpdates.
        baseline->setString(QStringLiteral("uri"), value);
        baselines->appendIntent(QStringLiteral("baseline"), baseline);
        node->setIntent(QStringLiteral("baselines"), baselines);
    }

    // The next word is only examined: a node word stays to be read as the next node,
    // an option word stays for the command.
    if (args.isEmpty())
        return;
    const QString next = args.first();
    // Runs for any baseline value, even one that added nothing above. The search is case-sensitive
    // and matches anywhere in the word, so save_install_set=true right after the pair ends in
    // ERR_246.
    for (const char *installSetKey : kInstallSetKeys) {
        if (next.contains(QLatin1String(installSetKey)))
            fail(ERR_246, {splitPairWord(next).value(0).trimmed(), QStringLiteral("baseline")});
    }
}

CNodesCancelpendingOption::CNodesCancelpendingOption()
    : CNodesOption(0)
    , m_cancel(false)
{
    // The base constructor has already asked for the Nodes row; this call follows it and names
    // this option's own row.
    useTableRow(OptionId::NodesCancelpending);
}

CNodesCancelpendingOption::~CNodesCancelpendingOption() = default;

// Gives every node of the list the same action, so the switch has to be found before the first
// node is built. Taking it out of args also joins the node words on both sides of it: n1, the
// switch, n2 yields two nodes, both with "cancel". Without the switch both get "active".
void CNodesCancelpendingOption::parse(QStringList &args, CSessionSettings &)
{
    if (args.isEmpty() || CGlobal::isOptionToken(args.first()))
        fail(ERR_12);

    // Only the first option word is looked at for the switch.
    for (int i = 0; i < args.size(); ++i) {
        if (!CGlobal::isOptionToken(args.at(i)))
            continue;
        if (isDashedWord(args.at(i), QStringLiteral("cancelpending"))) {
            m_cancel = true;
            args.removeAt(i);
        }
        break;
    }

    JSharedPtr nodes = createIntent(QStringLiteral("nodes"));
    nodes->setIntentList(kNodeKey, JIntentList(), false);
    const QString action = m_cancel ? QStringLiteral("cancel") : QStringLiteral("active");
    while (!args.isEmpty() && CGlobal::isValueToken(args.first())) {
        JSharedPtr node = createNodeElement(args.takeFirst());
        node->setString(QStringLiteral("action"), action);
        nodes->appendIntent(kNodeKey, node);
    }
    m_value = nodes;
}

CComponentsLogOption::CComponentsLogOption()
{
    useTableRow(OptionId::ComponentsLog);
}

CComponentsLogOption::~CComponentsLogOption() = default;

// Takes the rest of the command line, so no node word can follow: after the keyword, a b n2 gives
// three component names.
void CComponentsLogOption::parse(QStringList &args, CSessionSettings &)
{
    if (args.isEmpty() || CGlobal::isOptionToken(args.first()))
        fail(ERR_102);
    // Every remaining word is a component name, option words included.
    JSharedPtr components = createIntent(QStringLiteral("components"));
    // The names must be handed over before args is cleared, or the list would be stored empty.
    components->setStringList(QStringLiteral("component_name"), args);
    args.clear();
    m_value = components;
}

CComponentsOption::CComponentsOption()
{
    useTableRow(OptionId::Components);
}

CComponentsOption::~CComponentsOption() = default;

// Reads pairs of words, name=x followed by install_options=force|rewrite, into one component each.
// Any word with "=" is claimed by the loop and must start such a pair, otherwise ERR_87; the first
// word without "=" goes back to the node loop.
void CComponentsOption::parse(QStringList &args, CSessionSettings &)
{
    if (args.isEmpty() || CGlobal::isOptionToken(args.first()) || !args.first().contains(QLatin1Char('=')))
        fail(ERR_102);

    JSharedPtr components = createIntent(QStringLiteral("components"));
    components->setIntentList(QStringLiteral("component"), JIntentList(), false);
    bool anyPair = false;
    while (!args.isEmpty() && args.first().contains(QLatin1Char('='))) {
        const QString nameWord = args.takeFirst();
        // The isEmpty test has to stand before the args.first() calls, since a name word may be
        // the last word there is.
        if (!nameWord.startsWith(QLatin1String("name="), Qt::CaseInsensitive) || args.isEmpty()
            || !args.first().startsWith(QLatin1String("install_options"), Qt::CaseInsensitive)
            || !args.first().contains(QLatin1Char('=')))
            fail(ERR_87);
        const QString optionsWord = args.takeFirst();
        const QString installOptions = pairText(optionsWord);
        // The split serves the check only; the element keeps the text unsplit. Empty parts are
        // skipped, so install_options= with nothing after it passes and stores an empty string.
        for (const QString &type : installOptions.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            bool known = false;
            for (const char *installType : kInstallTypes)
                known = known || type.compare(QLatin1String(installType), Qt::CaseInsensitive) == 0;
            if (!known)
                fail(ERR_86, {type});
        }
        JSharedPtr component = createIntent(QStringLiteral("component"));
        component->setString(QStringLiteral("component_name"), pairText(nameWord));
        component->setString(QStringLiteral("install_options"), installOptions);
        components->appendIntent(QStringLiteral("component"), component);
        anyPair = true;
    }
    if (anyPair)
        components->setBool(QStringLiteral("use_these_components"), true);
    m_value = components;
}

CNodesInventoryOption::CNodesInventoryOption()
{
    useTableRow(OptionId::NodesInventory);
}

CNodesInventoryOption::~CNodesInventoryOption() = default;

void CNodesInventoryOption::parse(QStringList &args, CSessionSettings &settings)
{
    if (args.isEmpty() || CGlobal::isOptionToken(args.first()))
        fail(ERR_12);

    // The fragment is kept across parses but holds the nodes of the latest one; it is
    // only changed once the whole list has been read.
    JSharedPtr nodes = m_value ? m_value : createIntent(QStringLiteral("nodes"));
    JIntentList list;
    while (!args.isEmpty() && CGlobal::isValueToken(args.first())) {
        JSharedPtr node = createNodeElement(args.takeFirst());
        // Only stage reads a pair here; for other commands the word stays at the front of args and
        // meets the loop condition next.
        if (settings.command == QLatin1String("stage") && !args.isEmpty() && args.first().contains(QLatin1Char('=')))
            readSchedulePair(args, node);
        list.append(node);
    }
    nodes->setIntentList(kNodeKey, list, false);
    m_value = nodes;
}

// Joins the date from the pair and the following word with one blank, then checks the result as a
// whole. If the time is missing, the date alone does not fit the format and ends in ERR_90.
void CNodesInventoryOption::readSchedulePair(QStringList &args, const JSharedPtr &node)
{
    const QString word = args.takeFirst();
    const QStringList pieces = splitPairWord(word);
    if (pieces.size() < 2)
        fail(ERR_50, {CSecretWords::forMessage(word)});
    if (pieces.at(0).trimmed().compare(QLatin1String("schedule"), Qt::CaseInsensitive) != 0)
        return;  // other pairs are consumed without effect

    // The date and the time are two words; whatever follows the date is the time.
    QString when = pieces.at(1).trimmed();
    if (!args.isEmpty())
        when += QLatin1Char(' ') + args.takeFirst();
    const QDateTime at = QDateTime::fromString(when, kScheduleFormat);
    if (!at.isValid())
        fail(ERR_90, {when});
    // Both sides are local time. The parsed time has no seconds, so the current minute is already
    // too late: at 14:30:20 the word 14:30 means 14:30:00 and is refused.
    if (at <= QDateTime::currentDateTime())
        fail(ERR_91, {when});
    node->setString(QStringLiteral("schedule_date_time"), when);
}

}  // namespace TarvoBinary
