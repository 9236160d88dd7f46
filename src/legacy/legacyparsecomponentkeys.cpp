// The component configuration keys of the input file's top level: each becomes a record
// without a component; the keys of a few allowed values refuse any other with -2.
// tests/legacy/legacyinputfile_test.cpp holds the tables' rules.

#include "legacy/legacyoptions.h"

#include "legacy/legacycommandoptions.h"
#include "messages/textfill.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// The value must be YES or NO in any letter case; anything else ends the run with error 189.
const char *const k_yesNoKeys[] = {
    "ip-restricted-logins", "local-access-enabled", "anonymous-access",     "ip-binding",      "tovakstartwebagent",
    "tovakstartstorageagent", "tovakstartnicagent", "tovaknotaintedkernel", "force-overwrite",
};

// Values of these keys are filed as they come, without a check, so an empty one is filed too.
const char *const k_freeKeys[] = {
    "tovaklocalhostrwcommstr",   "tovaklocalhostrocommstr",     "tovakmgmtstationrwipordns", "tovakmgmtstationrwcommstr",
    "tovakmgmtstationroipordns", "tovakmgmtstationrocommstr",   "tovakdeftrapcommstr",       "tovaktrapdestinationcommstr",
    "tovaktrapdestinationipordns", "tovaksyscontact",           "tovaksyslocation",          "orvaneplovanserver",
    "orvaneplovanloginid",       "orvaneplovanloginpasswd",     "admin-group",               "user-group",
    "operator-group",            "ip-binding-list",             "ip-restricted-exclude",     "ip-restricted-include",
    "certlist",                  "xenamelist",
};

// One key with its own short list of values and its own error number. The comparison applies to
// the value alone; the key is matched in any letter case.
struct CFixedValueKey
{
    const char *key;
    std::initializer_list<const char *> allowed;
    Qt::CaseSensitivity comparison;
    ErrorNumber error;
};

// Only "trustmode" compares its value by case: "trustbyall" is refused with error 192, while "y"
// passes for "orvaneqla2x00force".
const CFixedValueKey k_fixedValueKeys[] = {
    {"local-access-type", {"Administrator", "Anonymous"}, Qt::CaseInsensitive, ERR_191},
    {"trustmode", {"TrustByCert", "TrustByName", "TrustByAll"}, Qt::CaseSensitive, ERR_192},
    {"orvaneqla2x00force", {"Y", "N"}, Qt::CaseInsensitive, ERR_193},
    {"orvaneqla2x00fo", {"SinglePath", "SecurePath", "QLogicFailure"}, Qt::CaseInsensitive, ERR_194},
};

bool isOneOf(const QString &text, std::initializer_list<const char *> words, Qt::CaseSensitivity comparison)
{
    for (const char *word : words) {
        if (text.compare(QLatin1String(word), comparison) == 0)
            return true;
    }
    return false;
}

template <size_t N>
bool isListed(const QString &key, const char *const (&keys)[N])
{
    for (const char *entry : keys) {
        if (key.compare(QLatin1String(entry), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The key is named as written; only the yes/no keys point to the help.
[[noreturn]] void refuseValue(ErrorNumber error, const QString &key, bool withHelp)
{
    TARVO_SAY(2, fillPlaceholders(CGlobal::g_strings.getError(error), {key}));
    if (withHelp)
        TARVO_SAY(0, CGlobal::g_strings.getInfo(INFO_167));
    // The function is declared noreturn, so this call has to end the process; the caller files its
    // record right after the check and relies on that.
    CGlobal::exitProcess(-2);
}

} // namespace

// The three tables are tried in turn: yes/no keys, free keys, then keys of fixed values. Nothing
// is filed before the value has passed its check.
bool CLegacyOptions::handleComponentConfigKey(const QString &key, const QString &value,
                                              CLegacyCommandOptions *executor)
{
    if (isListed(key, k_yesNoKeys)) {
        if (!isOneOf(value, {"YES", "NO"}, Qt::CaseInsensitive))
            refuseValue(ERR_189, key, true);
    } else if (!isListed(key, k_freeKeys)) {
        // Stays null when no row has the key, which tells a foreign key from one with a wrong
        // value.
        const CFixedValueKey *fixed = nullptr;
        for (const CFixedValueKey &row : k_fixedValueKeys) {
            if (key.compare(QLatin1String(row.key), Qt::CaseInsensitive) == 0)
                fixed = &row;
        }
        if (!fixed)
            return false;
        if (!isOneOf(value, fixed->allowed, fixed->comparison))
            refuseValue(fixed->error, key, false);
    }
    // The key is filed in lower case and the value as written: "TrustMode" with "TrustByAll"
    // becomes "trustmode" and "TrustByAll". Without an executor the value is still checked and the
    // key still counts as handled.
    if (executor)
        executor->m_componentConfigOptions.append(CLegacyOptionRecord(key.toLower(), value));
    return true;
}

} // namespace TarvoBinary
