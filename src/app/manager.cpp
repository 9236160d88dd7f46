/*
 * Builds the controller's lasting state and answers small questions about it. Construction makes
 * one object per entry of a fixed option table, fills the map of browser modes, creates the two
 * legacy objects and checks once whether another instance is running. The destructor frees what
 * was created here. The remaining methods read or copy single values, and the stored arguments are
 * searched again later by the legacy run.
 */
#include "app/manager.h"

#include <QProcess>

#include "commands/commandoptions.h"
#include "legacy/legacycommandoptions.h"
#include "legacy/legacyoptions.h"
#include "messages/programnames.h"
#include "options/helpoption.h"
#include "options/loginoptions.h"
#include "options/topleveloptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// Gives every option class a plain function of one signature, so that a table of function pointers
// can stand for the classes. The caller owns the new object.
template <class T>
CBaseOption *createOption()
{
    return new T;
}

// The order in which a word is offered to the options: the first that accepts it
// takes it.
CBaseOption *(*const kTopLevelOptions[])() = {
    &createOption<CHelpOption>,
    &createOption<CHostOption>,
    &createOption<CPortOption>,
    &createOption<CSSLPortOption>,
    &createOption<CFTPPortOption>,
    &createOption<CModeOption>,
    &createOption<CVersionOption>,
    &createOption<CCommandOption>,
    &createOption<COpenFirewallOption>,
    &createOption<COverridedbOption>,
    &createOption<CServiceOnlyOption>,
    &createOption<CLocalServiceOnlyOption>,
    &createOption<CDebuglogdirOption>,
    &createOption<CRemoteNodeOption>,
    &createOption<CLogdirOption>,
};

// Run mode to the "&mode=" value of the browser address, in insertion order.
const char *const kBrowserModes[][2] = {
    {"gui", ""},
    {"offline_interactive", "offline_interactive"},
    {"offline_automatic", "offline_automatic"},
    {"express_install", "express"},
    {"zilt", "zilt"},
    {"quvel", "quvel"},
    {"tulm", "tulm"},
};

}  // namespace

CManager::CManager()
    : m_legacyCommandOptions(nullptr)
    , m_legacyOptionParser(nullptr)
    , m_argc(0)
    , m_spareFlag(false)
    , m_otherInstanceRunning(false)
    , m_keepEngineRunning(false)
    , m_deleteInputFile(false)
{
    // Appending in table order keeps the order in which words are offered.
    for (CBaseOption *(*create)() : kTopLevelOptions)
        m_options.append(create());
    for (const auto &entry : kBrowserModes)
        m_browserModes.insert(QString::fromUtf8(entry[0]), QString::fromUtf8(entry[1]));
    m_legacyResult.reset();
    m_legacyCommandOptions = new CLegacyCommandOptions;
    m_legacyOptionParser = new CLegacyOptions;
    m_inputFilePath.clear();
    m_inputFileText.clear();
    m_argc = 0;
    m_spareFlag = false;
    // For our own name only a second listed copy counts.
    m_otherInstanceRunning = CGlobal::isProcessRunning(QLatin1String(k_clientProgramName));
    // The system language is only the starting value; the browser address takes whatever the
    // record holds by then.
    m_settings.language = CGlobal::g_osLanguage;
    m_settings.serviceOnly = false;
    m_settings.localhostOnly = false;
    m_settings.webserverLog = false;
    m_keepEngineRunning = false;
    m_deleteInputFile = false;
}

CManager::~CManager()
{
    // Only this list is deleted. The list of given options is cleared without deleting, so it must
    // not be the sole owner of an option.
    qDeleteAll(m_options);
    m_options.clear();
    m_givenOptions.clear();
    delete m_legacyOptionParser;
    delete m_legacyCommandOptions;
}

QString CManager::mode() const
{
    return m_settings.mode;
}

QString CManager::legacyMode() const
{
    return m_legacyMode;
}

QString CManager::commandName() const
{
    return m_settings.command;
}

bool CManager::otherInstanceRunning() const
{
    return m_otherInstanceRunning;
}

void CManager::applyRemoteNode()
{
    CGlobal::g_remoteNode = m_settings.remoteNode;
}

int CManager::engineExitCode() const
{
    // Without an engine process the answer is 0, so 0 alone does not prove that an engine ran.
    return CGlobal::g_process ? CGlobal::g_process->exitCode() : 0;
}

void CManager::storeArguments(int argc, char **argv)
{
    // The words are appended while the count is set, so the two agree only if this is called once
    // per controller.
    for (int i = 0; i < argc; ++i)
        m_arguments.append(QString::fromUtf8(argv[i]));
    m_argc = argc;
}

bool CManager::spareFlag() const
{
    return m_spareFlag;
}

}  // namespace TarvoBinary
