/*
 * Reads the values and flags of the engine commands into request fragments. The retry option
 * differs from the others here: its parse() only fills the three text members, and the fragment
 * appears in m_value after a separate buildIntent() call. The force and clean-up flags take no
 * words, and the clean-up flags also write to the settings record and, for one command, to a
 * process-wide flag. The date-time option gathers its words into one text and checks it before
 * storing it.
 */
#include "options/retryoptions.h"

#include <QDateTime>
#include <QDir>

#include "runtime/global.h"
#include "runtime/secretwords.h"

namespace TarvoBinary {

namespace {

const QString kHttp = QStringLiteral("http");
const QString kFtp = QStringLiteral("ftp");
// The "=" is part of the key, so a word such as "typed=x" is not taken for "type=".
const char *const kRetryKeys[] = {"type=", "bundle=", "save_location="};
// Date and time are separated by one blank, which is also what the parser puts between the words
// it joins. Without an AM/PM part Qt reads the hour on the 24-hour clock.
const QString kDateTimePattern = QStringLiteral("M/d/yyyy hh:mm");

bool startsWithRetryKey(const QString &word)
{
    for (const char *key : kRetryKeys) {
        if (word.startsWith(QLatin1String(key), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Values are kept as typed, so comparisons with kHttp and kFtp go through here: "HTTP" counts as
// "http".
bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

CRetryOption::CRetryOption()
{
    useTableRow(OptionId::Retry);
}

CRetryOption::~CRetryOption() = default;

// When the first word has no "=", the three members stay as they were and the word remains in the
// list.
void CRetryOption::parse(QStringList &args, CSessionSettings &)
{
    if (args.isEmpty() || !CGlobal::isValueToken(args.first()))
        fail(ERR_17);
    // A first word without "=" is left for the command, which refuses it.
    if (args.first().contains(QLatin1Char('=')))
        parseRetryValues(args);
}

void CRetryOption::parseRetryValues(QStringList &args)
{
    // Stops at the first word without a known key; what is left over is judged after the loop.
    while (!args.isEmpty() && startsWithRetryKey(args.first())) {
        const QString word = args.takeFirst();
        const QStringList pieces = splitPairWord(word);
        // "type=" splits into one piece and "bundle=a=b" into three, and both raise error 50.
        if (pieces.size() != 2)
            fail(ERR_50, {CSecretWords::forMessage(word)});
        const QString key = pieces.at(0);
        const QString value = pieces.at(1);
        if (sameText(key, QStringLiteral("type"))) {
            // A second type raises error 93, whereas a later bundle or save location replaces the
            // earlier one.
            if (!m_type.isEmpty())
                fail(ERR_93);
            if (!sameText(value, kFtp) && !sameText(value, kHttp))
                fail(ERR_92, {value});
            m_type = value;
        } else if (sameText(key, QStringLiteral("save_location"))) {
            m_saveLocation = value;
            // The directory must already exist when the option is parsed. The cleaned path serves
            // only this test; the request gets the text as typed.
            if (!QDir(QDir::cleanPath(value)).exists())
                fail(ERR_96, {value});
        } else {
            if (sameText(m_type, kHttp)) {
                if (!value.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
                    && !value.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
                    fail(ERR_94, {value});
                // The file name is the last piece between slashes. Scheme, host and "bp12.xml"
                // give three pieces, and "bp12.xml" passes; with only scheme and host the host is
                // tested as the file name and normally raises error 95.
                const QStringList parts = value.split(QLatin1Char('/'), Qt::SkipEmptyParts);
                const QString file = parts.isEmpty() ? QString() : parts.last();
                if (!file.startsWith(QLatin1String("bp"), Qt::CaseInsensitive)
                    || !file.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
                    fail(ERR_95, {file});
            }
            m_bundle = value;
        }
    }
    // Tested only after the loop because the words may come in any order; a type alone, or with
    // just one of its two companions, raises error 81.
    if ((sameText(m_type, kFtp) || sameText(m_type, kHttp)) && (m_bundle.isEmpty() || m_saveLocation.isEmpty()))
        fail(ERR_81, {m_type});
    // A leftover word with "=" has an unknown key and raises error 80. A leftover word without "="
    // stays in the list for the caller.
    if (!args.isEmpty() && args.first().contains(QLatin1Char('=')))
        fail(ERR_80, {CSecretWords::forMessage(args.first())});
}

// Hides the static helper of the same name, so the base version has to be called with its class
// name. A member that was never given goes in as an empty text.
JSharedPtr CRetryOption::createIntent() const
{
    JSharedPtr fragment = CBaseOption::createIntent(QStringLiteral("japi"));
    fragment->setString(QStringLiteral("type"), m_type);
    fragment->setString(QStringLiteral("bundle"), m_bundle);
    fragment->setString(QStringLiteral("save_location"), m_saveLocation);
    return fragment;
}

// Call after parse() and before value(); parse() itself does not touch m_value.
void CRetryOption::buildIntent()
{
    m_value = createIntent();
}

CForceOption::CForceOption()
{
    useTableRow(OptionId::Force);
}

CForceOption::~CForceOption() = default;

void CForceOption::parse(QStringList &, CSessionSettings &)
{
    JSharedPtr fragment = createIntent(QStringLiteral("japi"));
    // The engine reads a text here, not a boolean.
    fragment->setString(QStringLiteral("force"), QStringLiteral("true"));
    m_value = fragment;
}

// The member pointer lets one parse() serve both flags. Both pointers are used without a null
// test, and processFlag must outlive the option; the derived classes pass static flags.
CCleanUpFlagOption::CCleanUpFlagOption(OptionId id, bool CSessionSettings::*field, bool *processFlag)
    : mp_field(field)
    , mp_processFlag(processFlag)
{
    useTableRow(id);
}

CCleanUpFlagOption::~CCleanUpFlagOption() = default;

// Reads settings.command, so the command must be recorded before this runs.
void CCleanUpFlagOption::parse(QStringList &, CSessionSettings &settings)
{
    JSharedPtr fragment = createIntent(QStringLiteral("japi"));
    settings.*mp_field = true;
    // Only the shutdown empties the client's own temp directory; deploy passes the
    // flag to the engine in its request instead.
    if (settings.command == QLatin1String("shutdownengine"))
        *mp_processFlag = true;
    // The member name is the option's first table word, "cleanup_onexit" or "cleanupall_onexit",
    // so changing that word in the table changes the request too.
    fragment->setBool(m_names.first(), settings.*mp_field);
    m_value = fragment;
}

CCleanUpOnExitOption::CCleanUpOnExitOption()
    : CCleanUpFlagOption(OptionId::CleanUpOnExit, &CSessionSettings::cleanupOnExit, &CGlobal::g_cleanUpOnExit)
{
}

CCleanUpOnExitOption::~CCleanUpOnExitOption() = default;

CCleanUpAllOnExitOption::CCleanUpAllOnExitOption()
    : CCleanUpFlagOption(OptionId::CleanUpAllOnExit, &CSessionSettings::cleanupAllOnExit,
                         &CGlobal::g_cleanUpAllOnExit)
{
}

CCleanUpAllOnExitOption::~CCleanUpAllOnExitOption() = default;

CDateTimeOption::CDateTimeOption()
{
    useTableRow(OptionId::DateTime);
}

CDateTimeOption::~CDateTimeOption() = default;

void CDateTimeOption::parse(QStringList &args, CSessionSettings &)
{
    if (args.isEmpty() || !CGlobal::isValueToken(args.first()))
        fail(ERR_26);
    JSharedPtr fragment = createIntent(QStringLiteral("top"));
    QStringList taken;
    // Date and time may come as two words or as one quoted word. As the loop takes the whole run
    // of value words, an extra word ends up in the text and raises error 90 instead of being left
    // over.
    while (!args.isEmpty() && CGlobal::isValueToken(args.first()))
        taken.append(args.takeFirst());
    const QString text = taken.join(QLatin1Char(' '));
    const QDateTime when = QDateTime::fromString(text, kDateTimePattern);
    if (!when.isValid())
        fail(ERR_90, {text});
    // The parsed date only proves the text valid; the typed text is what gets stored.
    fragment->setString(QStringLiteral("datetime"), text);
    m_value = fragment;
}

}  // namespace TarvoBinary
