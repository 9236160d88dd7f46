/*
 * Runs four options over tables of word lists and checks the failure code and text, the XML
 * fragment and the words left over. A factory given to runFragmentRows makes the option under
 * test, and code 0 marks a row that must parse. The tables also record where an option stops
 * reading, since a dash-led word stays in the list for the next option.
 */
#include <gtest/gtest.h>

#include "fragmentrows.h"
#include "options/reportoptions.h"

using namespace TarvoBinary;
using optiontest::runFragmentRows;

namespace {

const char *kInvalidReport =
    "Error: %1 is not a valid report type. Valid report types are firmware, installables, faileddep, installed or "
    "combined.";

// Bars separate types and empty pieces do not count: firmware| passes as one type, || gives an
// empty top element and firmware|combined fails with 76. With no word to take the fragment is
// null, which is not the same as the empty top element.
TEST(ReportTypeOption, OneTypeFromTheTable)
{
    // The table holds a bare pointer from constData(), so this array has to stay alive and
    // unchanged while the rows run.
    const QByteArray unknown = QString::fromUtf8(kInvalidReport).arg("weekly").toUtf8();
    runFragmentRows<CReportTypeOption>(
        [] { return new CReportTypeOption; },
        {
            {"inventory", "generatereports", {"inventory"}, 0, "",
             "<top><inventory_report>true</inventory_report></top>", {}},
            {"faileddep", "generatereports", {"faileddep"}, 0, "",
             "<top><dependency_report>true</dependency_report></top>", {}},
            {"installed", "generatereports", {"installed"}, 0, "",
             "<top><installed_report>true</installed_report></top>", {}},
            {"installables, any case", "generatereports", {"Installables", "x"}, 0, "",
             "<top><deploy_preview_report>true</deploy_preview_report></top>", {"x"}},
            {"firmware with a trailing bar", "generatereports", {"firmware|"}, 0, "",
             "<top><firmware_report>true</firmware_report></top>", {}},
            {"combined", "generatereports", {"combined"}, 0, "", "<top><combined_report>true</combined_report></top>",
             {}},
            {"bars only", "generatereports", {"||"}, 0, "", "<top/>", {}},
            {"two types", "generatereports", {"firmware|combined"}, 76,
             "Error: Don't allow input more than one report type.", "", {}},
            {"unknown type", "generatereports", {"weekly"}, 74, unknown.constData(), "", {}},
            {"option word next: nothing at all", "generatereports", {"--output", "xml"}, 0, "", "null",
             {"--output", "xml"}},
            {"no words: nothing at all", "generatereports", {}, 0, "", "null", {}},
        });
}

// The check ignores case and a trailing bar, yet the fragment carries the word as typed: HTML
// stays in capitals and xml| keeps its bar. Unlike the report type, a missing word still gives an
// element, left empty.
TEST(OutputOption, OneFormatAsWritten)
{
    runFragmentRows<COutputOption>(
        [] { return new COutputOption; },
        {
            {"html as written", "generatereports", {"HTML"}, 0, "", "<top><report_format>HTML</report_format></top>",
             {}},
            {"csv", "generatereports", {"csv", "--type"}, 0, "", "<top><report_format>csv</report_format></top>",
             {"--type"}},
            {"trailing bar kept", "generatereports", {"xml|"}, 0, "", "<top><report_format>xml|</report_format></top>",
             {}},
            {"no word: empty element", "generatereports", {}, 0, "", "<top><report_format/></top>", {}},
            {"option word: empty element", "generatereports", {"--type", "x"}, 0, "", "<top><report_format/></top>",
             {"--type", "x"}},
            {"pdf", "generatereports", {"pdf"}, 85,
             "Error: pdf isn't a valid output type. It must be one of html, xml and csv.", "", {}},
            {"two formats", "generatereports", {"html|csv"}, 77, "Error: Don't allow input more than one output type.",
             "", {}},
        });
}

// The first word picks the search, but the type element follows the addresses: IP with fe80::1 and
// fe80::ff gives ipv6, and port with two IPv4 addresses gives ip.
TEST(SearchTypeOption, AddressRangeAndPort)
{
    runFragmentRows<CSearchTypeOption>(
        [] { return new CSearchTypeOption; },
        {
            {"IPv4 range", "findavailablenodes", {"ip", "10.0.0.1", "10.0.0.254"}, 0, "",
             "<japi><type>ip</type><ip_start>10.0.0.1</ip_start><ip_end>10.0.0.254</ip_end>"
             "<max_returns>255</max_returns></japi>",
             {}},
            {"IPv6 range, type in capitals", "findavailablenodes", {"IP", "fe80::1", "fe80::ff", "--x"}, 0, "",
             "<japi><type>ipv6</type><ip_start>fe80::1</ip_start><ip_end>fe80::ff</ip_end>"
             "<max_returns>255</max_returns></japi>",
             {"--x"}},
            {"port search keeps the address type", "findavailablenodes", {"port", "10.0.0.1", "10.0.0.254", "443"}, 0,
             "",
             "<japi><type>ip</type><ip_start>10.0.0.1</ip_start><ip_end>10.0.0.254</ip_end>"
             "<max_returns>255</max_returns><port>443</port></japi>",
             {}},
            {"no bound on the port, no order of addresses", "findavailablenodes",
             {"Port", "10.0.0.9", "10.0.0.1", "99999"}, 0, "",
             "<japi><type>ip</type><ip_start>10.0.0.9</ip_start><ip_end>10.0.0.1</ip_end>"
             "<max_returns>255</max_returns><port>99999</port></japi>",
             {}},
            {"mixed kinds", "findavailablenodes", {"ip", "10.0.0.1", "fe80::1"}, 104,
             "Error: The ip type of start and end are not consitent. They should be both Ipv4 or ipv6.", "", {}},
            {"end missing", "findavailablenodes", {"ip", "10.0.0.1"}, 70,
             "Error: The start or end ip address is missing or invalid.", "", {}},
            {"end is an option word", "findavailablenodes", {"ip", "10.0.0.1", "--x"}, 70,
             "Error: The start or end ip address is missing or invalid.", "", {"--x"}},
            {"end of digits and dots", "findavailablenodes", {"ip", "fe80::1", "10.0.0.300"}, 106,
             "Error: 10.0.0.300 is an invalid ipv4 address.", "", {}},
            {"port zero", "findavailablenodes", {"port", "10.0.0.1", "10.0.0.2", "0"}, 71,
             "Error: port number is missing or invalid.", "", {}},
            {"port letters", "findavailablenodes", {"port", "10.0.0.1", "10.0.0.2", "abc"}, 71,
             "Error: port number is missing or invalid.", "", {}},
            {"port missing", "findavailablenodes", {"port", "10.0.0.1", "10.0.0.2"}, 71,
             "Error: port number is missing or invalid.", "", {}},
            {"unknown type", "findavailablenodes", {"scan"}, 69,
             "Error: Type scan is invalid and it should be either ip or port.", "", {}},
            {"no type", "findavailablenodes", {}, 22, "Error: type option is empty.", "", {}},
            {"option word for a type", "findavailablenodes", {"--ip"}, 22, "Error: type option is empty.", "",
             {"--ip"}},
        });
}

// A value word is taken off the front and returned; a dash-led word gives an empty result and
// stays in the list.
TEST(SearchTypeOption, TakeValueRemovesOnlyValueWords)
{
    // Both calls share this list. Comparing with QString() does not tell null from empty, since Qt
    // treats the two as equal.
    QStringList words{"a", "-b"};
    EXPECT_EQ(CSearchTypeOption::takeValue(words), QStringLiteral("a"));
    EXPECT_EQ(CSearchTypeOption::takeValue(words), QString());
    EXPECT_EQ(words, QStringList{"-b"});
}

// Words are gathered up to the first dash-led one, and at least one is needed. With --list in
// front nothing is gathered, so the parse fails with 18 and both words remain.
TEST(WebBaselinesOption, ListOfUris)
{
    runFragmentRows<CWebBaselinesOption>(
        [] { return new CWebBaselinesOption; },
        {
            {"two uris", "getbaselines", {"http://a/b", "ftp://c", "--x"}, 0, "",
             "<top><webbaselines><baseline><uri>http://a/b</uri></baseline><baseline><uri>ftp://c</uri></baseline>"
             "</webbaselines></top>",
             {"--x"}},
            {"own option word first", "getbaselines", {"--list", "http://a"}, 18,
             "Error: list option is either empty or having invalid value.", "", {"--list", "http://a"}},
            {"nothing", "getbaselines", {}, 18, "Error: list option is either empty or having invalid value.", "", {}},
        });
}

}  // namespace
