// The top-level help lists every console command of the command table, except the rows
// it leaves out by design.

#include <gtest/gtest.h>

#include <QStringList>

#include "commands/commandoptions.h"
#include "options/helpoption.h"

using namespace TarvoBinary;

namespace {

const QStringList k_leftOutOfHelp = {QStringLiteral("retry"), QStringLiteral("stage"), QStringLiteral("validate")};

// The words of the "Supported console commands:" block, as listed.
QStringList helpListedWords()
{
    const QStringList lines = CHelpOption::bodyText().split(QLatin1Char('\n'));
    const int header = lines.indexOf(QStringLiteral("Supported console commands:"));
    QStringList words;
    if (header < 0)
        return words;
    // A blank line follows the header; the next blank line ends the list.
    for (int i = header + 2; i < lines.size() && !lines.at(i).trimmed().isEmpty(); ++i)
        words << lines.at(i).trimmed();
    return words;
}

TEST(HelpList, NamesEveryTableCommandButTheLeftOutRows)
{
    QStringList tableWords;
    for (int i = 0; i < CCommandTable::rowCount(); ++i)
        tableWords << QString::fromLatin1(CCommandTable::rowAt(i).word);
    for (const QString &word : k_leftOutOfHelp)
        EXPECT_TRUE(tableWords.contains(word)) << word.toStdString() << " is no table row";

    QStringList expected;
    for (const QString &word : tableWords) {
        if (!k_leftOutOfHelp.contains(word))
            expected << word;
    }
    expected.sort();
    QStringList listed = helpListedWords();
    ASSERT_FALSE(listed.isEmpty());
    listed.sort();
    EXPECT_EQ(listed.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
}

} // namespace
