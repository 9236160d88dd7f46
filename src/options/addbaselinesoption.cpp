/*
 * Turns the words of the baselines option into a list of locations plus attribute defaults, and
 * both into a request tree. parse() reads the leading attribute words into the members first, then
 * the locations, each followed by its own credential words. checkLocationCredentials() has to run
 * between parse() and buildIntent(): it sets the location type that buildIntent() writes and
 * branches on, and completes credentials from the attributes. Broken rules go to fail(), and the
 * code behind those calls relies on it not returning, as where pieces are indexed right after
 * their count was checked.
 */
#include "options/addbaselinesoption.h"

#include <QDir>

#include <memory>

#include "messages/textfill.h"
#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

// takeAttribute() handles a key that none of its branches match as filter_os, so a key added here
// needs its own branch there.
const char *const kAttributeKeys[] = {"username", "password", "type",       "bundle",
                                      "save_location", "unc_username", "unc_password", "filter_os"};
// Must stay in step with credentialField(): parseLocations() dereferences its result untested, so
// a key listed here without a branch there would mean a null dereference.
const char *const kCredentialKeys[] = {"username", "password", "unc_username", "unc_password"};
const char *const kOsFilters[] = {"windows", "linux", "vmware"};

// The array comes in by reference so that N is deduced and the loop covers the whole table. The
// "=" is part of the prefix: "type=http" matches the key "type", while "types=x" and a bare "type"
// do not.
template <size_t N>
bool startsWithKey(const QString &word, const char *const (&keys)[N])
{
    for (const char *key : keys) {
        if (word.startsWith(QLatin1String(key) + QLatin1Char('='), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool sameText(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The credential fields a key word fills, on a location or on the attribute defaults.
QString *credentialField(const QString &key, QString &user, QString &password, QString &uncUser,
                         QString &uncPassword)
{
    if (sameText(key, "username"))
        return &user;
    if (sameText(key, "password"))
        return &password;
    if (sameText(key, "unc_username"))
        return &uncUser;
    if (sameText(key, "unc_password"))
        return &uncPassword;
    // Null tells takeAttribute() that the key is no credential and the other attributes are to be
    // tried.
    return nullptr;
}

}  // namespace

CAddBaselinesOption::CAddBaselinesOption()
{
    useTableRow(OptionId::AddBaselines);
}

CAddBaselinesOption::~CAddBaselinesOption()
{
    // The list owns its entries as raw pointers; parseLocations() hands them over with release().
    qDeleteAll(m_locations);
    m_locations.clear();
}

void CAddBaselinesOption::parse(QStringList &args, CSessionSettings &)
{
    if (args.isEmpty() || !CGlobal::isValueToken(args.first()))
        fail(ERR_17);
    // Attribute words can only stand ahead of the locations, since parseLocations() refuses a word
    // with "=" where it expects a location.
    if (args.first().contains(QLatin1Char('=')))
        parseAttributes(args);
    parseLocations(args);
}

void CAddBaselinesOption::parseAttributes(QStringList &args)
{
    // Stops at the first word without an attribute key. Of "type=unc", "unc_username=bob",
    // "D:\base" the first two are taken and the third is left for parseLocations().
    while (!args.isEmpty() && startsWithKey(args.first(), kAttributeKeys)) {
        const QString word = args.takeFirst();
        // An empty OS filter is its own error, so its empty piece is kept.
        const bool filter = word.startsWith(QLatin1String("filter_os="), Qt::CaseInsensitive);
        // "username=" splits into one piece and ends in error 50, while "filter_os=" keeps its
        // empty second piece, passes the count and gets error 233 from takeFilterOs().
        const QStringList pieces = word.split(QLatin1Char('='), filter ? Qt::KeepEmptyParts : Qt::SkipEmptyParts);
        if (pieces.size() != 2)
            fail(ERR_50, {CSecretWords::forMessage(word)});
        takeAttribute(pieces.at(0), pieces.at(1));
    }
    // Attribute words may come in any order, so what depends on several of them is tested once the
    // whole block is read.
    if (sameText(m_type, "http") && (m_bundle.isEmpty() || m_saveLocation.isEmpty()))
        fail(ERR_81, {m_type});
    // If just one of the two was given, nothing is filled in, and a UNC location lacking the other
    // half later ends in error 97. With "0" in both, that location passes, because the later check
    // looks for empty text.
    if (sameText(m_type, "unc") && m_uncUser.isEmpty() && m_uncPassword.isEmpty()) {
        // The engine's marker for "no credentials" on a share.
        m_uncUser = QStringLiteral("0");
        m_uncPassword = QStringLiteral("0");
    }
    // What remains with a "=" carries an unknown key, such as "colour=red"; without "=" it is
    // taken for a location.
    if (!args.isEmpty() && args.first().contains(QLatin1Char('=')))
        fail(ERR_80, {CSecretWords::forMessage(args.first())});
}

void CAddBaselinesOption::takeAttribute(const QString &key, const QString &value)
{
    if (QString *field = credentialField(key, m_user, m_password, m_uncUser, m_uncPassword)) {
        *field = value;
    } else if (sameText(key, "type")) {
        // A second type is an error, whereas a repeated credential, bundle or save_location
        // replaces the earlier value and a repeated filter_os adds to the list.
        if (!m_type.isEmpty())
            fail(ERR_93);
        if (sameText(value, "ftp"))
            fail(ERR_237, {value});
        if (!sameText(value, "http") && !sameText(value, "unc"))
            fail(ERR_92, {value});
        m_type = value;
    } else if (sameText(key, "bundle")) {
        if (sameText(m_type, "http") && !value.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
            && !value.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            fail(ERR_94, {value});
        m_bundle = value;
    } else if (sameText(key, "save_location")) {
        takeSaveLocation(value);
    } else {
        takeFilterOs(value);
    }
}

void CAddBaselinesOption::takeSaveLocation(const QString &value)
{
    // The value is kept as typed; the cleaned path serves just the two checks below.
    m_saveLocation = value;
    const QDir folder(QDir::cleanPath(QDir::fromNativeSeparators(value)));
    if (!folder.exists())
        fail(ERR_96, {value});
    // Hidden and system entries count too, so a folder holding nothing but a hidden file is
    // refused as not empty.
    if (!folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        fail(ERR_103, {value});
}

void CAddBaselinesOption::takeFilterOs(const QString &value)
{
    // "windows,beos" leaves "windows," in m_filterOs and "beos" in refused, so error 233 names
    // "beos". An accepted "windows,linux" is stored as "windows,linux," with the closing comma.
    const QStringList parts = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList refused;
    for (const QString &part : parts) {
        bool known = false;
        for (const char *os : kOsFilters)
            known = known || sameText(part, os);
        if (known)
            m_filterOs += part.trimmed() + QLatin1Char(',');
        else
            refused.append(part);
    }
    if (parts.isEmpty() || !refused.isEmpty())
        fail(ERR_233, {refused.join(QLatin1Char(','))});
}

void CAddBaselinesOption::parseLocations(QStringList &args)
{
    int count = 0;
    while (!args.isEmpty() && CGlobal::isValueToken(args.first())) {
        const QString word = args.takeFirst();
        if (word.contains(QLatin1Char('=')))
            fail(ERR_50, {CSecretWords::forMessage(word)});
        // Owned here until release() below, so an exception on the way would free the half-read
        // entry.
        std::unique_ptr<CAddBaselineLocation> location(new CAddBaselineLocation);
        location->uri = word;
        // Credentials belong to the location they follow: "\\srv\share unc_username=bob D:\base"
        // gives two locations, and "bob" goes to the first.
        while (!args.isEmpty() && startsWithKey(args.first(), kCredentialKeys)) {
            const QString pair = args.takeFirst();
            const QStringList pieces = splitPairWord(pair);
            if (pieces.size() != 2)
                fail(ERR_50, {CSecretWords::forMessage(pair)});
            *credentialField(pieces.at(0), location->user, location->password, location->uncUser,
                             location->uncPassword) = pieces.at(1);
        }
        m_locations.append(location.release());
        ++count;
    }
    // With type "http" or "unc" the attribute words may stand alone; otherwise at least one
    // location is required.
    if (!sameText(m_type, "http") && !sameText(m_type, "unc") && count == 0)
        fail(ERR_16);
}

// Judges by the leading characters alone. One leading backslash is enough for UNC, and what
// matches neither prefix counts as LOCAL, so nothing is refused here.
QString CAddBaselinesOption::locationType(const QString &location)
{
    if (location.startsWith(QLatin1Char('\\')))
        return QStringLiteral("UNC");
    if (location.startsWith(QLatin1String("ftp:\\"), Qt::CaseInsensitive))
        return QStringLiteral("FTP");
    return QStringLiteral("LOCAL");
}

void CAddBaselinesOption::checkLocationCredentials()
{
    for (CAddBaselineLocation *location : qAsConst(m_locations)) {
        if (!location)
            continue;
        location->locationType = locationType(location->uri);
        // A local path needs no login, so a user or password typed for it is dropped, with a log
        // entry, and buildIntent() then leaves both out.
        if (location->locationType == QLatin1String("LOCAL")) {
            location->user.clear();
            location->password.clear();
            TARVO_LOG(0, fillPlaceholders(CGlobal::g_strings.getInfo(INFO_6), {location->uri}));
            continue;
        }
        const bool unc = location->locationType == QLatin1String("UNC");
        // References into the location, so the defaults assigned below land in the entry itself.
        // UNC and FTP use separate pairs of fields.
        QString &user = unc ? location->uncUser : location->user;
        QString &password = unc ? location->uncPassword : location->password;
        // Each half is completed on its own: a location with user "bob" and no password keeps
        // "bob" and takes the default password.
        if (user.isEmpty())
            user = unc ? m_uncUser : m_user;
        if (password.isEmpty())
            password = unc ? m_uncPassword : m_password;
        if (user.isEmpty() || password.isEmpty())
            fail(ERR_97, {location->uri});
    }
}

void CAddBaselinesOption::buildIntent()
{
    const QString list = QStringLiteral("baseline");
    JSharedPtr root = createIntent(QStringLiteral("baselines"));
    root->setIntentList(list, JIntentList(), false);
    for (const CAddBaselineLocation *location : qAsConst(m_locations)) {
        if (!location)
            continue;
        JSharedPtr child = createIntent(list);
        child->setString(QStringLiteral("uri"), location->uri);
        if (!location->user.isEmpty())
            child->setString(QStringLiteral("username"), location->user);
        if (!location->password.isEmpty())
            child->setString(QStringLiteral("password"), location->password);
        child->setString(QStringLiteral("locationtype"), location->locationType);
        child->setBool(QStringLiteral("selected"), true);
        if (location->locationType.compare(QLatin1String("unc"), Qt::CaseInsensitive) == 0) {
            child->setString(QStringLiteral("unc_username"), location->uncUser);
            child->setString(QStringLiteral("unc_password"), location->uncPassword);
        }
        root->appendIntent(list, child);
    }
    // The remote baseline joins the same list behind the locations and is built from attributes
    // alone. Type "unc" adds no such entry; it only affects defaults and the need for a location.
    if (sameText(m_type, "http")) {
        JSharedPtr bundle = createIntent(list);
        bundle->setString(QStringLiteral("locationtype"), m_type);
        bundle->setString(QStringLiteral("bundle"), m_bundle);
        bundle->setString(QStringLiteral("working_location"), m_saveLocation);
        bundle->setString(QStringLiteral("filter_os"), m_filterOs);
        root->appendIntent(list, bundle);
    }
    m_value = root;
}

}  // namespace TarvoBinary
