#include "commands/basecommand.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include "commands/basewithstatuscmd.h"
#include "commands/cmdhelpoption.h"
#include "commands/deploycmd.h"
#include "commands/makerwebdomain.h"
#include "datamodel/tarvobinexception.h"
#include "messages/textfill.h"
#include "options/options.h"
#include "options/secretwords.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// What a command typed without any option does; commands are told apart by the word
// their display name contains. A command that matches no row needs options (error 52).
enum class EmptyArgsEffect { DeployAll, AllNodes, Defaults };

struct CEmptyArgsRule {
    const char *words[6];
    EmptyArgsEffect effect;
};

const CEmptyArgsRule kEmptyArgsRules[] = {
    {{"deploy"}, EmptyArgsEffect::DeployAll},
    {{"getcurrentlyinstalledversions", "getcomponentlogs", "getattributes", "generatereports",
      "getneededupdates"},
     EmptyArgsEffect::AllNodes},
    {{"getbaselines", "getnodes", "getenginestatus", "shutdownengine", "login", "getlogs"},
     EmptyArgsEffect::Defaults},
};

// Code of the failure of an operation not available yet: it names no catalogue text.
const int kNotAvailableCode = -1;

const char *const kHelpFolder = "/assets/doc/console/";

}  // namespace

CBaseCommand::CBaseCommand()
    : m_jcode(0)
    , m_commandStatus(0)
{
    m_options.append(new CCmdHelpOption);
}

CBaseCommand::~CBaseCommand()
{
    qDeleteAll(m_options);
    m_options.clear();
    m_givenOptions.clear();
}

void CBaseCommand::resetOptions()
{
    qDeleteAll(m_options);
    m_options.clear();
    m_givenOptions.clear();
    m_options.append(new CCmdHelpOption);
}

void CBaseCommand::fail(ErrorNumber number, const QStringList &values)
{
    CBaseOption::fail(number, values);
}

void CBaseCommand::notAvailable(const QString &what)
{
    throw CTarvoBinException(kNotAvailableCode,
                             fillPlaceholders(QStringLiteral("Error: %1 is not available in this version yet."),
                                              {what}));
}

void CBaseCommand::parseArgs(QStringList &args, CSessionSettings &settings)
{
    if (args.isEmpty()) {
        parseEmptyArgs(settings);
        return;
    }
    try {
        parseGivenArgs(args, settings);
    } catch (const CTarvoBinException &error) {
        CGlobal::printToConsole(error.m_message + QLatin1Char('\n'));
        TARVO_LOG(2, error.m_message);
        fail(ERR_114, {settings.command});
    }
}

void CBaseCommand::parseEmptyArgs(CSessionSettings &settings)
{
    const QString name = displayName();
    for (const CEmptyArgsRule &rule : kEmptyArgsRules) {
        bool named = false;
        for (const char *word : rule.words) {
            if (word && name.contains(QLatin1String(word), Qt::CaseInsensitive))
                named = true;
        }
        if (!named)
            continue;
        switch (rule.effect) {
        case EmptyArgsEffect::DeployAll:
            if (auto *deploy = dynamic_cast<CDeployCmd *>(this))
                deploy->m_deployAll = true;
            break;
        case EmptyArgsEffect::AllNodes:
            if (auto *polled = dynamic_cast<CBaseWithStatusCmd *>(this))
                polled->m_allNodes = true;
            break;
        case EmptyArgsEffect::Defaults:
            break;
        }
        return;
    }
    // Not converted to the command's usage hint: the controller adds the general one.
    fail(ERR_52, {settings.command});
}

void CBaseCommand::parseGivenArgs(QStringList &args, CSessionSettings &settings)
{
    const QStringList typed = args;
    while (!args.isEmpty()) {
        const QString word = args.first();
        CBaseOption *matched = nullptr;
        for (CBaseOption *option : qAsConst(m_options)) {
            if (option->matches(word)) {
                matched = option;
                break;
            }
        }
        if (!matched)
            fail(ERR_28, {CSecretWords::forMessage(word, typed), settings.command});
        skipOptionToken(args, word);
        for (const QString &left : qAsConst(args)) {
            if (CMakerWebDomain::isWebDomain(left))
                fail(ERR_238);
        }
        matched->parse(args, settings);
        m_givenOptions.append(matched);
        showHelpIfAsked();
    }
}

void CBaseCommand::showHelpIfAsked()
{
    for (CBaseOption *option : qAsConst(m_givenOptions)) {
        if (option->displayName().contains(QLatin1String("help"), Qt::CaseInsensitive))
            CGlobal::exitProcess(showHelp() ? 0 : -1);
    }
}

void CBaseCommand::beforeExecute(CSessionSettings &)
{
}

void CBaseCommand::skipOptionToken(QStringList &args, const QString &word)
{
    if (CGlobal::isOptionToken(word) && !args.isEmpty())
        args.removeFirst();
}

QString CBaseCommand::displayName() const
{
    return QStringLiteral("Base Command");
}

QString CBaseCommand::helpFileName() const
{
    return helpKey() + QLatin1Char('_') + CGlobal::g_osLanguage + QStringLiteral(".txt");
}

QString CBaseCommand::helpFilePath() const
{
    return CGlobal::g_binaryAppDir.canonicalPath() + QLatin1String(kHelpFolder) + helpFileName();
}

bool CBaseCommand::showHelp()
{
    const QString path = helpFilePath();
    QFile file(path);
    if (file.exists() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        const QString text =
            fillPlaceholders(CGlobal::g_strings.getInfo(INFO_130), {stream.readAll() + QLatin1Char('\n')});
        CGlobal::printToConsole(text + QLatin1Char('\n'));
        TARVO_LOG(0, text);
        file.close();
        return true;
    }
    const QString error = fillPlaceholders(CGlobal::g_strings.getError(ERR_211), {displayName().toLower()});
    CGlobal::printToConsole(error + QLatin1Char('\n'));
    TARVO_LOG(2, error);
    TARVO_LOG(3, fillPlaceholders(QStringLiteral("Warning: cannot find help file %1 in %2"), {helpFileName(), path}));
    return false;
}

void CBaseCommand::sendRequest(CSessionSettings &)
{
}

void CBaseCommand::parseNodes(const JSharedPtr &)
{
}

void CBaseCommand::parseBaselines(const JSharedPtr &)
{
}

void CBaseCommand::handleSessionAttributesResponse(const JSharedPtr &)
{
}

void CBaseCommand::printResult()
{
    CGlobal::printToConsole(m_jmessage + QLatin1Char('\n'));
    TARVO_LOG(0, m_jmessage);
}

void CBaseCommand::outputProgressInfo()
{
}

void CBaseCommand::buildRequest(CSessionSettings &, QByteArray &)
{
}

QString CBaseCommand::helpKey() const
{
    return QString();
}

}  // namespace TarvoBinary
