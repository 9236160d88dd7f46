#include "options/detailsoptions.h"

#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

const QString kDetailsWord = QStringLiteral("details");

}  // namespace

CDetailsOption::CDetailsOption()
    : m_detailsRequested(false)
{
    // No name: the owning command gives one, used as the key of the fragment.
    useTableName(OptionId::Details);
}

CDetailsOption::~CDetailsOption() = default;

bool CDetailsOption::matches(const QString &word)
{
    if (!CGlobal::isOptionToken(word))
        return true;
    return isDashedWord(word, kDetailsWord);
}

void CDetailsOption::parse(QStringList &args, CSessionSettings &)
{
    if (args.isEmpty() || CGlobal::isOptionToken(args.first()))
        throwMissingValue();

    // Only the first option word is looked at for the switch.
    for (int i = 0; i < args.size(); ++i) {
        if (!CGlobal::isOptionToken(args.at(i)))
            continue;
        if (isDashedWord(args.at(i), kDetailsWord)) {
            m_detailsRequested = true;
            args.removeAt(i);
        }
        break;
    }

    while (!args.isEmpty()) {
        QString word = args.first();
        if (word.contains(QLatin1String("node="), Qt::CaseInsensitive)) {
            const QStringList pieces = splitPairWord(word);
            if (pieces.size() < 2)
                fail(ERR_50, {CSecretWords::forMessage(word)});
            // A value never begins with "-"; left in place such a word would be
            // offered back to this option without end.
            const QString nodeValue = pieces.at(1).trimmed();
            if (CGlobal::isOptionToken(nodeValue))
                fail(ERR_50, {CSecretWords::forMessage(word)});
            word = nodeValue;
        }
        if (CGlobal::isValueToken(word))
            m_values.append(word);
        else if (!isDashedWord(word, kDetailsWord))
            break;  // another option's word stays for the command
        args.removeFirst();
    }

    for (const QString &value : qAsConst(m_values))
        checkValue(value);
    buildRequest();
}

CNodeDetailsOption::CNodeDetailsOption()
{
    useTableName(OptionId::NodeDetails);
}

CNodeDetailsOption::~CNodeDetailsOption() = default;

void CNodeDetailsOption::checkValue(const QString &)
{
}

void CNodeDetailsOption::throwMissingValue()
{
    fail(ERR_120);
}

void CNodeDetailsOption::buildRequest()
{
    JSharedPtr nodes = createIntent(QStringLiteral("nodes"));
    nodes->setIntentList(QStringLiteral("node"), JIntentList(), false);
    for (const QString &word : qAsConst(m_values))
        nodes->appendIntent(QStringLiteral("node"), createNodeElement(word));
    m_value = nodes;
}

CBaselineDetailsOption::CBaselineDetailsOption()
{
    useTableName(OptionId::BaselineDetails);
}

CBaselineDetailsOption::~CBaselineDetailsOption() = default;

void CBaselineDetailsOption::checkValue(const QString &)
{
}

void CBaselineDetailsOption::throwMissingValue()
{
    fail(ERR_121);
}

void CBaselineDetailsOption::buildRequest()
{
    JSharedPtr baselines = createIntent(QStringLiteral("baselines"));
    baselines->setIntentList(QStringLiteral("baseline"), JIntentList(), false);
    baselines->setIntentList(QStringLiteral("nodes"), JIntentList(), false);
    for (const QString &word : qAsConst(m_values)) {
        JSharedPtr entry = createIntent(QStringLiteral("baseline"));
        // An address names the node whose baselines are listed; anything else is a
        // baseline location.
        if (isNodeAddress(word)) {
            entry->setString(QStringLiteral("node"), word);
            baselines->appendIntent(QStringLiteral("nodes"), entry);
        } else {
            entry->setString(QStringLiteral("uri"), word);
            baselines->appendIntent(QStringLiteral("baseline"), entry);
        }
    }
    m_value = baselines;
}

}  // namespace TarvoBinary
