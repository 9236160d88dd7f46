// The group steps: the group inventory with its record removal, the group attributes and
// the group deploy, which send their request itself rather than through the payload file;
// and the lookup of the groups' nodes with the removal of their target records.

#include <algorithm>

#include "legacy/legacycommandoptions.h"

#include "commands/replyentries.h"
#include "commands/replytext.h"
#include "legacy/legacyexecsay.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// "The specified node is a loopback address or another address of a node already added."
const int k_sameNodeAgain = 5026;

// One group step's texts; a logged and a printed text of one row may differ. %1 is the
// group's name.
struct CGroupStepTexts
{
    // Serves two places: it goes along with the post, and it is reported when the reply has a
    // nonzero jcode.
    const char *refusal;
    const char *startLogged;
    const char *startPrinted;
    const char *failureLogged;
    const char *failurePrinted;
    // The four group texts are filled with the name of the group being judged; the other texts
    // have no placeholder.
    const char *groupDoneLogged;
    const char *groupDonePrinted;
    const char *groupFailedLogged;
    const char *groupFailedPrinted;
    const char *closingLogged;
    const char *closingPrinted;
};

const CGroupStepTexts k_credentialTexts = {
    "Failed to start Applying Groups Credentials",
    "Started Applying Groups Credentials.",
    "Started Applying Groups Credentials.",
    "Failed to Apply Groups Credentials",
    "Failed to Apply Groups Credentials.",
    "Completed Applying Credentials successfully on the group - %1",
    " %1: Completed Applying Credentials successfully.",
    "Failed to Apply Credentials on the group - %1 ",
    " %1: Failed to Apply Credentials",
    "Completed Applying Groups Credentials.",
    "Completed Applying Groups Credentials.",
};

// Also used for the baseline attributes; only the credentials variant has its own texts.
const CGroupStepTexts k_attributeTexts = {
    "Failed to start Groups Set Attributes",
    "Started Groups Set Attributes.",
    "Started Groups Set Attributes.",
    "Failed Group Set Attributes",
    "Failed to Apply Group Set Attributes.",
    "Completed Set Attributes successfully on the group - %1",
    " %1: Completed Set Attributes successfully.",
    "Failed Set Attributes on the group - %1 ",
    " %1: Failed Set Attributes.",
    "Completed Groups Set Attributes.",
    "Completed Groups Set Attributes.",
};

const CGroupStepTexts k_groupDeployTexts = {
    "Failed to start Group Deploy  ",
    "Started Group Deploy successfully",
    "Started Groups Deploy.",
    "Failed Group Deploy",
    "Failed Group Deploy",
    "Completed Deploy successfully on the group - %1",
    " %1: Completed Deploy successfully.",
    "Failed Group Deploy on the group - %1 ",
    " %1: Failed Group Deploy. ",
    "Completed Group Deploy successfully",
    "Completed Groups Deploy. Please see the node logs for more details.",
};

// A verbose-only line.
void printVerbose(const CLegacyCommandOptions &executor, const QString &text)
{
    if (executor.m_verbose)
        CGlobal::printToConsole(text + QLatin1Char('\n'));
}

// Logged always, printed in a verbose run in its own wording.
void tell(const CLegacyCommandOptions &executor, int level, const char *logged, const char *printed,
          const QString &group = QString())
{
    // Step-wide texts are passed without a group. The empty name then has no placeholder to fill,
    // so one helper serves both kinds of line.
    TARVO_LOG(level, fillPlaceholders(QLatin1String(logged), {group}));
    printVerbose(executor, fillPlaceholders(QLatin1String(printed), {group}));
}

// The "group" entries of a final status's "groups" child; false without that child tree.
bool statusGroups(const JSharedPtr &status, JIntentList &groups)
{
    // When this returns false, the caller's list is left untouched, so a list that was empty
    // before stays empty.
    bool found = false;
    const JSharedPtr holder = status->getIntent(QStringLiteral("groups"), found);
    if (!holder)
        return false;
    holder->toList(QStringLiteral("group"));
    groups = holder->getIntentList(QStringLiteral("group"), found);
    return true;
}

