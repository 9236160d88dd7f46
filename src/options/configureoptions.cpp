/*
 * Reads the key=value words of the three configure actions into members and turns those into a
 * "japi" fragment. Export and import share one parse, which hands over to readValues; that loop
 * asks the virtual ownKeyPrefixes and takeOwnKey about the concrete option's extra key and then
 * calls checkFolder. Show has its own reader with two keys and no folder. Parsing leaves m_value
 * alone: buildIntent sets it, so it has to run after parse and before the fragment is used.
 */
#include "options/configureoptions.h"

#include <QDir>
#include <QObject>

#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

// The "=" is part of each prefix, so "baselines=x" does not pass for "baseline=x".
const QStringList kSharedPrefixes = {QStringLiteral("baseline="), QStringLiteral("dir="),
                                     QStringLiteral("component=")};

bool startsWithAny(const QString &word, const QStringList &prefixes)
{
    for (const QString &prefix : prefixes) {
        if (word.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool sameKey(const QString &key, const char *name)
{
    return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Installer packages are named with their file ending; the engine wants the id.
QString componentId(const QString &value)
{
    // Both endings are four characters long, so cutting 4 turns "cp0123.exe" into "cp0123".
    if (value.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)
        || value.endsWith(QLatin1String(".rpm"), Qt::CaseInsensitive))
        return value.left(value.size() - 4);
    return value;
}

// Callers check that args is not empty, since takeFirst needs a word. The size check lets them use
// at(0) and at(1) freely.
QStringList takePair(QStringList &args)
{
    const QString word = args.takeFirst();
    const QStringList pieces = CBaseOption::splitPairWord(word);
    if (pieces.size() != 2)
        CBaseOption::fail(ERR_50, {CSecretWords::forMessage(word)});
    return pieces;
}

}  // namespace

CConfigureComponentOption::CConfigureComponentOption(OptionId id, const QString &allComponents)
    : m_allComponents(allComponents)
{
    useTableRow(id);
}

CConfigureComponentOption::~CConfigureComponentOption() = default;

void CConfigureComponentOption::parse(QStringList &args, CSessionSettings &)
{
    if (args.isEmpty() || !CGlobal::isValueToken(args.first()))
        fail(ERR_19);
    // A word without "=" is the command's next word.
    if (!args.first().contains(QLatin1Char('=')))
        return;
    readValues(args);
}

// The loop ends at the first word with an unlisted prefix, and the baseline is checked before that
// word is. So "foo=1 baseline=/b" fails with ERR_214, as the baseline was never reached, while
// "baseline=/b foo=1" fails with ERR_80 once the folder check has passed.
void CConfigureComponentOption::readValues(QStringList &args)
{
    const QStringList prefixes = kSharedPrefixes + ownKeyPrefixes();
    while (!args.isEmpty() && startsWithAny(args.first(), prefixes)) {
        const QStringList pair = takePair(args);
        const QString &key = pair.at(0);
        const QString &value = pair.at(1);
        if (sameKey(key, "baseline"))
            m_baseline = QDir::cleanPath(value);
        else if (sameKey(key, "dir"))
            m_dir = value;
        else if (sameKey(key, "component"))
            m_component = componentId(value);
        else
            takeOwnKey(key, value);
    }
    if (m_baseline.isEmpty())
        fail(ERR_214);
    // Has to come before checkFolder, which tests m_dir. The baseline is already cleaned here, so
    // "baseline=/b//x/" without a dir gives the folder /b/x, while a typed dir is kept as written.
    if (m_dir.isEmpty())
        m_dir = m_baseline;
    checkFolder();
    if (!args.isEmpty() && args.first().contains(QLatin1Char('=')))
        fail(ERR_80, {CSecretWords::forMessage(args.first())});
}

bool CConfigureComponentOption::takeOwnKey(const QString &, const QString &)
{
    return false;
}

QStringList CConfigureComponentOption::ownKeyPrefixes() const
{
    return QStringList();
}

// Import keeps this empty check; export overrides it because it needs an existing, writable
// folder.
void CConfigureComponentOption::checkFolder()
{
}

// The word for all components is written back to m_component, so after this call the member is no
// longer empty even if no component was typed.
void CConfigureComponentOption::buildIntent()
{
    JSharedPtr fragment = createIntent(QStringLiteral("japi"));
    fragment->setString(QStringLiteral("folderPath"), m_dir);
    if (m_component.isEmpty())
        m_component = m_allComponents;
    fragment->setString(QStringLiteral("compId"), m_component);
    fragment->setString(QStringLiteral("baseline_location"), m_baseline);
    m_value = fragment;
}

CConfigureComponentExportOption::CConfigureComponentExportOption()
    : CConfigureComponentOption(OptionId::ConfigureComponentExport, QStringLiteral("EXPORTALL"))
    , m_includeCredentials(QStringLiteral("false"))
{
}

CConfigureComponentExportOption::CConfigureComponentExportOption(const QString &word)
    : CConfigureComponentExportOption()
{
    // Replaces the whole name list, so the given word is the only name left after the delegated
    // constructor.
    m_names = QStringList{word.toLower()};
}

CConfigureComponentExportOption::~CConfigureComponentExportOption() = default;

void CConfigureComponentExportOption::buildIntent()
{
    const QString notice =
        QObject::tr("Any existing component configurations in the specified location will be overwritten.");
    TARVO_SAY(0, notice);
    CConfigureComponentOption::buildIntent();
}

bool CConfigureComponentExportOption::takeOwnKey(const QString &key, const QString &value)
{
    if (!sameKey(key, "includeCredentials"))
        return false;
    m_includeCredentials = value;
    return true;
}

// Has to list every key that takeOwnKey handles: without its prefix here a key would end the loop
// in readValues and be refused with ERR_80.
QStringList CConfigureComponentExportOption::ownKeyPrefixes() const
{
    return {QStringLiteral("includeCredentials=")};
}

void CConfigureComponentExportOption::checkFolder()
{
    // Existence is tested first so that a missing folder is reported as ERR_224 and not as
    // unwritable.
    if (!QDir(m_dir).exists())
        fail(ERR_224, {m_dir});
    if (!CGlobal::isDirectoryWritable(m_dir))
        fail(ERR_231, {m_dir});
}

CConfigureComponentImportOption::CConfigureComponentImportOption()
    : CConfigureComponentOption(OptionId::ConfigureComponentImport, QStringLiteral("IMPORTALL"))
{
}

CConfigureComponentImportOption::CConfigureComponentImportOption(const QString &word)
    : CConfigureComponentImportOption()
{
    m_names = QStringList{word.toLower()};
}

CConfigureComponentImportOption::~CConfigureComponentImportOption() = default;

CConfigureComponentShowOption::CConfigureComponentShowOption()
{
    useTableRow(OptionId::ConfigureComponentShow);
}

CConfigureComponentShowOption::CConfigureComponentShowOption(const QString &word)
{
    useTableName(OptionId::ConfigureComponentShow);
    m_names.append(word.toLower());
}

CConfigureComponentShowOption::~CConfigureComponentShowOption() = default;

// A bare first word is left in args and both members stay empty, just as for "show" alone.
void CConfigureComponentShowOption::parse(QStringList &args, CSessionSettings &)
{
    // "show" alone asks for everything.
    if (args.isEmpty())
        return;
    if (!CGlobal::isValueToken(args.first()))
        fail(ERR_19);
    if (args.first().contains(QLatin1Char('=')))
        parseShowValues(args);
}

void CConfigureComponentShowOption::parseShowValues(QStringList &args)
{
    static const QStringList prefixes = {QStringLiteral("baseline="), QStringLiteral("component=")};
    while (!args.isEmpty()) {
        if (startsWithAny(args.first(), prefixes)) {
            const QStringList pair = takePair(args);
            // Only the two listed prefixes lead here, so a key other than baseline must be
            // component. A third prefix would need its own branch.
            if (sameKey(pair.at(0), "baseline"))
                m_baselineLocation = QDir::cleanPath(pair.at(1));
            else
                m_component = componentId(pair.at(1));
        } else if (args.first().contains(QLatin1Char('='))) {
            fail(ERR_80, {CSecretWords::forMessage(args.first())});
        } else {
            return;
        }
    }
}

// Unlike export and import, an unset component or baseline goes out as an empty text, with no
// substitute word.
void CConfigureComponentShowOption::buildIntent()
{
    JSharedPtr fragment = createIntent(QStringLiteral("japi"));
    fragment->setString(QStringLiteral("compId"), m_component);
    fragment->setString(QStringLiteral("baseline_location"), m_baselineLocation);
    m_value = fragment;
}

}  // namespace TarvoBinary
