/*
 * Checks the loopback interface and the hosts file, then sees that an engine runs when the
 * session's host is local. A running engine with the same settings is kept; one with other
 * settings is killed after a yes from the user, and a new one is launched. Failed checks and a
 * refusal end the process, while a failed kill or launch throws CTarvoBinException.
 */
#include "runtime/global.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include "datamodel/tarvobinexception.h"
#include "messages/programnames.h"
#include "messages/textfill.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

namespace {

const char *const k_hostsFile = "/etc/hosts";

// The loopback tests in the order tried; the first that prints anything decides.
struct CLoopbackTest
{
    const char *command;
    // A regular expression, so the parentheses only group: "(RUNNING)" matches the bare word
    // anywhere in the output.
    const char *upPattern;
};
const CLoopbackTest k_loopbackTests[] = {
    {"ifconfig lo", "(RUNNING)"},
    {"ip addr show lo", "(LOWER_UP)"},
};

// The result is false in every case, so a check can report and fail in one return statement.
bool reportError(ErrorNumber number, const QStringList &values = {})
{
    const QString text = fillPlaceholders(CGlobal::g_strings.getError(number), values);
    TARVO_SAY(2, text);
    return false;
}

} // namespace

bool CGlobal::checkHostsFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return reportError(ERR_258);
    QFile hosts(path);
    if (!hosts.open(QIODevice::ReadOnly | QIODevice::Text))
        return reportError(ERR_259);
    static const QRegularExpression localhost(QStringLiteral("\\slocalhost(\\s|$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QTextStream in(&hosts);
    while (!in.atEnd()) {
        // Leading blanks go too, so an indented "#" still marks a comment line.
        const QString line = in.readLine().simplified();
        if (line.startsWith(QLatin1Char('#')))
            continue;
        if (localhost.match(line).hasMatch())
            return true;
    }
    return reportError(ERR_260);
}

bool CGlobal::checkLoopback()
{
    QByteArray output;
    const CLoopbackTest *used = nullptr;
    for (const CLoopbackTest &test : k_loopbackTests) {
        output.clear();
        if (runShellCommand(QLatin1String(test.command), output) && !output.isEmpty()) {
            used = &test;
            break;
        }
    }
    // Neither command gave output; the message names the last one tried, "ip addr show lo".
    if (!used)
        return reportError(ERR_47, {QLatin1String(k_loopbackTests[1].command)});
    const QRegularExpression up(QLatin1String(used->upPattern));
    if (!up.match(QString::fromUtf8(output)).hasMatch())
        return reportError(ERR_257);
    return checkHostsFile(QLatin1String(k_hostsFile));
}

void CGlobal::startLocalEngine(CSessionSettings &settings)
{
    const bool local = isLocalHost(settings.host);
    // Runs for a remote host as well, before the return below.
    if (!checkLoopback())
        exitProcess(-1);
    if (!local)
        return;

    const QString engine = QLatin1String(k_engineProgramName);
    if (isProcessRunning(engine)) {
        if (isSameEngineSettings(settings)) {
            if (settings.overrideDb)
                TARVO_LOG(1, g_strings.getWarning(WARN_10));
            return;
        }
        // Tells a typed no, which exits with 0, from an ended input, which exits with -1.
        bool answered = true;
        if (!askYesNo(g_strings.getInfo(INFO_115), &answered)) {
            if (!answered) {
                // A closed input is no decision to keep the engine: the run did not happen.
                TARVO_LOG(2, QStringLiteral("No answer to the question about replacing the running "
                                            "TARVO engine: the input ended. The engine is left running."));
                exitProcess(-1);
            }
            exitProcess(0);
        }
        if (!killProcesses({engine}))
            throw CTarvoBinException(ERR_221, g_strings.getError(ERR_221));
    }

    QString reason;
    if (!launchEngine(settings, reason))
        throw CTarvoBinException(ERR_34, fillPlaceholders(g_strings.getError(ERR_34), {engine, reason}));
    const QString started = fillPlaceholders(g_strings.getInfo(INFO_87),
                                             {engine, settings.port, settings.sslPort, settings.ftpPort});
    TARVO_SAY(0, started);
}

} // namespace TarvoBinary
