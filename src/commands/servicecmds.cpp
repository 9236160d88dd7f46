// The two commands that manage the engine service itself: shutdownengine and
// getenginestatus. Both first check that there is an engine to talk to.

#include <QSettings>

#include "app/sessionsettings.h"
#include "commands/getenginestatuscmd.h"
#include "commands/replytext.h"
#include "commands/shutdownservicecmd.h"
#include "messages/textfill.h"
#include "options/options.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

const char *const k_engineProcess = "tarvo_service_x64";

// True when the host is this machine and no engine runs here: the notice is shown and
// the command ends without a request.
bool noLocalEngine(const CSessionSettings &settings)
{
    if (!CGlobal::isLocalHost(settings.host) || CGlobal::isProcessRunning(QLatin1String(k_engineProcess)))
        return false;
    const QString text = CGlobal::g_strings.getInfo(INFO_122);
    CGlobal::printToConsole(text + QLatin1Char('\n'));
    TARVO_LOG(0, text);
    return true;
}

struct CMetricLine {
    InfoNumber text;
    const char *member;
};

const CMetricLine k_metricLines[] = {
    {INFO_10, "application_name"},
    {INFO_11, "application_version"},
    {INFO_19, "active_sessions"},
    {INFO_20, "service_status"},
    {INFO_21, "total_number_of_sessions"},
};

} // namespace

void CShutdownServiceCmd::execute(CSessionSettings &settings)
{
    if (noLocalEngine(settings))
        return;
    ensureSession(settings);
    sendRequest(settings);
}

void CShutdownServiceCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    body.clear();
    // Only the first option given decides the body.
    CBaseOption *first = m_givenOptions.isEmpty() ? nullptr : m_givenOptions.first();
    const JSharedPtr fragment = first ? first->value() : JSharedPtr();
    if (fragment) {
        body = fragment->toXmlString(true).toUtf8();
        return;
    }
    CJIntent root(QStringLiteral("japi"));
    root.setString(QStringLiteral("force"), QStringLiteral("false"));
    body = root.toXmlString(true).toUtf8();
}

void CShutdownServiceCmd::handleSuccessTree(const JSharedPtr &tree)
{
    if (!tree || !tree->contains(QStringLiteral("jcode")) || !tree->contains(QStringLiteral("jmessage"))) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        fail(ERR_65);
    }
    bool found = false;
    const int code = tree->getInt(QStringLiteral("jcode"), found);
    errorMessage(code, tree->getString(QStringLiteral("jmessage"), found));
    if (code == 0) {
        // The engine is gone: no saved session of any user is valid any more.
        if (QSettings *config = CGlobal::gp_engineConfig) {
            config->beginGroup(QStringLiteral("BinarySession"));
            config->remove(QString());
            config->endGroup();
            config->sync();
        }
        const QString text = CGlobal::g_strings.getInfo(INFO_91);
        CGlobal::printToConsole(text + QLatin1Char('\n'));
        TARVO_LOG(0, text);
    }
    CGlobal::updateConsoleReturnCode(code);
}

void CGetTARVOServiceStatusCmd::execute(CSessionSettings &settings)
{
    if (noLocalEngine(settings))
        return;
    ensureSession(settings);
    sendRequest(settings);
}

void CGetTARVOServiceStatusCmd::handleSuccessTree(const JSharedPtr &tree)
{
    if (!tree) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        return;
    }
    bool found = false;
    const JSharedPtr metrics =
        tree->contains(QStringLiteral("service_metrics")) ? tree->getIntent(QStringLiteral("service_metrics"), found)
                                                          : JSharedPtr();
    if (!metrics)
        return;
    for (const CMetricLine &line : k_metricLines) {
        const QString value = metrics->getString(QLatin1String(line.member), found);
        CGlobal::printToConsole(fillPlaceholders(CGlobal::g_strings.getInfo(line.text), {value}) + QLatin1Char('\n'));
    }
}

} // namespace TarvoBinary
