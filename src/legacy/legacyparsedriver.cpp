// The legacy command-line walk, the general options, the key-file pairs after
// "use_sshkey" and the dispatch of every other option to its category's handler.

#include "legacy/legacyoptions.h"

#include <QFile>
#include <QTextStream>

#include "legacy/legacycommandoptions.h"
#include "legacy/legacyparserows.h"
#include "messages/textfill.h"
#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

// A relative path, so it is looked up from the working directory of the process.
const char *const k_helpFile = "../assets/doc/text/CLIHelp.txt";
const char *const k_useSshKey = "use_sshkey";
const QString k_mask = QStringLiteral("********");

// A word holding one of these is in the colon form: its value follows the first ":".
const char *const k_colonMarkers[] = {"b:",    "bundle:", "c:",      "component:", "on_failed_dependency:",
                                      "user:", "passwd:", "password:"};

// Value options whose colon-form value is one of a fixed set, taken lower-cased as the
// engine always received it; every other value option keeps its value as typed.
const char *const k_fixedValueOptions[] = {
    "on_failed_dependency", "continue_on_error", "targettype", "mode", "ftp_port", "fcactorder", "ethactorder",
    "update_type", "device_list", "reboot_list", "use_vemra_saved",
};
// Value options whose colon-form value is lower-cased only when it is "true" or "false".
const char *const k_trueFalseValueOptions[] = {
    "save_install_set", "update_existing_recoveryset", "manually_manage_vemra_repository", "stage_only",
};

// The comparison is exact, so a name must be lower-cased before it gets here, as splitColonForm
// does.
template <size_t N>
bool isListed(const QString &name, const char *const (&names)[N])
{
    for (const char *entry : names) {
        if (name == QLatin1String(entry))
            return true;
    }
    return false;
}

// "--" has to be tested before the single characters, or "--mode" would become "-mode". One prefix
// is taken off at most.
QString withoutPrefix(const QString &word)
{
    if (word.startsWith(QLatin1String("--")))
        return word.mid(2);
    if (word.startsWith(QLatin1Char('/')) || word.startsWith(QLatin1Char('-')))
        return word.mid(1);
    return word;
}

bool startsAsOption(const QString &word)
{
    return word.startsWith(QLatin1Char('/')) || word.startsWith(QLatin1Char('-'));
}

// The category handlers, tried in this order; the first list holding the name decides.
struct CRouteRow
{
    // A pointer to the member, not to the list: the lists are made on the first
    // buildOptionCategories, so the table must read the member at the time of the lookup.
    QStringList *CLegacyOptions::*list;
    bool forFlags;
    bool forValues;
    // A plain function pointer, so the entries in the table must be lambdas without captures; all
    // they need comes in as arguments.
    void (*route)(CLegacyOptions &parser, const QString &name, const QString &value,
                  CLegacyCommandOptions *executor, CSessionSettings *settings);
};

const CRouteRow k_routes[] = {
    {&CLegacyOptions::mp_engineOptions, true, true,
     [](CLegacyOptions &parser, const QString &name, const QString &value, CLegacyCommandOptions *,
        CSessionSettings *settings) {
         // applyEngineOption takes the settings by reference, so without settings the option is
         // accepted and has no effect.
         if (settings)
             parser.applyEngineOption(name, value, *settings);
     }},
    {&CLegacyOptions::mp_baselineOptions, true, true,
     [](CLegacyOptions &parser, const QString &name, const QString &value, CLegacyCommandOptions *executor,
        CSessionSettings *) { parser.handleLocationOption(name, value, executor); }},
    {&CLegacyOptions::mp_targetOptions, true, true,
     [](CLegacyOptions &parser, const QString &name, const QString &value, CLegacyCommandOptions *executor,
        CSessionSettings *settings) { parser.handleTargetOption(name, value, executor, settings); }},
    {&CLegacyOptions::mp_deployOptions, true, true,
     [](CLegacyOptions &parser, const QString &name, const QString &value, CLegacyCommandOptions *executor,
        CSessionSettings *) { parser.handleDeployOption(name, value, executor); }},
    {&CLegacyOptions::mp_componentOptions, false, true,
     [](CLegacyOptions &parser, const QString &name, const QString &value, CLegacyCommandOptions *executor,
        CSessionSettings *) { parser.handleInstallSetOption(name, value, executor); }},
    {&CLegacyOptions::mp_reportOptions, true, false,
     [](CLegacyOptions &parser, const QString &name, const QString &, CLegacyCommandOptions *executor,
        CSessionSettings *) { parser.handleReportOption(name, executor); }},
};

// A name that stands in no fitting list is passed over without an error, and the dispatcher still
// reports it as handled. A new option therefore needs an entry in a category as well as in the
// flag or value options.
void routeOption(CLegacyOptions &parser, bool flag, const QString &name, const QString &value,
                 CLegacyCommandOptions *executor, CSessionSettings *settings)
{
    for (const CRouteRow &row : k_routes) {
        if (!(flag ? row.forFlags : row.forValues))
            continue;
        const QStringList *list = parser.*(row.list);
        if (list && list->contains(name)) {
            row.route(parser, name, value, executor, settings);
            return;
        }
    }
}

} // namespace

