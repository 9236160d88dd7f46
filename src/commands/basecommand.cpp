/*
 * Turns the words of a command line into given options, shows the help file and supplies default
 * steps, several of them empty, that the commands override. parseArgs matches each word against
 * m_options and lists the hits in m_givenOptions, from which the request builders later work.
 * m_options owns the option objects and m_givenOptions merely points at them. useRow should come
 * before parsing, since the row decides what an empty argument list means.
 */
#include "commands/basecommand.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include "commands/cmdhelpoption.h"
#include "commands/makerwebdomain.h"
#include "datamodel/tarvobinexception.h"
#include "engine/engineaddress.h"
#include "messages/textfill.h"
#include "options/options.h"
#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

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
    // Deleted through m_options alone: m_givenOptions holds the same pointers, and an option given
    // twice is in it twice.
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

void CBaseCommand::parseArgs(QStringList &args, CSessionSettings &settings)
{
    if (args.isEmpty()) {
        parseEmptyArgs(settings);
        return;
    }
    // An error raised while reading the options has its own text shown first and is then replaced
    // by error 114, which names the command.
    try {
        parseGivenArgs(args, settings);
    } catch (const CTarvoBinException &error) {
        TARVO_SAY(2, error.m_message);
        fail(ERR_114, {settings.command});
    }
}

void CBaseCommand::parseEmptyArgs(CSessionSettings &settings)
{
    // A command without a table row is treated as one that needs options.
    switch (mp_row ? mp_row->emptyArgs : EmptyArgs::NeedsOptions) {
    case EmptyArgs::AllNodes:
        if (mp_allNodesFlag)
            *mp_allNodesFlag = true;
        return;
    case EmptyArgs::Defaults:
        return;
    case EmptyArgs::NeedsOptions:
        break;
    }
    // Not converted to the command's usage hint: the controller adds the general one.
    fail(ERR_52, {settings.command});
}

void CBaseCommand::parseGivenArgs(QStringList &args, CSessionSettings &settings)
{
    // args shrinks as the options take their words, so the full line is kept for wording the
    // unknown-option error.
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
        // Removes the word only if it is an option token; otherwise it stays in the list for the
        // option's own parse.
        skipOptionToken(args, word);
        // Looks at all words still left, those of later options too, before the matched option
        // reads its values.
        for (const QString &left : qAsConst(args)) {
            if (CMakerWebDomain::isWebDomain(left))
                fail(ERR_238);
        }
        matched->parse(args, settings);
        m_givenOptions.append(matched);
        // Asked after each option, so a help option takes effect before the words behind it are
        // matched, while an error in an earlier option comes first.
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

void CBaseCommand::useRow(const CCommandTableRow &row)
{
    // Only the address is kept, so the row must outlive the command.
    mp_row = &row;
    m_names = QStringList{QString::fromUtf8(row.word)};
}

bool CBaseCommand::startsEngine() const
{
    return !mp_row || mp_row->startsEngine;
}

QString CBaseCommand::displayNameOr(const QString &withoutRow) const
{
    return mp_row ? QString::fromUtf8(mp_row->displayName) : withoutRow;
}

QString CBaseCommand::displayName() const
{
    return displayNameOr(QStringLiteral("Base Command"));
}

QString CBaseCommand::helpFileName() const
{
    // A help key "add" with language "en" gives "add_en.txt".
    return helpKey() + QLatin1Char('_') + CGlobal::g_osLanguage + QStringLiteral(".txt");
}

QString CBaseCommand::helpFilePath() const
{
    return CGlobal::g_binaryAppDir.canonicalPath() + QLatin1String(kHelpFolder) + helpFileName();
}

// The result becomes the exit code in showHelpIfAsked: 0 when the text was shown, -1 otherwise.
bool CBaseCommand::showHelp()
{
    const QString path = helpFilePath();
    QFile file(path);
    if (file.exists() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        const QString text =
            fillPlaceholders(CGlobal::g_strings.getInfo(INFO_130), {stream.readAll() + QLatin1Char('\n')});
        TARVO_SAY(0, text);
        file.close();
        return true;
    }
    // A missing file and one that cannot be opened end here alike; the user sees the command's
    // name, and the path goes to the log only.
    const QString error = fillPlaceholders(CGlobal::g_strings.getError(ERR_211), {displayName().toLower()});
    TARVO_SAY(2, error);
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
    TARVO_SAY(0, m_jmessage);
}

void CBaseCommand::outputProgressInfo()
{
}

void CBaseCommand::buildRequest(CSessionSettings &, QByteArray &)
{
}

QString CBaseCommand::helpKey() const
{
    return mp_row ? QString::fromUtf8(mp_row->helpKey) : QString();
}

QString CBaseCommand::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::complexUrl(settings, settings.command);
}

}  // namespace TarvoBinary
