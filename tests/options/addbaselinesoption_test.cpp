#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../runtime/runtimetestsupport.h"
#include "optiontestsupport.h"
#include "options/addbaselinesoption.h"

using namespace TarvoBinary;

namespace {

struct CAddBaselinesRow {
    const char *name;
    QStringList words;
    int code;  // from the parse, or from the credential check when the parse passed
    QString message;
    QString xml;  // the fragment after check and build
    QStringList left;
};

void runRows(const std::vector<CAddBaselinesRow> &rows)
{
    for (const CAddBaselinesRow &row : rows) {
        SCOPED_TRACE(row.name);
        CAddBaselinesOption option;
        CSessionSettings settings;
        auto result = optiontest::parseWords(option, row.words, settings);
        EXPECT_EQ(result.left, row.left);
        if (result.code == 0) {
            try {
                option.checkLocationCredentials();
                option.buildIntent();
            } catch (const CTarvoBinException &e) {
                result.code = e.m_code;
                result.message = e.m_message;
            }
        }
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.message, row.message);
        if (row.code == 0) {
            EXPECT_EQ(optiontest::fragmentXml(option.value()), optiontest::canonicalXml(row.xml));
        }
    }
}

QString localEntry(const QString &uri)
{
    return QStringLiteral("<baseline><uri>%1</uri><locationtype>LOCAL</locationtype><selected>true</selected>"
                          "</baseline>")
        .arg(uri);
}

}  // namespace

TEST(AddBaselinesOption, LocationsAndCredentials)
{
    runRows({
        {"two folders lose their credentials", {"/opt/b1", "username=u", "password=p", "/opt/b2", "--nodes", "n"},
         0, "", "<baselines>" + localEntry("/opt/b1") + localEntry("/opt/b2") + "</baselines>", {"--nodes", "n"}},
        {"share with its own credentials", {"\\\\srv\\share", "unc_username=u", "UNC_PASSWORD=p"}, 0, "",
         "<baselines><baseline><uri>\\\\srv\\share</uri><locationtype>UNC</locationtype><selected>true</selected>"
         "<unc_username>u</unc_username><unc_password>p</unc_password></baseline></baselines>",
         {}},
        {"share takes the attribute credentials", {"unc_username=du", "unc_password=dp", "\\\\srv\\s"}, 0, "",
         "<baselines><baseline><uri>\\\\srv\\s</uri><locationtype>UNC</locationtype><selected>true</selected>"
         "<unc_username>du</unc_username><unc_password>dp</unc_password></baseline></baselines>",
         {}},
        {"share without credentials", {"\\\\srv\\s"}, 97, "Error: user or password is empty for \\\\srv\\s.", "", {}},
        {"unc type marks empty credentials", {"type=unc", "\\\\srv\\s"}, 0, "",
         "<baselines><baseline><uri>\\\\srv\\s</uri><locationtype>UNC</locationtype><selected>true</selected>"
         "<unc_username>0</unc_username><unc_password>0</unc_password></baseline></baselines>",
         {}},
        {"unc type alone", {"type=unc"}, 0, "", "<baselines/>", {}},
        {"ftp prefix in capitals", {"FTP:\\host\\dir", "username=u", "password=p"}, 0, "",
         "<baselines><baseline><uri>FTP:\\host\\dir</uri><username>u</username><password>p</password>"
         "<locationtype>FTP</locationtype><selected>true</selected></baseline></baselines>",
         {}},
        {"ftp with a slash is local", {"ftp:/host"}, 0, "", "<baselines>" + localEntry("ftp:/host") + "</baselines>",
         {}},
        {"ftp takes one default, still short", {"password=p", "ftp:\\h"}, 97,
         "Error: user or password is empty for ftp:\\h.", "", {}},
        {"nothing", {}, 17, "Error: baselines option is empty.", "", {}},
        {"option word", {"--nodes"}, 17, "Error: baselines option is empty.", "", {"--nodes"}},
        {"location with =", {"/opt/b1", "a=b"}, 50, "Error: Parsing error at \"a=b\".", "", {}},
        {"credential holding =", {"ftp:\\h", "password=a=b"}, 50, "Error: Parsing error at \"password=********\".",
         "", {}},
        {"stray word after attributes", {"username=u", "nodes=x"}, 80, "Error: nodes=x is invalid.  Please check help.",
         "", {"nodes=x"}},
        {"no location and no usable type", {"username=u"}, 16, "Error: There is no baseline location or attribute.",
         "", {}},
    });
}