// The request of a group step: its fragment under "groups", the current payload.
void setGroupsPayload(CLegacyCommandOptions &executor, const JSharedPtr &fragment)
{
    // Replaces the whole previous payload, so nothing from an earlier step carries over. A null
    // fragment leaves a bare "japi" root.
    executor.m_payload.reset(new CJIntent(QStringLiteral("japi")));
    if (fragment)
        executor.m_payload->setIntent(QStringLiteral("groups"), fragment);
}

// The group steps send the request tree itself, in Latin-1.
QByteArray groupsBody(const CLegacyCommandOptions &executor)
{
    // Reads whatever m_payload holds at the moment of the call, so setGroupsPayload has to run
    // first.
    return executor.m_payload->toXmlString().toLatin1();
}

// The shape the attribute and deploy steps share: send, wait, judge each group in reply
// order, the first failed group ending the step.
bool runGroupStep(CLegacyCommandOptions &executor, const QString &word, const JSharedPtr &fragment,
                  const CGroupStepTexts &texts, bool installDone)
{
    // Has to come before the post below, whose body is serialized from this payload.
    setGroupsPayload(executor, fragment);
    const QString refusal = QLatin1String(texts.refusal);
    int transfer = CHttpConnection::Success;
    const JSharedPtr reply = executor.postCommand(executor.m_baseUrl + word, groupsBody(executor), refusal, transfer);
    // No reply ends the step without a further message from here.
    if (!reply)
        return false;
    bool found = false;
    if (reply->getInt(QStringLiteral("jcode"), found) != 0) {
        executor.reportHttpError(transfer, refusal);
        return false;
    }
    tell(executor, 0, texts.startLogged, texts.startPrinted);
    // Stored in the member before the wait, which is given no id of its own.
    executor.m_complexId = reply->getString(QStringLiteral("complex_id"), found);
    const JSharedPtr status = executor.waitForCommandStatus(false);
    if (!status || status->getInt(QStringLiteral("jcode"), found) != 0) {
        tell(executor, 2, texts.failureLogged, texts.failurePrinted);
        return false;
    }
    JIntentList groups;
    // A final status without a "groups" tree counts as success, but the closing text is not told.
    if (!statusGroups(status, groups))
        return true;
    for (const JSharedPtr &group : groups) {
        // A null entry gets an empty name and then fails the test below, so it ends the step like
        // any other failed group.
        const QString name = group ? group->getString(QStringLiteral("group_name"), found) : QString();
        // With installDone, a jcode of 0 is not enough. A group with jcode 0 and a state other
        // than INSTALLDONE fails the deploy but would pass the attribute step.
        const bool done = group && group->getInt(QStringLiteral("jcode"), found) == 0
                          && (!installDone || group->getString(QStringLiteral("group_state"), found) == QLatin1String("INSTALLDONE"));
        // Groups later in the reply are not reported once one has failed, and the closing text is
        // left out.
        if (!done) {
            tell(executor, 2, texts.groupFailedLogged, texts.groupFailedPrinted, name);
            return false;
        }
        tell(executor, 0, texts.groupDoneLogged, texts.groupDonePrinted, name);
    }
    tell(executor, 0, texts.closingLogged, texts.closingPrinted);
    return true;
}

} // namespace

