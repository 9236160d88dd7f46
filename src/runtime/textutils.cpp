/*
 * Produces texts for messages: hints that depend on the run mode, HTTP reason phrases, the version
 * line, and engine messages with known warnings taken out. Hints and reason phrases come from
 * tables searched from top to bottom, with a fixed fallback when no row fits. The mode is read at
 * each call, so a hint follows the mode set at that time.
 */
#include "runtime/global.h"

#include "buildversion.h"

namespace TarvoBinary {

namespace {

// The hints follow the run mode; a legacy run names the setting the way its input
// file or its switches spell it. The first matching row wins.
const struct {
    const char *mode;
    // A row with null accepts whatever is left, so it must stay below the rows of the same mode
    // that name a word.
    const char *legacyWord; // null: any legacy mode
    InfoNumber skipPrereqs;
    InfoNumber bmcCredentials;
} k_modeHints[] = {
    {"console", nullptr, INFO_207, INFO_210},
    {"sui", "inputfile", INFO_208, INFO_211},
    {"sui", nullptr, INFO_209, INFO_212},
};

// The row type has no name, so the callers pass a generic lambda that picks the column they want;
// both hints share this one search.
template <typename Pick>
QString modeHint(Pick pick)
{
    for (const auto &row : k_modeHints) {
        if (CGlobal::g_mode.compare(QLatin1String(row.mode), Qt::CaseInsensitive) != 0)
            continue;
        // With mode "SUI" and legacy mode "InputFile" the second row fits, and the prerequisite
        // hint is INFO_208. With another legacy mode that row is passed over and the third gives
        // INFO_209.
        if (row.legacyWord
            && !CGlobal::g_legacy_mode.contains(QLatin1String(row.legacyWord), Qt::CaseInsensitive))
            continue;
        return CGlobal::g_strings.getInfo(pick(row));
    }
    // A mode without a row gets a null string, so the caller has no hint to show.
    return QString();
}

// The reason phrases of RFC 2616, section 6.1.1, as written there.
const struct {
    int code;
    const char *phrase;
} k_httpReasonPhrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Time-out"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Request Entity Too Large"},
    {414, "Request-URI Too Large"},
    {415, "Unsupported Media Type"},
    {416, "Requested range not satisfiable"},
    {417, "Expectation Failed"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Time-out"},
    {505, "HTTP Version not supported"},
};

} // namespace

QString CGlobal::textAfterSeparator(const QString text, const QString separator)
{
    // The first separator counts and later ones stay in the result: "a: b:c" with ":" gives "b:c".
    // Text without a separator comes back whole, trimmed.
    const int at = text.indexOf(separator);
    if (at < 0)
        return text.trimmed();
    return text.mid(at + separator.length()).trimmed();
}

QString CGlobal::stripEngineWarnings(const QString message)
{
    QString text = message;
    const QString pendingTasks = g_strings.getWarning(WARN_13);
    const QString queueException = g_strings.getWarning(WARN_14);
    // Only one of the two queue warnings is dropped: the pending-tasks one wins.
    if (text.contains(pendingTasks, Qt::CaseInsensitive))
        text.remove(pendingTasks, Qt::CaseInsensitive);
    else if (text.contains(queueException, Qt::CaseInsensitive))
        text.remove(queueException, Qt::CaseInsensitive);
    // These two are removed whichever queue warning was found above, at every place they occur and
    // in any letter case.
    text.remove(g_strings.getWarning(WARN_15), Qt::CaseInsensitive);
    text.remove(g_strings.getWarning(WARN_16), Qt::CaseInsensitive);
    return text;
}

QString CGlobal::skipPrereqsHint()
{
    return modeHint([](const auto &row) { return row.skipPrereqs; });
}

QString CGlobal::bmcCredentialsHint()
{
    return modeHint([](const auto &row) { return row.bmcCredentials; });
}

QString CGlobal::versionString()
{
    // The build macros must be string literals, since they are joined with their neighbours at
    // compile time. This part is made once; the text before it is looked up at each call.
    static const QString build = QStringLiteral(TARVO_RELEASE ".\"" TARVO_BUILD_NUMBER
                                                "\"." TARVO_SOURCE_REVISION ".x64");
    return g_strings.getInfo(INFO_67) + build + QLatin1Char('\n');
}

QString CGlobal::httpStatusText(int code)
{
    for (const auto &entry : k_httpReasonPhrases) {
        if (entry.code == code)
            return QString::fromLatin1(entry.phrase);
    }
    // A code without a row, such as 306, ends here, so the caller always gets a text to show.
    return QStringLiteral("Unknown");
}

} // namespace TarvoBinary
