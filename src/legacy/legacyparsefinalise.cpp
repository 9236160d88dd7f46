// The finalisation of a legacy parse: the defaults the user left out and the checks that
// need the whole command line. The steps run in a fixed order; the first that fails ends
// the run.

#include "legacy/legacyoptions.h"

#include <QDir>

#include "legacy/legacyparserows.h"
#include "messages/textfill.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

namespace TarvoBinary {

namespace {

using E = CLegacyCommandOptions;

const char *const k_target = "target";

// Does not return, so the checks below carry no return of their own and each step may take the
// earlier ones as passed.
[[noreturn]] void fail(ErrorNumber error, bool withHelp, int status, const QStringList &arguments = {})
{
    refuseLegacy(fillPlaceholders(CGlobal::g_strings.getError(error), arguments), status, withHelp);
}

bool namesThisMachine(const QString &value)
{
    return value.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || CGlobal::isLocalHost(value.trimmed());
}

// An empty type counts as vCenter, so the vCenter options are accepted when no target type was
// set; the same holds for "unknown".
bool isVcenterType(const QString &type)
{
    return type.isEmpty() || type.compare(QLatin1String("vmware"), Qt::CaseInsensitive) == 0
           || type.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0;
}

// Where the records of the local node go: the end of the block of the first target that
// names this machine, that is before the next target record, or the end of the list.
int localBlockEnd(const CLegacyRecordList &targets)
{
    // With the records target=hostA, username, target=localhost, password, target=hostB the first
    // loop stops at 2 and the second at 4, so new records land between password and hostB.
    int index = 0;
    while (index < targets.size()
           && !(targets.at(index).name == QLatin1String(k_target) && namesThisMachine(targets.at(index).value)))
        ++index;
    if (index == targets.size())
        return index;
    // Steps over the local target record itself; otherwise the next loop would stop on it at once
    // and the records would go in front of their own target.
    ++index;
    while (index < targets.size() && targets.at(index).name != QLatin1String(k_target))
        ++index;
    return index;
}

} // namespace

void CLegacyOptions::finalize(CLegacyCommandOptions *executor, CSessionSettings *settings)
{
    if (m_invalidOptionSeen)
        fail(ERR_158, true, -1, {m_invalidOptions});
    if (m_noMgmt && m_mgmtOptionGiven)
        fail(ERR_216, false, -1);

    // Without a target the local machine is taken, and m_localTarget then steers the credential
    // and dependency steps below.
    if (!m_targetGiven) {
        m_localTarget = true;
        fileRecord(executor, {&E::m_targetOptions, &E::m_componentOptions, &E::m_reportOptions},
                   QString::fromLatin1(k_target), QStringLiteral("localhost"));
        // With no target on the command line no option can be misplaced before one; a list left
        // filled would be refused with ERR_208 further down.
        m_optionsBeforeTarget.clear();
    }

    // Missing settings count as a mode other than "sui". The default target is filed by now, so
    // its record is compared with the own addresses like the others.
    if (executor && executor->m_expressInstall && !(settings && settings->mode == QLatin1String("sui"))) {
        const QStringList own = CGlobal::localAddresses();
        for (const CLegacyOptionRecord &record : qAsConst(executor->m_targetOptions)) {
            if (record.name == QLatin1String(k_target) && !own.contains(record.value, Qt::CaseInsensitive))
                fail(ERR_217, false, -1);
        }
        if (!m_onFailedDependency)
            fileRecord(executor, {&E::m_deployOptions}, QStringLiteral("on_failed_dependency"),
                       QStringLiteral("OMIT_COMPONENT"));
        if (!m_continueOnError)
            fileRecord(executor, {&E::m_componentOptions}, QStringLiteral("continue_on_error"),
                       QStringLiteral("FAILEDDEPENDENCIES"));
    }

    if (!m_locationGiven) {
        // The directory above the current one is the fallback: run from /opt/tarvo/bin it is
        // /opt/tarvo. cdUp moves only this QDir, not the process. m_locationGiven stays false, so
        // the dependency default further down still sees that the user named no location.
        QString location = QString::fromLocal8Bit(qgetenv("TARVO_ROOT"));
        if (location.isEmpty()) {
            QDir parent = QDir::current();
            if (!parent.cdUp())
                fail(ERR_157, false, -1);
            location = parent.absolutePath();
        }
        if (!hasPrefixedArgument(QStringLiteral("use_vemra_saved")))
            fileRecord(executor,
                       {&E::m_baselineOptions, &E::m_targetOptions, &E::m_reportOptions, &E::m_groupOptions},
                       QStringLiteral("use_location"), location);
        if (m_expressInstall)
            fileRecord(executor, {&E::m_targetOptions}, QStringLiteral("express_install"), QStringLiteral("true"));
    }
    // An express install tells every node so, whatever the order of its options.
    if (m_expressInstall && executor) {
        // If use_location came before the express option, handleLocationOption filed no marker;
        // the search adds it then and avoids a second one when it is already there.
        bool marked = false;
        for (const CLegacyOptionRecord &record : qAsConst(executor->m_targetOptions))
            marked = marked || record.name == QLatin1String("express_install");
        if (!marked)
            fileRecord(executor, {&E::m_targetOptions}, QStringLiteral("express_install"), QStringLiteral("true"));
    }

    // The current user's credentials go to the local node only.
    if (!m_userGiven && !m_passwordGiven && m_localTarget) {
        if (executor) {
            // Raising the position after each insert keeps the three in the order listed: starting
            // at 4 they take 4, 5 and 6, and a following target moves to 7.
            int at = localBlockEnd(executor->m_targetOptions);
            for (const char *name : {"username", "password", "use_current_credentials"})
                executor->m_targetOptions.insert(at++, CLegacyOptionRecord(QLatin1String(name), QString()));
        }
        m_currentCredentialGiven = true;
    }

    // The vCenter host, user and password come together or not at all: host and user without a
    // password, or a user alone, end in ERR_204. With another target type, one of them is enough
    // for ERR_205.
    if (!isVcenterType(m_targetType)) {
        if (m_vcenterHostGiven || m_vcenterUserGiven || m_vcenterPasswordGiven)
            fail(ERR_205, false, -1);
    } else if (m_vcenterHostGiven ? !(m_vcenterUserGiven && m_vcenterPasswordGiven)
                                  : (m_vcenterUserGiven || m_vcenterPasswordGiven)) {
        fail(ERR_204, false, -1);
    }

    if (m_localTarget) {
        if (!m_userGiven && !m_passwordGiven && !m_locationGiven && !m_onFailedDependency)
            fileRecord(executor, {&E::m_deployOptions}, QStringLiteral("on_failed_dependency"),
                       QStringLiteral("omithost"));
    } else if (!m_currentCredentialGiven) {
        // A remote target needs a user and a secret. The vCenter user and password count too,
        // while an SSH key replaces only the password.
        if (!m_userGiven && !m_vcenterUserGiven)
            fail(ERR_155, false, -1);
        if (!m_passwordGiven && !m_useSshKey && !m_vcenterPasswordGiven)
            fail(ERR_156, false, -1);
    }

    if (!m_optionsBeforeTarget.isEmpty())
        fail(ERR_208, true, -2, {m_optionsBeforeTarget.join(QStringLiteral(", "))});
    if (!m_saveInstallSetGiven && (m_installSetNameGiven || m_installSetDescriptionGiven || m_manageVemraRepositoryGiven))
        fail(ERR_243, true, -1, {QStringLiteral("save_install_set")});
    if (m_updateRecoverySetGiven) {
        if (!m_saveInstallSetGiven && !m_useVemraSavedGiven)
            fail(ERR_245, true, -1, {QStringLiteral("update_existing_recoveryset")});
        if (m_stageOnlyGiven)
            fail(ERR_244, true, -1, {QStringLiteral("update_existing_recoveryset")});
    }

    if (m_scheduleFromGiven && m_scheduleToGiven) {
        const QDateTime from = readScheduleTime(deployOptionValue(executor, QStringLiteral("schedule_deploy_from")));
        const QDateTime to = readScheduleTime(deployOptionValue(executor, QStringLiteral("schedule_deploy_to")));
        if (!from.isValid() || !to.isValid())
            fail(ERR_265, true, -2);
        // The order of the tests matters, as a negative window is also below 3600. From 10:00:00
        // to 10:59:59 gives 3599 and ERR_269, to 11:00:00 gives 3600 and passes; equal or reversed
        // times give ERR_268.
        const qint64 window = from.secsTo(to);
        if (window <= 0)
            fail(ERR_268, true, -2);
        if (window < 3600)
            fail(ERR_269, true, -2);
    }

    if (m_componentGiven && m_useVemraSavedGiven)
        fail(ERR_255, true, -2, {QStringLiteral("c or component")});
}

} // namespace TarvoBinary