// Shared by the handler families: refuse passes -1 as the status and refuseSchedule -2.
void refuseLegacy(const QString &message, int status, bool withHelp)
{
    TARVO_SAY(2, message);
    if (withHelp)
        TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_167));
    CGlobal::exitProcess(status);
}

void CLegacyOptions::refuse(const QString &message)
{
    refuseLegacy(message, -1, true);
}

QString CLegacyOptions::optionNameForMessage(const QString &name) const
{
    return m_inputFileMode ? inputFileKeyForOption(name) : name;
}

QString CLegacyOptions::wordForMessage(const QString &word) const
{
    // An alias names a secret too ("uncpwd"), which the names alone do not show.
    for (int i = 0; i < word.size(); ++i) {
        if (word.at(i) != QLatin1Char('=') && word.at(i) != QLatin1Char(':'))
            continue;
        // Everything before the separator is the candidate key. For "/uncpwd:abc" that is
        // "uncpwd"; if its alias resolves to a secret key, the result is "/uncpwd:********". Each
        // further separator is tried when the first does not name a secret.
        QString key = withoutPrefix(word.left(i)).toLower();
        resolveAlias(key);
        if (CSecretWords::isSecretKey(key))
            return word.left(i + 1) + k_mask;
    }
    return CSecretWords::forMessage(word);
}

bool CLegacyOptions::splitColonForm(const QString &typed, const QString &lowered, QString &name,
                                    QString &value) const
{
    bool marked = false;
    // The marker may stand anywhere in the word. A word with a ":" but none of the markers, such
    // as "mode:x", is not split.
    for (const char *marker : k_colonMarkers)
        marked = marked || lowered.contains(QLatin1String(marker));
    if (!marked)
        return false;
    const QStringList parts = lowered.split(QLatin1Char(':'));
    name = parts.at(0);
    const QString second = parts.value(1);
    if (second.isEmpty()) {
        value.clear();
        return true;
    }
    // The alias is resolved on a copy for the lookups only; name goes back as written and the
    // caller resolves it.
    QString option = name;
    resolveAlias(option);
    const bool trueFalse = second == QLatin1String("true") || second == QLatin1String("false");
    const bool fixed = isListed(option, k_fixedValueOptions) || (trueFalse && isListed(option, k_trueFalseValueOptions));
    if (fixed || !m_valueOptions.contains(option))
        value = second;
    else
        value = typed.mid(typed.indexOf(QLatin1Char(':')) + 1);
    return true;
}

// Each pass handles one option and moves position past the words it used. The word is tried as a
// general option, a flag option, a value option and then as "use_sshkey"; what is left is unknown.
int CLegacyOptions::parseCommandLine(QStringList &args, CLegacyCommandOptions *executor, CSessionSettings *settings)
{
    // The whole line is stored before the walk begins, because handlers look for options that come
    // later through hasPrefixedArgument.
    m_arguments = args;
    m_argumentCount = m_arguments.size();
    int position = 0;
    while (position < m_argumentCount) {
        const QString &typed = m_arguments.at(position);
        // The word a switch password did not take may be the password itself.
        const bool secretLeft = m_secretWordLeft;
        // The mark holds for one word only, so it is cleared before this word's handler can set it
        // again.
        m_secretWordLeft = false;
        // Past the last word next is empty, which dispatchValueOption refuses as a missing value
        // unless the option is among the unchecked ones.
        QString next = position + 1 < m_argumentCount ? m_arguments.at(position + 1) : QString();
        next.remove(QLatin1Char('"'));
        QString name = withoutPrefix(typed).toLower();

        QString colonName;
        QString colonValue;
        const bool colonForm = splitColonForm(typed, name, colonName, colonValue);
        if (colonForm) {
            if (colonValue.isEmpty())
                refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_130),
                                        {secretLeft ? k_mask : wordForMessage(colonName)}));
            name = colonName;
            // The colon value replaces the following word, which is then left for the next pass.
            next = colonValue;
        }
        // This has to follow the split, so that an alias in the colon form is resolved too, and
        // come before the lookups below.
        resolveAlias(name);

        if (mp_generalOptions && mp_generalOptions->contains(name)) {
            if (!handleVerboseOrHelp(name, executor, position))
                refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_158),
                                        {secretLeft ? k_mask : wordForMessage(typed)}));
            ++position;
        } else if (dispatchFlagOption(name, next, executor, settings)) {
            ++position;
        } else if (dispatchValueOption(name, next, executor, settings)) {
            // "/reboot_delay 60" uses two words. The colon form holds its value in the same word,
            // and a handler that cleared m_valueFromNextWord left the next word alone, so both
            // move on by one.
            if (colonForm || !m_valueFromNextWord)
                ++position;
            else
                position += 2;
            m_valueFromNextWord = true;
        } else if (name.compare(QLatin1String(k_useSshKey), Qt::CaseInsensitive) == 0) {
            // One for the option word itself plus one for each pair, so an option with both pairs
            // moves on by three.
            position += 1 + readKeyFilePairs(position, executor);
        } else {
            const QString shown = secretLeft ? k_mask : wordForMessage(typed);
            // With one or two words the run ends at once. On a longer line the word is noted and
            // the walk stops there, so the words after it are not read; finalize still runs with
            // m_invalidOptionSeen set.
            if (m_argumentCount <= 2)
                refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_158), {shown}));
            m_invalidOptionSeen = true;
            m_invalidOptions = m_invalidOptions.isEmpty() ? shown : m_invalidOptions + QStringLiteral(", ") + shown;
            break;
        }
    }
    finalize(executor, settings);
    // clear empties the vocabulary, so another walk needs the option tables built again first.
    clear();
    return 0;
}

