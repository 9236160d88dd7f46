// The rules the legacy vocabulary and its categories keep, and the object's clearing.

#include <gtest/gtest.h>

#include <QSet>

#include "builtparser.h"
#include "legacy/legacyoptions.h"
#include "runtime/secretwords.h"

using namespace TarvoBinary;

namespace {

// These four account for the sizes checked below: 49 flags, 54 value options and the 3 general
// names make 106 names, and 106 less these four is the 102 entries of m_optionIds. A flag added
// without a number has to be listed here too.
const char *const k_unnumberedFlags[] = {"silent", "hideconsole", "deleteinputfile", "deleteinputfileenc"};

// The flag list is searched as well because an alias may lead to a flag without a number: "s"
// resolves to "silent", which m_optionIds does not hold. Value options need no search of their
// own, since the numbering leaves none of them out.
bool isVocabularyName(const CLegacyOptions &parser, const QString &name)
{
    return parser.m_optionIds.contains(name) || parser.m_flagOptions.contains(name);
}

} // namespace

// The sizes are pinned so that an option added to one table but forgotten in another shows up
// here. A new flag with a number, for instance, raises both m_flagOptions and m_optionIds by one.
TEST(LegacyVocabulary, ListsAndMapsHaveTheirSizesAndKindsDoNotOverlap)
{
    const CBuiltParser parser;
    EXPECT_EQ(parser.m_flagOptions.size(), 49);
    EXPECT_EQ(parser.m_valueOptions.size(), 54);
    EXPECT_EQ(parser.m_uncheckedValueOptions.size(), 15);
    EXPECT_EQ(parser.m_aliases.size(), 28);
    EXPECT_EQ(parser.m_optionIds.size(), 102);
    // A set drops duplicates, so the same 49 for the list and for its set means that no flag is
    // listed twice; the next line does the same for the value options.
    EXPECT_EQ(QSet<QString>(parser.m_flagOptions.begin(), parser.m_flagOptions.end()).size(), 49);
    EXPECT_EQ(QSet<QString>(parser.m_valueOptions.begin(), parser.m_valueOptions.end()).size(), 54);
    for (const QString &name : parser.m_flagOptions)
        EXPECT_FALSE(parser.m_valueOptions.contains(name)) << name.toStdString();
    // The unchecked options are a subset of the value options, not a third kind, which is why
    // their 15 names do not add to the total.
    for (const QString &name : parser.m_uncheckedValueOptions)
        EXPECT_TRUE(parser.m_valueOptions.contains(name)) << name.toStdString();
}

// Builds the reverse map from number to name and uses it to show that the numbers 0 to 101 are
// used without a gap or a repeat.
TEST(LegacyVocabulary, EveryNumberHasOneNameAndEveryNameItsKind)
{
    const CBuiltParser parser;
    QHash<int, QString> names;
    for (auto it = parser.m_optionIds.constBegin(); it != parser.m_optionIds.constEnd(); ++it) {
        // Looked up before the insert, because a second name with the same number would silently
        // replace the first in the reverse map.
        EXPECT_FALSE(names.contains(it.value())) << it.value();
        names.insert(it.value(), it.key());
        EXPECT_EQ(it.key(), it.key().toLower());
        // Numbers 0 to 2 belong to the general options, which stand in neither the flag list nor
        // the value list.
        const bool general = it.value() <= 2;
        const bool listed = parser.m_flagOptions.contains(it.key()) || parser.m_valueOptions.contains(it.key());
        // Unequal booleans mean exactly one holds: a general name must not be listed, and a name
        // numbered 3 or higher must be.
        EXPECT_NE(general, listed) << it.key().toStdString();
    }
    for (int number = 0; number <= 101; ++number) {
        // The presence check has to come first: value() gives 0 for a name it does not hold, so a
        // missing number 0 would otherwise pass the comparison.
        ASSERT_TRUE(names.contains(number)) << number;
        EXPECT_EQ(parser.m_optionIds.value(names.value(number)), number);
    }
    EXPECT_EQ(names.value(82), QStringLiteral("force:all"));
    EXPECT_EQ(names.value(83), QStringLiteral("force"));
    EXPECT_EQ(names.value(100), QStringLiteral("exclude_npar_fw"));
    EXPECT_EQ(names.value(101), QStringLiteral("webserver_log"));
    // Only four flags go without a number.
    for (const QString &name : parser.m_flagOptions) {
        bool unnumbered = false;
        for (const char *flag : k_unnumberedFlags)
            unnumbered = unnumbered || name == QLatin1String(flag);
        // Being numbered and being one of the four exceptions must exclude each other, so this
        // fails both for a new flag without a number and for an exception that has gained one.
        EXPECT_NE(parser.m_optionIds.contains(name), unnumbered) << name.toStdString();
    }
}

