// The add-nodes checks: each node gets its type, takes what it lacks from the defaults
// entry, is held to the credential rules of its type, and is asked on the console for
// a user, password, pass phrase or module credential it still lacks. A closed input
// answers empty; only the su and Lunvar rules turn an empty answer into an error.

#include "messages/textfill.h"
#include "options/addnodesoption.h"
#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// Only the type is lowered, so value has to be given in lower case or the test can never be true.
bool isType(const QString &type, const char *value)
{
    return type.toLower() == QLatin1String(value);
}

bool isLocalhost(const CAddNodeEntry &entry)
{
    return entry.address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

bool isLinuxLike(const QString &type)
{
    return isType(type, "linux") || isType(type, "kestrix");
}

QString prompt(InfoNumber number, const QStringList &values)
{
    return fillPlaceholders(CGlobal::g_strings.getInfo(number), values);
}

QString askUser(InfoNumber number, const QStringList &values)
{
    return CGlobal::promptUser(prompt(number, values));
}

// Secrets are read without echo and never printed or logged.
QString askSecret(InfoNumber number, const QStringList &values)
{
    return CGlobal::promptPassword(prompt(number, values));
}

}  // namespace

void CAddNodesOption::validateNodes()
{
    // The defaults go first so that a secret asked for them is there when nodes copy it: with
    // "user=root" and no password in the defaults, one prompt serves the nodes that inherit that
    // login.
    checkKeyFileOptions(m_defaults);
    for (CAddNodeEntry *entry : qAsConst(m_nodes)) {
        if (!entry)
            continue;
        // Has to precede the other two checks, which depend on the final type, and the su check
        // also on the login settled here.
        checkNodeType(*entry);
        checkSuCredentials(*entry);
        checkLunvarCredentials(*entry);
    }
}

void CAddNodesOption::checkKeyFileOptions(CAddNodeEntry &entry)
{
    // For the defaults entry this is the fixed text set by parseDefaults(), so messages and
    // prompts can name it like a node.
    const QString &name = entry.address;
    if (!entry.passphrase.isEmpty() && entry.privateKeyFile.isEmpty())
        fail(ERR_58, {name});
    // A password, key file or pass phrase needs a user, and password and key file exclude each
    // other.
    if (!entry.passphrase.isEmpty() || !entry.privateKeyFile.isEmpty() || !entry.password.isEmpty()) {
        if (entry.user.isEmpty())
            fail(ERR_54, {name});
        if (!entry.password.isEmpty() && !entry.privateKeyFile.isEmpty())
            fail(ERR_56, {name});
        // A key file goes with a Linux-like, unknown or still empty type; with "windows" it ends
        // in error 62.
        if (!entry.privateKeyFile.isEmpty() && entry.password.isEmpty() && !entry.type.isEmpty()
            && !isType(entry.type, "unknown") && !isLinuxLike(entry.type))
            fail(ERR_62, {entry.type, name});
    }
    // The prompts come after the rules above, so nobody types a secret for an entry those rules
    // refuse.
    if (!entry.privateKeyFile.isEmpty() && entry.passphrase.isEmpty()
        && CGlobal::checkSshKeyFile(entry.privateKeyFile))
        entry.passphrase = askSecret(INFO_138, {name, entry.privateKeyFile});
    if (!entry.user.isEmpty() && entry.password.isEmpty() && entry.privateKeyFile.isEmpty())
        entry.password = askSecret(INFO_137, {name, entry.user});
    if (!entry.vemraUser.isEmpty() && entry.vemraPassword.isEmpty())
        entry.vemraPassword = askSecret(INFO_160, {name, entry.vemraUser});
}

