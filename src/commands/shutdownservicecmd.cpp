/*
 * Builds the shutdown request, sends it through the base class and acts on the engine's answer.
 * The run ends before any request when noLocalEngine() holds. A reply with code 0 also clears the
 * saved sessions from the engine configuration, and the reply's code goes to the console return
 * code in either case.
 */
#include "commands/shutdownservicecmd.h"

#include <QSettings>

#include "engine/engineaddress.h"
#include "options/retryoptions.h"
#include "runtime/global.h"
#include "runtime/persistenceoperator.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

CShutdownServiceCmd::CShutdownServiceCmd()
{
    m_options.append(new CForceOption);
    m_options.append(new CCleanUpOnExitOption);
    m_options.append(new CCleanUpAllOnExitOption);
}

CShutdownServiceCmd::~CShutdownServiceCmd() = default;

QString CShutdownServiceCmd::requestUrl(const CSessionSettings &settings)
{
    return CEngineAddress::sessionUrl(settings, QStringLiteral("/shutdown"));
}

void CShutdownServiceCmd::execute(CSessionSettings &settings)
{
    // When noLocalEngine() returns true nothing is sent, so handleSuccessTree() never runs and the
    // saved sessions stay.
    if (!noLocalEngine(settings))
        CBaseWithoutStatusCmd::execute(settings);
}

void CShutdownServiceCmd::buildRequest(CSessionSettings &, QByteArray &body)
{
    body.clear();
    // Only the first option given decides the body.
    CBaseOption *first = m_givenOptions.isEmpty() ? nullptr : m_givenOptions.first();
    // No option given and an option without a fragment both end in the default body below, which
    // sets "force" to "false".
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
    // Both members are required before anything is read. The code below dereferences tree, so it
    // relies on fail() not returning.
    if (!tree || !tree->contains(QStringLiteral("jcode")) || !tree->contains(QStringLiteral("jmessage"))) {
        TARVO_LOG(1, CGlobal::g_strings.getWarning(WARN_5));
        fail(ERR_65);
    }
    bool found = false;
    const int code = tree->getInt(QStringLiteral("jcode"), found);
    errorMessage(code, tree->getString(QStringLiteral("jmessage"), found));
    // Any other code leaves the saved sessions alone and is only reported.
    if (code == 0) {
        // The engine is gone: no saved session of any user is valid any more.
        if (QSettings *config = CGlobal::gp_engineConfig) {
            config->beginGroup(QStringLiteral("BinarySession"));
            // Removing an empty key inside a group deletes all keys of that group, so beginGroup
            // must come first; without it the whole configuration would go.
            config->remove(QString());
            config->endGroup();
            // Written only after the group is closed and emptied, so the stored settings lose the
            // sessions too.
            CPersistenceOperator::writeSettings();
        }
        TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_91));
    }
    CGlobal::updateConsoleReturnCode(code);
}

}  // namespace TarvoBinary