// Does not use runGroupStep because its verdict differs: a failed group may be dropped from the
// records so that the run goes on with the others.
bool CLegacyCommandOptions::inventoryGroups()
{
    setGroupsPayload(*this, buildGroupBaselines());
    const QString refusal = QStringLiteral(" Failed to start Groups Inventory");
    int transfer = CHttpConnection::Success;
    const JSharedPtr reply = postCommand(m_baseUrl + QStringLiteral("inventory"), groupsBody(*this), refusal, transfer);
    if (!reply)
        return false;
    bool found = false;
    if (reply->getInt(QStringLiteral("jcode"), found) != 0) {
        reportHttpError(transfer, refusal);
        TARVO_LOG(0, QStringLiteral("Failed to start Groups Inventory."));
        // The reply of a refused request carries group_name and group_status at its top level,
        // which is where they are read from here.
        printVerbose(*this, fillPlaceholders(QStringLiteral(" %1: %2"), {reply->getString(QStringLiteral("group_name"), found),
                                                                         reply->getString(QStringLiteral("group_status"), found)}));
        return false;
    }
    tell(*this, 0, "Started Group Inventory successfully", "Started Groups Inventory.");
    m_complexId = reply->getString(QStringLiteral("complex_id"), found);
    const JSharedPtr status = waitForCommandStatus(false);
    const QString performFailure = QStringLiteral("Failed to perform Group Inventory");
    if (!status) {
        LEGACY_SAY_VERBOSE(*this, 2, performFailure);
        return false;
    }
    if (status->getInt(QStringLiteral("jcode"), found) != 0) {
        // Still uses the transfer result of the original post, since the wait hands back none.
        reportHttpError(transfer, performFailure);
        return false;
    }
    JIntentList groups;
    // The return value is not needed: without a "groups" tree the list stays empty, the loop does
    // nothing and the step ends as completed.
    statusGroups(status, groups);
    // Counts only the groups whose state is not UAN; groups in state UAN with a failing jcode do
    // not raise it.
    int failures = 0;
    bool result = true;
    for (const JSharedPtr &group : groups) {
        if (!group)
            continue;
        const QString name = group->getString(QStringLiteral("group_name"), found);
        const QString state = group->getString(QStringLiteral("group_state"), found);
        const int code = group->getInt(QStringLiteral("jcode"), found);
        // Built ahead of the branches because two of them print it: the wrong state and the
        // unexpected jcode.
        const QString failedBecause =
            fillPlaceholders(QStringLiteral(" %1: Failed Inventory because group has status - %2"),
                             {name, group->getString(QStringLiteral("group_status"), found)});
        if (state != QLatin1String("UAN")) {
            TARVO_LOG(2, fillPlaceholders(QStringLiteral("Failed Inventory for the group - %1"), {name}));
            printVerbose(*this, failedBecause);
            if (state == QLatin1String("ERROR")) {
                printVerbose(*this, fillPlaceholders(QStringLiteral(" %1: It has Error Nodes. Please remove Error Nodes from "
                                                                    "group and try again."),
                                                     {name}));
            }
            ++failures;
            if (m_continueOnError) {
                // With three groups all in a wrong state, failures is 1 and then 2, both below 3,
                // so those groups are dropped. At the third, 3 < 3 is false: no group is left to
                // go on with and the inventory fails. dropGroup changes the option records, not
                // the list being walked.
                if (failures < groups.size()) {
                    dropGroup(name);
                } else {
                    // Turning the option off matters beyond this loop: the test after it reports
                    // failure only when the option is off.
                    m_continueOnError = false;
                    result = false;
                }
            } else if (code != k_sameNodeAgain) {
                // Without continue-on-error the first group in a wrong state ends the loop, unless
                // its code says the node was already added; then the loop goes on and result stays
                // true.
                result = false;
                break;
            }
        } else if (code == 0) {
            tell(*this, 0, "Completed Inventory successfully on the group - %1", " %1: Completed Inventory successfully.", name);
            // A group without applicable components is still a success; this only adds a second
            // line.
            if (group->getString(QStringLiteral("group_phase"), found) == QLatin1String("NoComponents"))
                tell(*this, 0, "No Applicable Components found for the group - %1", " %1: No Applicable Components found.", name);
        } else if (code == k_sameNodeAgain) {
            // Dropped whether or not continue-on-error is set, and without a message, because the
            // code marks a repeated node and not a failed inventory.
            dropGroup(name);
        } else {
            TARVO_LOG(2, fillPlaceholders(QStringLiteral("Failed Inventory on the group - %1"), {name}));
            printVerbose(*this, failedBecause);
            // Leaves at once, so the general failure line after the loop is not said in this case.
            if (!m_continueOnError)
                return false;
        }
    }
    // Both ways of clearing result, the last group failing under continue-on-error and the break
    // without it, arrive here with the option off.
    if (!result && !m_continueOnError) {
        LEGACY_SAY_VERBOSE(*this, 2, QStringLiteral("Failed Groups Inventory"));
        return false;
    }
    LEGACY_SAY_VERBOSE(*this, 0, QStringLiteral("Completed Groups Inventory."));
    return true;
}

