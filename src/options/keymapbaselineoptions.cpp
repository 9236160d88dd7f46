/*
 * Reads baseline locations, each followed by its own key=value words, into m_baselines and builds
 * a "baselines" fragment from that list. A second option collects plain group names into a
 * "groups" fragment. Both store the result in m_value at the end of parse.
 */
#include "options/keymapbaselineoptions.h"

#include <memory>

#include "options/xmlkey.h"
#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

CBaseLinesKeyMapOption::CBaseLinesKeyMapOption()
{
    useTableRow(OptionId::BaseLinesKeyMap);
}

// The list holds raw pointers that this object owns; whoever removes an entry elsewhere has to
// delete it.
CBaseLinesKeyMapOption::~CBaseLinesKeyMapOption()
{
    qDeleteAll(m_baselines);
    m_baselines.clear();
}

void CBaseLinesKeyMapOption::parse(QStringList &args, CSessionSettings &)
{
    if (args.isEmpty() || !CGlobal::isValueToken(args.first()))
        fail(ERR_17);
    parseBaselineEntries(args);
    m_value = buildBaselinesIntent();
}

void CBaseLinesKeyMapOption::parseBaselineEntries(QStringList &args)
{
    while (!args.isEmpty() && CGlobal::isValueToken(args.first())) {
        const QString location = args.takeFirst();
        // Can only hit the very first word, because the inner loop below takes every "=" word that
        // follows a location.
        if (location.contains(QLatin1Char('=')))
            fail(ERR_50, {CSecretWords::forMessage(location)});
        // Held by unique_ptr until the append, so the entry is freed if a check below leaves by an
        // exception.
        std::unique_ptr<BaselineAttributes> entry(new BaselineAttributes);
        entry->location = location;
        while (!args.isEmpty() && args.first().contains(QLatin1Char('='))) {
            const QString word = args.takeFirst();
            const QStringList pieces = splitPairWord(word);
            if (pieces.size() != 2)
                fail(ERR_50, {CSecretWords::forMessage(word)});
            CXmlKey::requireElementName(pieces.at(0), word);
            // A repeated key keeps its last value: "b1 a=1 a=2" stores a as 2. Keys differing in
            // case stay separate.
            entry->attributes.insert(pieces.at(0), pieces.at(1));
        }
        m_baselines.append(entry.release());
    }
}

JSharedPtr CBaseLinesKeyMapOption::buildBaselinesIntent() const
{
    JSharedPtr root = createIntent(QStringLiteral("baselines"));
    root->setIntentList(QStringLiteral("baseline"), JIntentList(), false);
    for (const BaselineAttributes *entry : m_baselines) {
        // parse never appends null, but the list is public and other code can.
        if (!entry)
            fail(ERR_35);
        JSharedPtr child = createIntent(QStringLiteral("baseline"));
        child->setString(QStringLiteral("uri"), entry->location);
        // QMap iterates in key order, so attributes are written sorted and not as typed.
        for (auto it = entry->attributes.constBegin(); it != entry->attributes.constEnd(); ++it)
            child->setString(it.key(), it.value());
        root->appendIntent(QStringLiteral("baseline"), child);
    }
    return root;
}

CGroupsOption::CGroupsOption()
{
    useTableRow(OptionId::Groups);
}

CGroupsOption::~CGroupsOption() = default;

// Names keep their typed order and duplicates; a word with "=" counts as a name too.
void CGroupsOption::parse(QStringList &args, CSessionSettings &)
{
    JSharedPtr root = createIntent(QStringLiteral("groups"));
    QStringList names;
    while (!args.isEmpty() && CGlobal::isValueToken(args.first()))
        names.append(args.takeFirst());
    // No name at all gives an empty "groups" element.
    if (!names.isEmpty())
        root->setStringList(QStringLiteral("group"), names);
    m_value = root;
}

}  // namespace TarvoBinary