// Checks the alias table itself first, then resolveAlias() on sample words.
TEST(LegacyVocabulary, AliasesResolveInOneStep)
{
    CBuiltParser parser;
    for (auto it = parser.m_aliases.constBegin(); it != parser.m_aliases.constEnd(); ++it) {
        EXPECT_TRUE(isVocabularyName(parser, it.value())) << it.key().toStdString();
        // An alias that led to another alias would leave a single lookup on a word that is not an
        // option name.
        EXPECT_FALSE(parser.m_aliases.contains(it.value())) << it.key().toStdString();
    }
    const struct
    {
        const char *word;
        const char *name;
    } rows[] = {
        {"f:all", "force:all"}, {"v", "version"}, {"veryv", "verbose"}, {"h", "help"},   {"?", "help"},
        {"s", "silent"},        {"c", "component"}, {"uncpwd", "unc_password"}, {"target", "target"},
        {"F:ALL", "F:ALL"},
    };
    // resolveAlias() rewrites its argument in place and leaves an unknown word as it is. "f:all"
    // becomes "force:all" but "F:ALL" stays, so the word has to be lower-cased before the call.
    for (const auto &row : rows) {
        QString name = QLatin1String(row.word);
        parser.resolveAlias(name);
        EXPECT_EQ(name, QLatin1String(row.name)) << row.word;
    }
}

TEST(LegacyVocabulary, EachCategoryHoldsExactlyTheNumbersOfItsRange)
{
    const CBuiltParser parser;
    struct CRangeRow
    {
        const char *category;
        // A pointer to a member that is itself a pointer to a list, so parser.*(row.list) yields
        // the QStringList pointer to check.
        QStringList *CLegacyOptions::*list;
        std::initializer_list<std::pair<int, int>> ranges;
    };
    // Both ends of a range are included. The rows add up to 3 + 13 + 7 + 29 + 42 + 2 + 6 = 102;
    // engine, for example, has the 12 numbers 3 to 14 and then 101.
    const CRangeRow rows[] = {
        {"general", &CLegacyOptions::mp_generalOptions, {{0, 2}}},
        {"engine", &CLegacyOptions::mp_engineOptions, {{3, 14}, {101, 101}}},
        {"baseline", &CLegacyOptions::mp_baselineOptions, {{15, 21}}},
        {"target", &CLegacyOptions::mp_targetOptions, {{22, 48}, {96, 97}}},
        {"deploy", &CLegacyOptions::mp_deployOptions, {{49, 87}, {98, 100}}},
        {"component", &CLegacyOptions::mp_componentOptions, {{88, 89}}},
        {"report", &CLegacyOptions::mp_reportOptions, {{90, 95}}},
    };
    int total = 0;
    for (const CRangeRow &row : rows) {
        const QStringList *list = parser.*(row.list);
        ASSERT_TRUE(list) << row.category;
        QSet<int> expected;
        for (const auto &range : row.ranges) {
            for (int number = range.first; number <= range.second; ++number)
                expected.insert(number);
        }
        QSet<int> held;
        for (const QString &name : *list) {
            EXPECT_TRUE(parser.m_optionIds.contains(name)) << row.category << " " << name.toStdString();
            // The default -1 lies outside the ranges, so an unnumbered name also breaks the set
            // comparison instead of passing as number 0.
            held.insert(parser.m_optionIds.value(name, -1));
        }
        EXPECT_EQ(held, expected) << row.category;
        // The set hides a name held twice by the category; comparing the list's own size brings it
        // out.
        EXPECT_EQ(list->size(), expected.size()) << row.category;
        total += list->size();
    }
    EXPECT_EQ(total, 102);
}

// A word a message names is masked by its key; every other name of a secret option (an
// alias, an input-file key such as "pwd") must be a secret name too.
TEST(LegacyVocabulary, EveryNameOfASecretOptionIsASecretName)
{
    CBuiltParser parser;
    // The input-file keys have a build step of their own, and the second loop below needs their
    // map filled.
    parser.buildInputFileKeyMaps();
    for (auto it = parser.m_aliases.constBegin(); it != parser.m_aliases.constEnd(); ++it) {
        // The rule runs one way: a secret option demands secret aliases, while the aliases of
        // other options are left unconstrained.
        if (CSecretWords::isSecretKey(it.value())) {
            EXPECT_TRUE(CSecretWords::isSecretKey(it.key())) << it.key().toStdString();
        }
    }
    for (auto it = parser.m_inputFileValueKeys.constBegin(); it != parser.m_inputFileValueKeys.constEnd(); ++it) {
        if (CSecretWords::isSecretKey(it.value())) {
            EXPECT_TRUE(CSecretWords::isSecretKey(it.key())) << it.key().toStdString();
        }
    }
    EXPECT_TRUE(CSecretWords::isSecretKey(QStringLiteral("pwd")));
}

// A second build refills the emptied aliases and keeps the foreign "marker" entry, giving 102 + 1
// = 103 numbers. The flag list is a plain list that is appended to again, so it ends with 2 x 49 =
// 98 entries.
TEST(LegacyVocabulary, BuildingAgainFillsOnlyWhatIsEmpty)
{
    CBuiltParser parser;
    const QStringList *engine = parser.mp_engineOptions;
    parser.m_aliases.clear();
    parser.m_optionIds.insert(QStringLiteral("marker"), 500);
    parser.buildOptionTables();
    parser.buildOptionCategories();
    EXPECT_EQ(parser.m_aliases.size(), 28);
    EXPECT_EQ(parser.m_optionIds.size(), 103);
    EXPECT_EQ(parser.m_flagOptions.size(), 98);
    // The same pointer and still 13 names show that the category was neither allocated anew nor
    // filled twice.
    EXPECT_EQ(parser.mp_engineOptions, engine);
    EXPECT_EQ(engine->size(), 13);
}

