/*
 * Turns the words after the option into a "baselines" fragment in m_value, with one "baseline"
 * child for each word without "=". Node pairs are collected apart and written into the children
 * after the loop. m_noBaselines records that no value followed the option.
 */
#include "options/baselineoptions.h"

#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

CBaseLinesOption::CBaseLinesOption()
    : m_noBaselines(false)
{
    useTableRow(OptionId::BaseLines);
}

CBaseLinesOption::~CBaseLinesOption() = default;

void CBaseLinesOption::parse(QStringList &args, CSessionSettings &)
{
    m_noBaselines = false;
    if (args.isEmpty() || CGlobal::isOptionToken(args.first())) {
        // Not a failure here: stage and inventory refuse a missing baseline themselves.
        m_noBaselines = true;
        m_value = createIntent(QStringLiteral("baselines"));
        return;
    }

    JSharedPtr baselines = createIntent(QStringLiteral("baselines"));
    JIntentList entries;
    QStringList nodeNames;
    // Stops at the first word that is not a value and leaves it in args for the next reader.
    while (!args.isEmpty() && CGlobal::isValueToken(args.first())) {
        const QString word = args.takeFirst();
        if (!word.contains(QLatin1Char('='))) {
            JSharedPtr baseline = createIntent(QStringLiteral("baseline"));
            baseline->setString(QStringLiteral("uri"), word);
            entries.append(baseline);
            continue;
        }
        const QStringList pieces = splitPairWord(word);
        // Guards the at(1) below.
        if (pieces.size() < 2)
            fail(ERR_50, {CSecretWords::forMessage(word)});
        if (pieces.at(0).trimmed().compare(QLatin1String("node"), Qt::CaseInsensitive) == 0)
            nodeNames.append(pieces.at(1).trimmed());
    }
    // Every baseline gets the node named last, wherever the pair stood.
    if (!nodeNames.isEmpty()) {
        // With "b1 node=n1 b2 node=n2", both b1 and b2 get n2.
        for (const JSharedPtr &baseline : qAsConst(entries))
            baseline->setString(QStringLiteral("node"), nodeNames.last());
    }
    baselines->setIntentList(QStringLiteral("baseline"), entries, false);
    m_value = baselines;
}

}  // namespace TarvoBinary