void CAddNodesOption::checkNodeType(CAddNodeEntry &entry)
{
    // The node's own type wins, then that of the defaults, then "unknown"; from here on the type
    // is not empty.
    if (entry.type.isEmpty())
        entry.type = m_defaults.type.isEmpty() ? QStringLiteral("unknown") : m_defaults.type;
    // Here the order is the reverse of the type's: a value in the defaults replaces the node's
    // own.
    if (!m_defaults.overrideExistingConnection.isEmpty())
        entry.overrideExistingConnection = m_defaults.overrideExistingConnection;
    if (isLocalhost(entry) && !isLinuxLike(entry.type) && !isType(entry.type, "windows")
        && !isType(entry.type, "unknown"))
        fail(ERR_79);
    if (!isLinuxLike(entry.type) && (!entry.suUser.isEmpty() || !entry.suPassword.isEmpty() || entry.useSudo))
        fail(ERR_78, {entry.address});
    // Runs before anything is inherited, so it judges the node's own words: a pass phrase without
    // a key file is error 58 even if the defaults hold a key file.
    checkKeyFileOptions(entry);
    // The local machine logs in as the operator; it neither inherits nor is asked.
    if (isLocalhost(entry))
        return;

    // A login is inherited as a whole, and only by a node with neither password nor key file, so
    // halves of two logins are not mixed. A default key file goes to unknown and linux nodes; a
    // windows node gets nothing from it and reaches the prompt below.
    if (entry.password.isEmpty() && entry.privateKeyFile.isEmpty()
        && (!m_defaults.password.isEmpty() || !m_defaults.privateKeyFile.isEmpty())) {
        if (!m_defaults.password.isEmpty()) {
            entry.user = m_defaults.user;
            entry.password = m_defaults.password;
        } else if (isType(entry.type, "unknown") || isType(entry.type, "linux")) {
            entry.user = m_defaults.user;
            entry.privateKeyFile = m_defaults.privateKeyFile;
            entry.passphrase = m_defaults.passphrase;
        }
    }
    const bool vcenterComplete =
        !entry.vcenterHost.isEmpty() && !entry.vcenterUser.isEmpty() && !entry.vcenterPassword.isEmpty();
    // Any one of these counts as a login and spares the prompt: a full vCenter triple, a password,
    // a key file or the current credentials.
    if (vcenterComplete || !entry.password.isEmpty() || !entry.privateKeyFile.isEmpty()
        || entry.useCurrentCredentials.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return;
    // The user is asked first because the password prompt names it.
    entry.user = askUser(INFO_136, {entry.address});
    entry.password = askSecret(INFO_137, {entry.address, entry.user});
}

void CAddNodesOption::checkSuCredentials(CAddNodeEntry &entry)
{
    // Without any su word there is nothing to check; one half of the pair is enough to go on.
    if (!isLinuxLike(entry.type) || (entry.suUser.isEmpty() && entry.suPassword.isEmpty()))
        return;
    if (entry.useSudo)
        fail(ERR_100, {entry.address});
    if (!entry.suUser.isEmpty() && !entry.suPassword.isEmpty()) {
        // A complete su pair still needs a login to start from. It can be missing for localhost,
        // which checkNodeType() leaves unasked, and a user or a password alone is enough to skip
        // the prompt.
        if (!entry.user.isEmpty() || !entry.password.isEmpty())
            return;
        entry.user = askUser(INFO_136, {entry.address});
        entry.password = askSecret(INFO_137, {entry.address, entry.user});
        if (entry.user.isEmpty() || entry.password.isEmpty())
            fail(ERR_97, {entry.address});
        return;
    }
    // Just the missing half is asked: with su_user=root given, the only prompt is for the password
    // of root.
    if (entry.suUser.isEmpty())
        entry.suUser = askUser(INFO_139, {entry.address});
    if (entry.suPassword.isEmpty())
        entry.suPassword = askSecret(INFO_140, {entry.address, entry.suUser});
    if (entry.suUser.isEmpty() || entry.suPassword.isEmpty())
        fail(ERR_99, {entry.address});
}

void CAddNodesOption::checkLunvarCredentials(CAddNodeEntry &entry)
{
    // Other types and complete pairs leave here, so below at least one half is missing.
    if (!isType(entry.type, "lunvar") || (!entry.ebrinUser.isEmpty() && !entry.ebrinPassword.isEmpty()))
        return;
    if (entry.ebrinUser.isEmpty())
        entry.ebrinUser = askUser(INFO_158, {entry.address});
    if (entry.ebrinPassword.isEmpty())
        entry.ebrinPassword = askSecret(INFO_159, {entry.address, entry.ebrinUser});
    if (entry.ebrinUser.isEmpty() || entry.ebrinPassword.isEmpty())
        fail(ERR_61, {entry.address});
}

}  // namespace TarvoBinary