int CLegacyOptions::readKeyFilePairs(int index, CLegacyCommandOptions *executor)
{
    const QString useSshKey = QLatin1String(k_useSshKey);
    int pairs = 0;
    // Two pairs at most are read; a third word goes back to the walk as an argument of its own.
    for (int i = index + 1; i < m_argumentCount && pairs < 2; ++i) {
        QString argument = m_arguments.at(i);
        argument.remove(QLatin1Char('"'));
        // The next option ends the pairs, but only after at least one has been read.
        if (startsAsOption(argument)) {
            if (pairs == 0)
                refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_149), {useSshKey}));
            break;
        }
        m_useSshKey = true;
        // A word without "=" may be the pass phrase itself: the message names the option.
        const int equals = argument.indexOf(QLatin1Char('='));
        if (equals < 0)
            refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_149), {useSshKey}));
        const QString key = argument.left(equals);
        // Only the first "=" separates, so "passphrase=a=b" gives the value "a=b".
        const QString value = argument.mid(equals + 1);
        if (key.isEmpty() || value.isEmpty())
            refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_149), {key}));
        QString recordName;
        for (const char *known : {"privatekeyfile", "passphrase"}) {
            // The key may be typed in any case; the record gets the lower-case name.
            if (key.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
                recordName = QLatin1String(known);
        }
        if (recordName.isEmpty())
            refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_149), {key}));
        if (executor)
            executor->m_targetOptions.append(CLegacyOptionRecord(recordName, value));
        // Noted once for each pair, so two pairs ahead of a target leave two entries.
        if (!m_targetGiven)
            m_optionsBeforeTarget.append(useSshKey);
        ++pairs;
    }
    return pairs;
}

// The result false means the name has none of the three numbers handled here, and the walk answers
// it with error 158.
bool CLegacyOptions::handleVerboseOrHelp(const QString &name, CLegacyCommandOptions *executor, int index)
{
    switch (m_optionIds.value(name, -1)) {
    case 0:
        showHelp();
        CGlobal::exitProcess(0);
    case 1:
        TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_130), {CGlobal::versionString()}));
        // The version ends the run only when it is the last word; otherwise the walk goes on with
        // the options after it.
        if (index + 1 == m_argumentCount)
            CGlobal::exitProcess(0);
        return true;
    case 2:
        // Verbose output is switched on for the program, for the executor and as a deploy record;
        // the last two need an executor.
        CGlobal::m_isVerboseMode = true;
        if (executor) {
            executor->setVerbose(true);
            executor->m_deployOptions.append(CLegacyOptionRecord(QStringLiteral("verbose"), QStringLiteral("true")));
        }
        return true;
    default:
        return false;
    }
}

void CLegacyOptions::showHelp()
{
    QFile file(QString::fromLatin1(k_helpFile));
    if (!file.exists()) {
        TARVO_SAY(2, CGlobal::g_strings.getError(ERR_167));
        CGlobal::exitProcess(-1);
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        CGlobal::exitProcess(-1);
    QTextStream stream(&file);
    // Each line is filled into the message as its argument, the same way the version text is
    // printed.
    while (!stream.atEnd())
        TARVO_SAY(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_130), {stream.readLine()}));
    file.close();
}

bool CLegacyOptions::dispatchFlagOption(QString name, QString next, CLegacyCommandOptions *executor,
                                        CSessionSettings *settings)
{
    if (!m_flagOptions.contains(name, Qt::CaseInsensitive))
        return false;
    // A flag followed by a plain word such as "yes" is refused, so that the word is not silently
    // dropped. In the colon form next is the colon value, so a flag written with a value is caught
    // here as well.
    if (!next.isEmpty() && !startsAsOption(next))
        refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_262), {optionNameForMessage(name)}));
    routeOption(*this, true, name, next, executor, settings);
    return true;
}

bool CLegacyOptions::dispatchValueOption(QString name, QString next, CLegacyCommandOptions *executor,
                                         CSessionSettings *settings)
{
    if (!m_valueOptions.contains(name))
        return false;
    // The unchecked options reach their handlers even without a value, and those decide for
    // themselves, as "save_install_set" does by filing "true".
    if (!m_uncheckedValueOptions.contains(name) && (next.isEmpty() || startsAsOption(next)))
        refuse(fillPlaceholders(CGlobal::g_strings.getError(ERR_130), {optionNameForMessage(name)}));
    routeOption(*this, false, name, next, executor, settings);
    return true;
}

} // namespace TarvoBinary
