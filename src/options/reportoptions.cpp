/*
 * Turns the words after a report, format, search or web baseline option into a request fragment
 * held in m_value. The parsers look at the front of the argument list, take the words that belong
 * to them and leave the next option for the caller. A fragment is assigned to m_value as the last
 * step, so a parse that throws leaves the earlier value in place. The lookup tables tie the
 * accepted words to what they mean for the request.
 */
#include "options/reportoptions.h"

#include "runtime/global.h"

namespace TarvoBinary {

namespace {

// Pairs the word typed by the user with the boolean member that it switches on in the request.
struct CReportTypeRow {
    const char *word;
    const char *member;
};

// The member cannot be derived from the word: "faileddep" sets "dependency_report" and
// "installables" sets "deploy_preview_report". Words must stay unique when compared without case.
const CReportTypeRow kReportTypes[] = {
    {"inventory", "inventory_report"},      {"faileddep", "dependency_report"},
    {"installed", "installed_report"},      {"installables", "deploy_preview_report"},
    {"firmware", "firmware_report"},        {"combined", "combined_report"},
};

const char *const kOutputFormats[] = {"html", "xml", "csv"};

// withPort tells whether a port word must follow the two range addresses.
struct CSearchTypeRow {
    const char *word;
    bool withPort;
};

const CSearchTypeRow kSearchTypes[] = {
    {"ip", false},
    {"port", true},
};

// Sent as "max_returns" with both search types.
const int kMaxReturns = 255;

}  // namespace

CReportTypeOption::CReportTypeOption()
{
    useTableRow(OptionId::ReportType);
}

CReportTypeOption::~CReportTypeOption() = default;

void CReportTypeOption::parse(QStringList &args, CSessionSettings &)
{
    if (args.isEmpty() || CGlobal::isOptionToken(args.first()))
        return;  // no value and no failure: the command sends no report type

    JSharedPtr top = createIntent(QStringLiteral("top"));
    // Empty pieces are dropped, so "inventory" gives one piece and "inventory|firmware" gives two,
    // which raises error 76: one report type per request.
    const QStringList pieces = args.takeFirst().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (pieces.size() > 1)
        fail(ERR_76);
    if (!pieces.isEmpty()) {
        // The loop has no early exit; as the words are unique, at most one row can match, and a
        // null pointer afterwards means an unknown word.
        const CReportTypeRow *found = nullptr;
        for (const CReportTypeRow &row : kReportTypes) {
            if (pieces.first().compare(QLatin1String(row.word), Qt::CaseInsensitive) == 0)
                found = &row;
        }
        if (!found)
            fail(ERR_74, {pieces.first()});
        top->setBool(QString::fromLatin1(found->member), true);
    }
    m_value = top;
}

COutputOption::COutputOption()
{
    useTableRow(OptionId::Output);
}

COutputOption::~COutputOption() = default;

void COutputOption::parse(QStringList &args, CSessionSettings &)
{
    JSharedPtr top = createIntent(QStringLiteral("top"));
    // A word that is not a value word stays in the list, and the branch without a format is taken.
    if (!args.isEmpty() && CGlobal::isValueToken(args.first())) {
        const QString word = args.takeFirst();
        const QStringList pieces = word.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        if (pieces.size() > 1)
            fail(ERR_77);
        // At most one piece gets this far, because two or more have already raised error 77.
        for (const QString &piece : pieces) {
            bool known = false;
            for (const char *format : kOutputFormats)
                known = known || piece.compare(QLatin1String(format), Qt::CaseInsensitive) == 0;
            if (!known)
                fail(ERR_85, {piece});
        }
        // The text is stored as typed: "CSV" passes the caseless test and keeps its capitals.
        top->setString(QStringLiteral("report_format"), word);
    } else {
        // No format given: the request still carries an empty element.
        top->setIntent(QStringLiteral("report_format"), createIntent(QStringLiteral("report_format")));
    }
    m_value = top;
}

CSearchTypeOption::CSearchTypeOption()
{
    useTableRow(OptionId::SearchType);
}

CSearchTypeOption::~CSearchTypeOption() = default;

// An empty result means that no value was there; callers choose the error number for it. Since a
// call takes one word at most, successive calls read type, start, end and port in turn.
QString CSearchTypeOption::takeValue(QStringList &args)
{
    if (args.isEmpty() || !CGlobal::isValueToken(args.first()))
        return QString();
    return args.takeFirst();
}

// The order of the calls is the order of the words. For "port", start, end, 8080 the type selects
// the row with withPort set, readRange() takes the two addresses and the last word is stored as
// the text "8080". A number too large for 64 bits reads as 0 and raises error 71 too.
void CSearchTypeOption::parse(QStringList &args, CSessionSettings &)
{
    JSharedPtr search = createIntent(QStringLiteral("japi"));
    const QString type = takeValue(args);
    if (type.isEmpty())
        fail(ERR_22);

    const CSearchTypeRow *found = nullptr;
    for (const CSearchTypeRow &row : kSearchTypes) {
        if (type.compare(QLatin1String(row.word), Qt::CaseInsensitive) == 0)
            found = &row;
    }
    if (!found)
        fail(ERR_69, {type});

    readRange(args, search);
    if (found->withPort) {
        const QString port = takeValue(args);
        // Anything that is not a decimal number reads as 0.
        if (port.isEmpty() || port.toULongLong(nullptr, 10) == 0)
            fail(ERR_71);
        search->setString(QStringLiteral("port"), port);
    }
    m_value = search;
}

void CSearchTypeOption::readRange(QStringList &args, const JSharedPtr &search)
{
    // Both words are taken before either is tested, so a missing end raises error 70 whatever the
    // start looks like.
    const QString start = takeValue(args);
    const QString end = takeValue(args);
    if (start.isEmpty() || end.isEmpty())
        fail(ERR_70);
    // Both ends go through the IPv4 test, so either can raise error 106.
    const bool startIsV4 = CGlobal::checkIPv4Address(start);
    const bool endIsV4 = CGlobal::checkIPv4Address(end);
    // Both ends must belong to the same family. One IPv4 end with one IPv6 end, or a host name at
    // either end, falls through to error 104.
    if (startIsV4 && endIsV4)
        search->setString(QStringLiteral("type"), QStringLiteral("ip"));
    else if (CGlobal::isIPv6Address(start) && CGlobal::isIPv6Address(end))
        search->setString(QStringLiteral("type"), QStringLiteral("ipv6"));
    else
        fail(ERR_104);
    search->setString(QStringLiteral("ip_start"), start);
    search->setString(QStringLiteral("ip_end"), end);
    search->setInt(QStringLiteral("max_returns"), kMaxReturns);
}

CWebBaselinesOption::CWebBaselinesOption()
{
    useTableRow(OptionId::WebBaselines);
}

CWebBaselinesOption::~CWebBaselinesOption() = default;

void CWebBaselinesOption::parse(QStringList &args, CSessionSettings &)
{
    if (args.isEmpty() || CGlobal::isOptionToken(args.first()))
        fail(ERR_18);

    JSharedPtr top = createIntent(QStringLiteral("top"));
    JSharedPtr webBaselines = createIntent(QStringLiteral("webbaselines"));
    // The list is created before the loop so that the element carries it even when no word is
    // taken, and appendIntent() has a list to add to.
    webBaselines->setIntentList(QStringLiteral("baseline"), JIntentList(), false);
    // Takes value words up to the next option or the end of the list: two words give two
    // "baseline" elements in typed order.
    while (!args.isEmpty() && CGlobal::isValueToken(args.first())) {
        JSharedPtr baseline = createIntent(QStringLiteral("baseline"));
        baseline->setString(QStringLiteral("uri"), args.takeFirst());
        webBaselines->appendIntent(QStringLiteral("baseline"), baseline);
    }
    top->setIntent(QStringLiteral("webbaselines"), webBaselines);
    m_value = top;
}

}  // namespace TarvoBinary
