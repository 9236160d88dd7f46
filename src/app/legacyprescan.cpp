/*
 * Scans the typed words once and matches each against a table whose rows pair option names with a
 * handler. Handlers write to the settings, the legacy mode string and the executor, all shared
 * with the caller by reference, and may move the index past a value they have consumed. Words are
 * gathered for the later option parser along the way, and a handler that returns Stop ends the
 * scan at once. Silent and express install exclude each other through the tokens in the mode
 * string, with silent winning in either order.
 */
#include "app/legacyprescan.h"

#include <QDir>

#include "legacy/legacycommandoptions.h"
#include "legacy/legacyoptions.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

// One table row: up to six names, with unused slots null, then the handler and the data it needs.
// Handlers use their field unchecked, so a takeSilent row must have a token, a takeEngineFlag row
// a flag and a takeVcenter row a vcenterValue.
struct CLegacyPreScan::CRule {
    const char *keys[6];
    Turn (CLegacyPreScan::*take)(const CRule &rule, int &index);
    // The legacy mode token a silent-type word appends.
    const char *token;
    // The settings flag an engine-flag word sets.
    bool CSessionSettings::*flag;
    // Where a vCenter word keeps its value.
    QString CLegacyPreScan::*vcenterValue;
};

// The first row whose key matches acts; a key that matches none does nothing more.
const CLegacyPreScan::CRule CLegacyPreScan::kRules[] = {
    {{"s", "silent"}, &CLegacyPreScan::takeSilent, "+sui", nullptr, nullptr},
    {{"inputfile"}, &CLegacyPreScan::takeSilent, "+inputfile", nullptr, nullptr},
    {{"inputfileenc"}, &CLegacyPreScan::takeSilent, "+inputfileenc", nullptr, nullptr},
    {{"express_install"}, &CLegacyPreScan::takeExpressInstall, nullptr, nullptr, nullptr},
    {{"use_location"}, &CLegacyPreScan::takeUseLocation, nullptr, nullptr, nullptr},
    {{"import_configuration"}, &CLegacyPreScan::takeImportConfiguration, nullptr, nullptr, nullptr},
    {{"firmware_report", "inventory_report", "installed_report", "dependency_report", "combined_report", "report"},
     &CLegacyPreScan::takeReport, nullptr, nullptr, nullptr},
    {{"reportdir"}, &CLegacyPreScan::takeReportDir, nullptr, nullptr, nullptr},
    {{"vcenter_host"}, &CLegacyPreScan::takeVcenter, nullptr, nullptr, &CLegacyPreScan::m_vcenterHost},
    {{"vcenter_username"}, &CLegacyPreScan::takeVcenter, nullptr, nullptr, &CLegacyPreScan::m_vcenterUser},
    {{"vcenter_password"}, &CLegacyPreScan::takeVcenter, nullptr, nullptr, &CLegacyPreScan::m_vcenterPassword},
    {{"overridedb"}, &CLegacyPreScan::takeEngineFlag, nullptr, &CSessionSettings::overrideDb, nullptr},
    {{"webserver_log"}, &CLegacyPreScan::takeEngineFlag, nullptr, &CSessionSettings::webserverLog, nullptr},
    {{"serviceonly"}, &CLegacyPreScan::takeEngineFlag, nullptr, &CSessionSettings::serviceOnly, nullptr},
    {{"localhost_only"}, &CLegacyPreScan::takeEngineFlag, nullptr, &CSessionSettings::localhostOnly, nullptr},
    {{"skip_prereqs"}, &CLegacyPreScan::takeEngineFlag, nullptr, &CSessionSettings::skipPrereqs, nullptr},
    {{"ftp_port"}, &CLegacyPreScan::takeFtpPort, nullptr, nullptr, nullptr},
};

namespace {

// These must stay equal to the tokens of the takeSilent rows, since takeExpressInstall searches
// the mode string for them.
const char *const kSilentTokens[] = {"+sui", "+inputfile", "+inputfileenc"};
const char *const kExpressInstallToken = "+express_install";

// Bare words are returned whole, so "silent", "-silent", "/silent" and "--silent" all give the
// same key.
QString keyOf(const QString &word)
{
    if (word.startsWith(QLatin1String("--")))
        return word.mid(2);
    if (word.startsWith(QLatin1Char('-')) || word.startsWith(QLatin1Char('/')))
        return word.mid(1);
    return word;
}

QString withoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

}  // namespace

// The three references are kept, so the caller's objects must outlive the scan.
CLegacyPreScan::CLegacyPreScan(CSessionSettings &settings, QString &legacyMode, CLegacyCommandOptions &executor)
    : m_reportWordSeen(false)
    , m_reportDirSeen(false)
    , m_settings(settings)
    , m_legacyMode(legacyMode)
    , m_executor(executor)
{
}

void CLegacyPreScan::run(const QStringList &words)
{
    m_words = words;
    for (int index = 0; index < m_words.size(); ++index) {
        const QString &word = m_words.at(index);
        // The word is added before its handler runs, because takeEngineFlag removes it again. A
        // word that stops the scan therefore stays in the list.
        m_wordList.append(word);
        const QString key = keyOf(word);
        const CRule *matched = nullptr;
        for (const CRule &rule : kRules) {
            for (const char *candidate : rule.keys) {
                // Rows with fewer than six names leave null slots, which must be skipped before
                // the comparison.
                if (candidate && key.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0) {
                    matched = &rule;
                    break;
                }
            }
            if (matched)
                break;
        }
        // The handler gets the loop's own index, so raising it there makes the loop pass over a
        // value word.
        if (matched && (this->*(matched->take))(*matched, index) == Turn::Stop)
            return;
    }
}