TEST(AddBaselinesOption, RemoteBaselineAttributes)
{
    QTemporaryDir emptyDir;
    QTemporaryDir fullDir;
    QFile file(fullDir.filePath(".hidden"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString save = "save_location=" + emptyDir.path();
    const QString bundle = "bundle=https://h/x.xml";
    const QString bundleEntry = "<baseline><locationtype>HTTP</locationtype><bundle>https://h/x.xml</bundle>"
                                "<working_location>" + emptyDir.path() + "</working_location>"
                                "<filter_os>%1</filter_os></baseline>";
    runRows({
        {"http bundle after the locations", {"type=HTTP", bundle, save, "filter_os=windows,Linux", "/opt/b1"}, 0, "",
         "<baselines>" + localEntry("/opt/b1") + bundleEntry.arg("windows,Linux,") + "</baselines>", {}},
        {"http alone", {"type=HTTP", bundle, save}, 0, "", "<baselines>" + bundleEntry.arg("") + "</baselines>", {}},
        {"bundle before type unchecked", {"bundle=x", "type=http", save}, 0, "",
         "<baselines><baseline><locationtype>http</locationtype><bundle>x</bundle><working_location>"
             + emptyDir.path() + "</working_location><filter_os/></baseline></baselines>",
         {}},
        {"bundle not http", {"type=http", "bundle=ftp://h/x"}, 94,
         "Error: \"ftp://h/x\" is not a valid bundle location.", "", {}},
        {"http without save location", {"type=http", bundle}, 81,
         "Error: Bundle or Location is not passed for type=http.", "", {}},
        {"other type", {"type=zip"}, 92, "Error: zip is invalid type.  Please check help.", "", {}},
        {"second type", {"type=unc", "type=http"}, 93,
         "Error: Only one baseline with type FTP or HTTP is allowed to add at a time.", "", {}},
        {"save location missing", {"save_location=" + emptyDir.path() + "/none"}, 96,
         "Error: Location " + emptyDir.path() + "/none does not exist.  Please choose a valid location.", "", {}},
        {"save location not empty", {"save_location=" + fullDir.path()}, 103,
         "Error: Location " + fullDir.path() + " is not empty. Please choose an empty folder.", "", {}},
        {"save location without value", {"save_location="}, 50, "Error: Parsing error at \"save_location=\".", "", {}},
        {"unknown os", {"filter_os=windows,solaris"}, 233,
         "Error: solaris is invalid OS filter type. Please check help. Accepted values for OS filter are "
         "Windows,Linux,VMware",
         "", {}},
        {"empty os filter", {"filter_os="}, 233,
         "Error:  is invalid OS filter type. Please check help. Accepted values for OS filter are Windows,Linux,VMware",
         "", {}},
    });
}

TEST(AddBaselinesOption, FtpTypeTextAndLocalNotice)
{
    CAddBaselinesOption option;
    CSessionSettings settings;
    const auto result = optiontest::parseWords(option, {"type=FTP"}, settings);
    EXPECT_EQ(result.code, 237);
    EXPECT_TRUE(result.message.startsWith("Error: FTP is invalid Baseline type"));

    runtimetest::ProgramLog log;
    CAddBaselinesOption local;
    optiontest::parseWords(local, {"/opt/b1"}, settings);
    testing::internal::CaptureStdout();
    local.checkLocationCredentials();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(log.text().contains(" /opt/b1 is local location. Username and Password are not required."));
    EXPECT_EQ(CAddBaselinesOption::locationType(QString()), QStringLiteral("LOCAL"));
    EXPECT_EQ(local.displayName(), QStringLiteral("Add Baselines Option"));
}