// The flags have an order: credentials wins when both are set, and with neither the deploy
// attributes are built.
bool CLegacyCommandOptions::setGroupAttributes(bool credentials, bool baseline)
{
    JSharedPtr fragment;
    if (credentials)
        fragment = buildGroupCredentials();
    else if (baseline)
        fragment = buildGroupBaselineAttributes();
    else
        fragment = buildGroupAttributes();
    // A null fragment means the records asked for nothing, so the step succeeds without contacting
    // the server. The baseline builder never returns null.
    if (!fragment)
        return true;
    return runGroupStep(*this, QStringLiteral("setattributes"), fragment, credentials ? k_credentialTexts : k_attributeTexts,
                        false);
}

// The last argument makes each group prove INSTALLDONE on top of a jcode of 0.
bool CLegacyCommandOptions::deployGroups()
{
    return runGroupStep(*this, QStringLiteral("deploy"), buildGroupDeployPayload(), k_groupDeployTexts, true);
}

// Works on m_groupOptions, the same list the group tree builders read, so a drop during the
// inventory affects the requests of later steps.
void CLegacyCommandOptions::dropGroup(const QString &name)
{
    removeFirstWithValue(m_groupOptions, name);
}

// Replaces m_payload and m_complexId like a real step does, so a caller cannot count on their
// earlier values afterwards.
QStringList CLegacyCommandOptions::getGroupNodes()
{
    QStringList members;
    if (!hasGroup())
        return members;
    setGroupsPayload(*this, buildGroupList());
    // No step: every failure says nothing and names no node.
    QByteArray answer;
    // Posts directly and not through postCommand, which takes a refusal text. The result of the
    // call is not looked at; a failed transfer has to show as an answer that yields no tree or a
    // nonzero jcode.
    m_connection.sendPostRequest(m_baseUrl + QStringLiteral("getnodesdata"), groupsBody(*this), &answer);
    const JSharedPtr reply = readReplyTree(answer);
    bool found = false;
    if (!reply || reply->getInt(QStringLiteral("jcode"), found) != 0)
        return members;
    m_complexId = reply->getString(QStringLiteral("complex_id"), found);
    const JSharedPtr status = waitForCommandStatus(false);
    JIntentList groups;
    // The order of the tests matters: the status is checked for null before its jcode and its
    // groups are read.
    if (!status || status->getInt(QStringLiteral("jcode"), found) != 0 || !statusGroups(status, groups))
        return members;
    for (const JSharedPtr &group : groups) {
        const JSharedPtr data = childTree(group, "output_data");
        for (const JSharedPtr &node : replyEntries(data, QStringLiteral("nodes"), QStringLiteral("node"))) {
            const QString name = replyText(node, QStringLiteral("name"));
            // A node in several groups is listed once, at its first place. Groups with a, b and b,
            // c give a, b, c; nodes without a name are left out.
            if (!name.isEmpty() && !members.contains(name))
                members.append(name);
        }
    }
    return members;
}

// Compares record values only, whatever the record is called, and removes every match and not just
// the first. Group records are not touched.
void CLegacyCommandOptions::removeTargets(const QStringList &names)
{
    const auto named = [&names](const CLegacyOptionRecord &record) { return names.contains(record.value); };
    // Pointers are used so that the member lists themselves are shortened. The remaining records
    // keep their order.
    for (CLegacyRecordList *records : {&m_targetOptions, &m_reportOptions, &m_componentOptions})
        records->erase(std::remove_if(records->begin(), records->end(), named), records->end());
}

} // namespace TarvoBinary