QString CLegacyPreScan::nextWord(int index) const
{
    return index + 1 < m_words.size() ? m_words.at(index + 1) : QString();
}

// Takes back what takeExpressInstall did to the executor and the mode string. The settings mode is
// not restored here; takeSilent has already set it.
void CLegacyPreScan::clearExpressInstall()
{
    if (!m_executor.m_expressInstall)
        return;
    m_executor.m_expressInstall = false;
    m_legacyMode.remove(QLatin1String(kExpressInstallToken));
}

// For "-express_install -s" the mode string goes from "+express_install" to "+sui" and the
// settings mode ends as "sui".
CLegacyPreScan::Turn CLegacyPreScan::takeSilent(const CRule &rule, int &)
{
    m_settings.mode = QStringLiteral("sui");
    m_legacyMode += QLatin1String(rule.token);
    // Only the silent switch itself marks the executor's run as silent.
    if (qstrcmp(rule.token, "+sui") == 0)
        m_executor.m_silent = true;
    clearExpressInstall();
    return Turn::Next;
}

// Has no effect once a silent token is present, which is how an earlier silent word keeps its
// precedence.
CLegacyPreScan::Turn CLegacyPreScan::takeExpressInstall(const CRule &, int &)
{
    for (const char *token : kSilentTokens) {
        if (m_legacyMode.contains(QLatin1String(token)))
            return Turn::Next;
    }
    m_settings.mode = QStringLiteral("express_install");
    m_legacyMode += QLatin1String(kExpressInstallToken);
    m_executor.m_expressInstall = true;
    return Turn::Next;
}

// A local folder that exists is consumed with its switch: in "-use_location data -s" the index
// moves from 0 to 1 and the loop goes on at "-s". The folder word then never enters m_wordList,
// though the switch does.
CLegacyPreScan::Turn CLegacyPreScan::takeUseLocation(const CRule &, int &index)
{
    const QString location = CLegacyOptions::locationOfWord(withoutQuotes(nextWord(index)));
    if (location.startsWith(QLatin1Char('\\'))) {
        // A network share is not looked at here; its value word gets its own turn.
        m_executor.m_networkLocation = true;
        return Turn::Next;
    }
    // An empty location names the current directory.
    const QDir folder(location);
    if (!folder.exists()) {
        m_executor.m_locationExists = false;
        // The resolved location is reported as the rejected word, not the switch before it.
        m_rejectedWord = location;
        return Turn::Stop;
    }
    m_executor.m_locationExists = true;
    if (folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        m_executor.m_locationEmpty = true;
    m_executor.m_locationPath = location;
    ++index;
    return Turn::Next;
}

// Works like takeUseLocation for an existing folder: the value is skipped and stays out of
// m_wordList. A folder that is not there stops the scan.
CLegacyPreScan::Turn CLegacyPreScan::takeImportConfiguration(const CRule &, int &index)
{
    const QString folder = nextWord(index);
    if (QDir(folder).exists()) {
        ++index;
        m_executor.m_configFolderExists = true;
        return Turn::Next;
    }
    m_executor.m_configFolderExists = false;
    m_rejectedWord = folder;
    return Turn::Stop;
}

// Only the fact that a report was asked for is noted here; which of the report words was used is
// not kept.
CLegacyPreScan::Turn CLegacyPreScan::takeReport(const CRule &, int &)
{
    m_settings.mode = QStringLiteral("sui");
    m_legacyMode += QLatin1String("+report");
    m_reportWordSeen = true;
    return Turn::Next;
}

// The directory is not read here. It gets its own turn as the next word and stays in the list.
CLegacyPreScan::Turn CLegacyPreScan::takeReportDir(const CRule &, int &)
{
    m_reportDirSeen = true;
    return Turn::Next;
}

// Unlike the folder options, this keeps both switch and value in m_wordList. The list gets the
// value as typed, while the member gets it without quotes.
CLegacyPreScan::Turn CLegacyPreScan::takeVcenter(const CRule &rule, int &index)
{
    ++index;
    const QString value = index < m_words.size() ? m_words.at(index) : QString();
    if (index >= m_words.size() || value.isEmpty() || value.startsWith(QLatin1Char('\\')) ||
        value.startsWith(QLatin1Char('/')) || value.startsWith(QLatin1Char('-'))) {
        // The index was raised above, so index - 1 is the switch itself, and that is what gets
        // reported when its value is missing, empty or starts like another option.
        m_rejectedWord = m_words.at(index - 1);
        return Turn::Stop;
    }
    m_wordList.append(value);
    this->*(rule.vcenterValue) = withoutQuotes(value);
    return Turn::Next;
}

// The flag's word is taken out of m_wordList again, so the later options are not offered it.
CLegacyPreScan::Turn CLegacyPreScan::takeEngineFlag(const CRule &rule, int &index)
{
    m_settings.*(rule.flag) = true;
    // The first equal entry goes, which may be an earlier vCenter value word.
    m_wordList.removeOne(m_words.at(index));
    return Turn::Next;
}

CLegacyPreScan::Turn CLegacyPreScan::takeFtpPort(const CRule &, int &index)
{
    // Unchecked here: the word stays and the ftp_port option checks its value again.
    m_settings.ftpPort = nextWord(index);
    m_settings.ftpPortGiven = true;
    return Turn::Next;
}

}  // namespace TarvoBinary