TEST(LegacyParserObject, ClearEmptiesTheVocabularyAndKeepsTheRunsState)
{
    CBuiltParser parser;
    // Fields are given values before clear() so that the checks afterwards can tell what was
    // emptied from what was kept.
    parser.m_arguments = QStringList{QStringLiteral("/s")};
    parser.m_collectedArguments = QStringList{QStringLiteral("/s")};
    parser.m_inputFileFlagKeys.insert(QStringLiteral("silent"), QStringLiteral("/silent"));
    parser.m_inputFileValueKeys.insert(QStringLiteral("host"), QStringLiteral("/target"));
    parser.m_reportSelection = 3;
    parser.m_targetGiven = true;
    parser.m_invalidOptions = QStringLiteral("/foo");
    parser.clear();
    EXPECT_TRUE(parser.m_flagOptions.isEmpty());
    EXPECT_TRUE(parser.m_valueOptions.isEmpty());
    EXPECT_TRUE(parser.m_uncheckedValueOptions.isEmpty());
    EXPECT_TRUE(parser.m_aliases.isEmpty());
    EXPECT_TRUE(parser.m_optionIds.isEmpty());
    EXPECT_TRUE(parser.m_collectedArguments.isEmpty());
    EXPECT_TRUE(parser.m_inputFileFlagKeys.isEmpty());
    EXPECT_TRUE(parser.m_inputFileValueKeys.isEmpty());
    EXPECT_EQ(parser.m_arguments, QStringList{QStringLiteral("/s")});
    EXPECT_EQ(parser.m_reportSelection, 3);
    EXPECT_TRUE(parser.m_targetGiven);
    EXPECT_EQ(parser.m_invalidOptions, QStringLiteral("/foo"));
    // The category lists outlive clear(), unlike the tables they were built from. The six names
    // here are the numbers 90 to 95.
    ASSERT_TRUE(parser.mp_reportOptions);
    EXPECT_EQ(parser.mp_reportOptions->size(), 6);
}

// The lookup goes backwards, from an option name without its slash to the upper-cased input-file
// key. "reboot" stands in both maps and the flag key wins; "ebrinuid" sorts before "ebrinuser" and
// is taken although it was inserted later. An option without a key gives an empty text.
TEST(LegacyParserObject, InputFileKeyForOptionPrefersFlagKeysThenKeyOrder)
{
    CLegacyOptions parser;
    parser.m_inputFileFlagKeys = {{QStringLiteral("veryv"), QStringLiteral("/verbose")},
                                  {QStringLiteral("verbose"), QStringLiteral("/verbose")},
                                  {QStringLiteral("rebootallowed"), QStringLiteral("/reboot")}};
    parser.m_inputFileValueKeys = {{QStringLiteral("ebrinuser"), QStringLiteral("/ebrin_username")},
                                   {QStringLiteral("ebrinuid"), QStringLiteral("/ebrin_username")},
                                   {QStringLiteral("reboot"), QStringLiteral("/reboot")}};
    const struct
    {
        const char *option;
        const char *key;
    } rows[] = {
        {"verbose", "VERBOSE"}, {"ebrin_username", "EBRINUID"}, {"reboot", "REBOOTALLOWED"}, {"target", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(parser.inputFileKeyForOption(QLatin1String(row.option)), QLatin1String(row.key)) << row.option;
}

TEST(LegacyParserObject, SmallTextHelpers)
{
    EXPECT_EQ(CLegacyOptions::normalizeWhitespace(QStringLiteral("\tkey\t=\tvalue \t")), QStringLiteral("key = value"));
    EXPECT_EQ(CLegacyOptions::stripEnclosing(QStringLiteral("[<  param  >]"), QStringLiteral("[<"), QStringLiteral(">]")),
              QStringLiteral("param"));
    CLegacyOptions parser;
    // A name counts after "/", "-" or "--" and in either case, but the bare word in the third row
    // does not. The words are read straight from m_arguments, with no parse before.
    const struct
    {
        QStringList arguments;
        bool installSet;
    } rows[] = {
        {{QStringLiteral("--SAVE_INSTALL_SET"), QStringLiteral("true")}, true},
        {{QStringLiteral("-clear_vemra_update_list")}, true},
        {{QStringLiteral("save_install_set")}, false},
        {{QStringLiteral("/install_set_name:x")}, false},
    };
    for (const auto &row : rows) {
        parser.m_arguments = row.arguments;
        EXPECT_EQ(parser.isInstallSetOption(), row.installSet) << row.arguments.join(' ').toStdString();
    }
    // A null first argument has to give an empty value, so a caller may ask before there is
    // anything to look in.
    EXPECT_EQ(parser.deployOptionValue(nullptr, QStringLiteral("schedule_deploy_from")), QString());
}
