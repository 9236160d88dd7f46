/*
 * Builds the deploy request and reports how each node fared. The body carries the run mode and
 * clean-up flags plus either the given options or, when all nodes are wanted, empty node and group
 * members. During the run outputProgressInfo prints and then clears the node results; at the end
 * printResult prints those of the last reply and passes each node's outcome to the console return
 * code.
 */
#include "commands/deploycmd.h"

#include "options/nodeoptions.h"
#include "options/retryoptions.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// The engine's "Deploy skipped as one (or more) installables doesn't have compsig file."
const int k_codeMissingCompsig = 5706;
const QString k_compsigHint = QStringLiteral("skip_missing_compsig attribute is require with save_install_set.");
const QString k_encryptionKeyHint =
    QStringLiteral("\nUse \"setattributes /nodes <ip> encryption_key=<key>\" to set the encryption key.");
// Progress states whose line goes to the log only.
const QStringList k_quietInstallStates = {QStringLiteral("INSTALL"), QStringLiteral("INSTALLFROMRECOVERYSET"),
                                          QStringLiteral("INSTALLFROMVEMRATASKQUEUE")};

} // namespace

CDeployCmd::CDeployCmd()
    : m_deployAll(false)
{
    // Connects the base class to this command's own flag: deploy typed with nothing after it sets
    // m_deployAll through the pointer, and buildRequest reads it.
    mp_allNodesFlag = &m_deployAll;
    m_options.append(new CNodesOption(0));
    m_options.append(new CCleanUpOnExitOption);
    m_options.append(new CCleanUpAllOnExitOption);
}

CDeployCmd::~CDeployCmd() = default;

void CDeployCmd::buildRequest(CSessionSettings &settings, QByteArray &body)
{
    body.clear();
    const JSharedPtr root = CBaseOption::createIntent(QStringLiteral("japi"));
    m_runMode = settings.mode;
    // Mode and clean-up members go in before the options, because the loop below skips any word
    // the root already contains; in the other order a fragment could take a flag's place.
    root->setString(QStringLiteral("engine_mode"), settings.mode);
    root->setBool(QStringLiteral("cleanupall_onexit"), settings.cleanupAllOnExit);
    root->setBool(QStringLiteral("cleanup_onexit"), settings.cleanupOnExit);
    if (m_deployAll) {
        // Empty nodes and groups members ask for every node. The given options are not read in
        // this branch.
        root->setIntent(QStringLiteral("nodes"), JSharedPtr(new CJIntent));
        root->setIntent(QStringLiteral("groups"), JSharedPtr(new CJIntent));
    } else {
        for (CBaseOption *option : qAsConst(m_givenOptions)) {
            const QString word = option ? option->names().value(0) : QString();
            // The clean-up flags are already members of their own.
            if (!option || root->contains(word))
                continue;
            const JSharedPtr fragment = option->value();
            if (fragment)
                root->setIntent(word, fragment);
        }
    }
    body = bodyText(root);
}

// Shows one status reply. A failed node gives its message, a node in INSTALLHOLD its status text,
// and the rest their component path, which for the quiet states goes to the log only. Numbers are
// counted for logged nodes too: with three nodes and the second in INSTALL, the console shows 1
// and 3.
void CDeployCmd::outputProgressInfo()
{
    int number = 0;
    for (const CNodeResultRecord &node : qAsConst(m_nodeResults)) {
        const QString n = QString::number(++number);
        if (node.code != 0)
            TARVO_SAY(0, infoText(INFO_56, {n, node.name, node.message}));
        else if (node.nodeState == QLatin1String("INSTALLHOLD"))
            TARVO_SAY(0, infoText(INFO_161, {n, node.statusName, node.nodeStatus}));
        else if (k_quietInstallStates.contains(node.nodeState))
            TARVO_LOG(0, infoText(INFO_161, {n, node.statusName, node.componentPath}));
        else
            TARVO_SAY(0, infoText(INFO_161, {n, node.statusName, node.componentPath}));
    }
    // Without this the next reply's nodes would be added to these and reported twice, in the
    // progress lines and in printResult.
    m_nodeResults.clear();
}

// Prints the final line of each node and derives its return code: the engine's code if non-zero,
// -1 for a failure seen only in the status, otherwise 0. A node with code 5706 gets the compsig
// hint first, then the usual error line, and passes on 5706.
void CDeployCmd::printResult()
{
    int number = 0;
    for (const CNodeResultRecord &node : qAsConst(m_nodeResults)) {
        const QString n = QString::number(++number);
        int code = 0;
        if (node.code != 0) {
            if (node.code == k_codeMissingCompsig)
                TARVO_SAY(0, infoText(INFO_199, {k_compsigHint, node.nodeStatus}));
            TARVO_SAY(0, infoText(INFO_56, {n, node.name, node.message}));
            // The engine reports code 0 here, so the failure shows only in the status: type LUNVAR
            // with FIPS in any letter case. The user is told how to set the encryption key.
            code = node.code;
        } else if (node.statusType == QLatin1String("LUNVAR")
                   && node.nodeStatus.contains(QLatin1String("FIPS"), Qt::CaseInsensitive)) {
            TARVO_SAY(0, infoText(INFO_56, {n, node.name, node.nodeStatus + k_encryptionKeyHint}));
            // Shown as failed, so it never reports success.
            code = -1;
        } else {
            TARVO_SAY(0, infoText(INFO_57, {n, node.statusName, CGlobal::stripEngineWarnings(node.nodeStatus)}));
            // A node can end in state ERROR although its code is 0; -1 keeps it from counting as a
            // success.
            if (node.nodeState.compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0)
                code = -1;
        }
        CGlobal::updateConsoleReturnCode(code);
    }
}

}  // namespace TarvoBinary
