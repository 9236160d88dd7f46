#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../runtime/runtimetestsupport.h"
#include "optiontestsupport.h"
#include "options/addnodesoption.h"

using namespace TarvoBinary;

namespace {

// The set fields of one entry, in declaration order, as "field=value;...".
QString describe(const CAddNodeEntry &e)
{
    const std::pair<const char *, QString> texts[] = {
        {"address", e.address}, {"user", e.user}, {"password", e.password}, {"type", e.type},
        {"override", e.overrideExistingConnection}, {"current", e.useCurrentCredentials}, {"suUser", e.suUser},
        {"suPassword", e.suPassword}, {"keyFile", e.privateKeyFile}, {"passphrase", e.passphrase},
        {"ebrinUser", e.ebrinUser}, {"ebrinPassword", e.ebrinPassword}, {"switchUser", e.switchUser},
        {"switchPassword", e.switchPassword}, {"switchEnable", e.switchEnable}, {"vcHost", e.vcenterHost},
        {"vcUser", e.vcenterUser}, {"vcPassword", e.vcenterPassword}, {"vemraUser", e.vemraUser},
        {"vemraPassword", e.vemraPassword}};
    QStringList parts;
    for (const auto &text : texts) {
        if (!text.second.isEmpty())
            parts << QString::fromLatin1(text.first) + QLatin1Char('=') + text.second;
    }
    if (e.useSudo)
        parts << "sudo";
    if (e.vcenterGiven)
        parts << "vcGiven";
    if (e.skipPrereqs)
        parts << "skip";
    return parts.join(QLatin1Char(';'));
}

QString describeNodes(const CAddNodesOption &option)
{
    QStringList nodes;
    for (const CAddNodeEntry *entry : option.m_nodes)
        nodes << describe(*entry);
    return nodes.join(QStringLiteral(" | "));
}

struct CParseRow {
    const char *name;
    QStringList words;
    int code;
    QString message;
    QString nodes;     // describeNodes after the parse
    QString defaults;  // describe(m_defaults)
    QStringList left;
    bool skip;  // the settings record's skipPrereqs
};

const char *kVcenterAll =
    "vCenter Options : Expected input for vCenter is vcenter_host=<hostaddress> vcenter_username=<username> "
    "vcenter_password=<password>";

}  // namespace

TEST(AddNodesOption, ParseWords)
{
    const CParseRow rows[] = {
        {"two bare nodes, option word stays", {"n1", "n2", "--baselines", "/b"}, 0, "", "address=n1 | address=n2",
         "type=unknown", {"--baselines", "/b"}, false},
        {"keys in capitals, values keep case", {"n1", "USER=Admin", "Type=Linux", "OVERRIDE_EXISTING_CONNECTION=TRUE"},
         0, "", "address=n1;user=Admin;type=Linux;override=TRUE", "type=unknown", {}, false},
        {"secret keeps everything after the first =", {"n1", "user=u", "password= a=b "}, 0, "",
         "address=n1;user=u;password=a=b", "type=unknown", {}, false},
        {"all secrets", {"n1", "su_password=s", "ebrin_password=e", "switch_password=w", "passphrase=p"}, 0, "",
         "address=n1;suPassword=s;passphrase=p;ebrinPassword=e;switchPassword=w", "type=unknown", {}, false},
        {"bare switch user is None", {"n1", "switch_username="}, 0, "", "address=n1;switchUser=None", "type=unknown",
         {}, false},
        {"yes/no flags", {"n1", "use_sudo=yes", "skip_prereqs=TRUE"}, 0, "", "address=n1;sudo;skip", "type=unknown",
         {}, true},
        {"longer word behind the bare prefix has no effect", {"n1", "skip_prereqsX=1", "n2"}, 0, "",
         "address=n1 | address=n2", "type=unknown", {}, false},
        {"vcenter complete on untyped node", {"n1", "vcenter_host=h", "vcenter_username=u", "vcenter_password=p"},
         0, "", "address=n1;vcHost=h;vcUser=u;vcPassword=p;vcGiven", "type=unknown", {}, false},
        {"vemra credentials on localhost of any type", {"localhost", "type=vostran", "vemra_username=u"}, 0, "",
         "address=localhost;type=vostran;vemraUser=u", "type=unknown", {}, false},
        {"defaults then nodes", {"user=du", "password=d=p", "type=Linux", "passphrase=pp", "n1"}, 50,
         "Error: Parsing error at \"password=********\".", "", "user=du;type=unknown", {"type=Linux", "passphrase=pp", "n1"},
         false},
        {"defaults read", {"user=du", "password=dp", "TYPE=Linux", "use_current_credentials=False", "n1"}, 0, "",
         "address=n1", "address=default setting;user=du;password=dp;type=Linux;current=False", {}, false},
        {"defaults without node", {"user=du"}, 14, "Error: There is no node name, ip address or attribute.", "",
         "address=default setting;user=du;type=unknown", {}, false},
        {"defaults second key file", {"privatekeyfile=/a", "privatekeyfile=/b", "n1"}, 51,
         "Error: \"privatekeyfile\" parameter has been provided more than once.", "",
         "type=unknown;keyFile=/a", {"n1"}, false},
        {"defaults stray key", {"user=du", "su_password=x"}, 80,
         "Error: su_password=******** is invalid.  Please check help.", "", "user=du;type=unknown", {"su_password=x"},
         false},
        {"defaults bad type", {"type=kestrix", "n1"}, 89, "Error: kestrix is invalid type.  Please check help.", "",
         "type=unknown", {"n1"}, false},
        {"defaults override not true/false", {"override_existing_connection=yes", "n1"}, 2,
         "Error: cannot parse the option: yes.", "", "type=unknown", {"n1"}, false},
        {"nothing", {}, 12, "Error: nodes option is empty.", "", "type=unknown", {}, false},
        {"option word", {"--baselines"}, 12, "Error: nodes option is empty.", "", "type=unknown", {"--baselines"},
         false},
        {"stray pair after keys is a node word", {"n1", "user=u", "color=red"}, 50,
         "Error: Parsing error at \"color=red\".", "address=n1;user=u", "type=unknown", {}, false},
        {"empty ordinary value", {"n1", "user="}, 50, "Error: Parsing error at \"user=\".", "", "type=unknown", {},
         false},
        {"ordinary value holding =", {"n1", "user=a=b"}, 50, "Error: Parsing error at \"user=a=b\".", "",
         "type=unknown", {}, false},
        {"vemra password is an ordinary key", {"n1", "vemra_password=a=b"}, 50,
         "Error: Parsing error at \"vemra_password=********\".", "", "type=unknown", {}, false},
        {"empty secret", {"n1", "password=  "}, 97, "Error: user or password is empty for n1.", "", "type=unknown",
         {}, false},
        {"second pass phrase", {"n1", "passphrase=a", "PassPhrase=b"}, 51,
         "Error: \"PassPhrase\" parameter has been provided more than once.", "", "type=unknown", {}, false},
        {"second key file", {"n1", "privatekeyfile=/a", "privatekeyfile=/b"}, 51,
         "Error: \"privatekeyfile\" parameter has been provided more than once.", "", "type=unknown", {}, false},
        {"override yes refused", {"n1", "override_existing_connection=yes"}, 2, "Error: cannot parse the option: yes.",
         "", "type=unknown", {}, false},
        {"sudo value refused", {"n1", "use_sudo=maybe"}, 75,
         "Error: maybe is an invalid value for use_sudo.  Please input yes/no or true/false.", "", "type=unknown", {},
         false},
        {"bare skip word", {"n1", "skip_prereqs"}, 50, "Error: Parsing error at \"skip_prereqs\".", "", "type=unknown",
         {}, false},
        {"type outside the table", {"n1", "type=kestrix"}, 89, "Error: kestrix is invalid type.  Please check help.",
         "", "type=unknown", {}, false},
        {"vcenter on linux", {"n1", "type=linux", "vcenter_host=h"}, 50,
         "Error: Parsing error at \"vCenter Options should be provided for type VMWARE\".", "", "type=unknown", {},
         false},
        {"vcenter incomplete on vmware", {"n1", "type=VMware", "vcenter_host=h", "vcenter_username=u"}, 50,
         QStringLiteral("Error: Parsing error at \"%1\".").arg(kVcenterAll), "", "type=unknown", {}, false},
        {"vcenter incomplete untyped", {"n1", "vcenter_password=p"}, 50,
         QStringLiteral("Error: Parsing error at \"%1\".").arg(kVcenterAll), "", "type=unknown", {}, false},
        {"vemra credentials on vostran", {"n1", "type=vostran", "vemra_username=u"}, 50,
         "Error: Parsing error at \"Error: Invalid parameter - Vemra Credentials can be provided only for "
         "Windows/Linux/Unknown node types.\".",
         "", "type=unknown", {}, false},
    };
    for (const CParseRow &row : rows) {
        SCOPED_TRACE(row.name);
        CAddNodesOption option;
        CSessionSettings settings;
        const auto result = optiontest::parseWords(option, row.words, settings);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.message.toStdString(), row.message.toStdString());
        EXPECT_EQ(describeNodes(option).toStdString(), row.nodes.toStdString());
        EXPECT_EQ(describe(option.m_defaults).toStdString(), row.defaults.toStdString());
        EXPECT_EQ(result.left, row.left);
        EXPECT_TRUE(settings.showPrerequisiteNotice);
        EXPECT_EQ(settings.skipPrereqs, row.skip);
        EXPECT_TRUE(result.value.isNull());
    }
    EXPECT_EQ(CAddNodesOption().displayName(), QStringLiteral("Add Nodes Option"));
}

namespace {

struct CCheckRow {
    const char *name;
    QStringList words;
    std::string input;  // standard input; empty means a closed input
    int code;
    QString message;
    std::string shown;  // everything printed: prompts and line ends, never a secret
    QString nodes;      // describeNodes after the checks
};

// Key files for the rows; the enciphered one asks for its pass phrase.
struct CKeyFiles {
    CKeyFiles()
    {
        write(enciphered(), "-----BEGIN RSA PRIVATE KEY-----\nDEK-Info: AES-128-CBC,00\nabc\n");
        write(plain(), "-----BEGIN RSA PRIVATE KEY-----\nabc\n");
    }
    QString enciphered() const { return dir.filePath("enc.key"); }
    QString plain() const { return dir.filePath("plain.key"); }
    void write(const QString &path, const char *text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    QTemporaryDir dir;
};

void runCheckRows(const std::vector<CCheckRow> &rows)
{
    for (const CCheckRow &row : rows) {
        SCOPED_TRACE(row.name);
        runtimetest::ProgramLog log;
        CAddNodesOption option;
        CSessionSettings settings;
        ASSERT_EQ(optiontest::parseWords(option, row.words, settings).code, 0);
        runtimetest::StdinFeed feed(row.input);
        testing::internal::CaptureStdout();
        int code = 0;
        QString message;
        try {
            option.validateNodes();
        } catch (const CTarvoBinException &e) {
            code = e.m_code;
            message = e.m_message;
        }
        const std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(message.toStdString(), row.message.toStdString());
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(describeNodes(option).toStdString(), row.nodes.toStdString());
        // Typed secrets in these rows all start with "sec".
        EXPECT_EQ(shown.find("sec"), std::string::npos);
        EXPECT_FALSE(log.text().contains("sec"));
    }
}

}  // namespace

TEST(AddNodesOption, ChecksCompleteAndRefuse)
{
    runCheckRows({
        {"defaults password without user", {"password=secd", "n1", "password=sec1", "user=u"}, "", 54,
         "Error: Missing username for default setting.", "", "address=n1;user=u;password=sec1"},
        {"defaults user asked once, nodes inherit", {"user=du", "n1", "n2"}, "secd\n", 0, "",
         "Please provide password for node default setting (du): \n",
         "address=n1;user=du;password=secd;type=unknown | address=n2;user=du;password=secd;type=unknown"},
        {"own user asked for password, nothing inherited", {"user=du", "password=secd", "n1", "user=u"}, "sec1\n", 0, "",
         "Please provide password for node n1 (u): \n", "address=n1;user=u;password=sec1;type=unknown"},
        {"no credentials asks user then password", {"n1", "type=windows"}, "admin\nsec1\n", 0, "",
         "Please provide user for n1: admin\nPlease provide password for node n1 (admin): \n",
         "address=n1;user=admin;password=sec1;type=windows"},
        {"closed input leaves the fields empty", {"n1"}, "", 0, "",
         "Please provide user for n1: \nPlease provide password for node n1 (): \n", "address=n1;type=unknown"},
        {"vcenter or current credentials ask nothing",
         {"n1", "type=vmware", "vcenter_host=h", "vcenter_username=u", "vcenter_password=sec9", "n2",
          "type=windows", "use_current_credentials=TRUE"},
         "", 0, "", "",
         "address=n1;type=vmware;vcHost=h;vcUser=u;vcPassword=sec9;vcGiven | "
         "address=n2;type=windows;current=TRUE"},
        {"localhost neither inherits nor is asked", {"user=du", "password=secd", "localhost"}, "", 0, "", "",
         "address=localhost;type=unknown"},
        {"localhost of another type", {"localhost", "type=vostran"}, "", 79,
         "Error: Localhost type must be Windows, Linux or KESTRIX.", "", "address=localhost;type=vostran"},
        {"defaults type and override carried", {"type=Linux", "override_existing_connection=false", "n1",
                                                 "override_existing_connection=true", "user=u", "password=sec1"},
         "", 0, "", "", "address=n1;user=u;password=sec1;type=Linux;override=false"},
        {"windows key file", {"n1", "type=windows", "user=u", "privatekeyfile=/k"}, "", 62,
         "Error: The privatekeyfile is only for the types Linux, KESTRIX and Unknown, but not windows for node n1.", "",
         "address=n1;user=u;type=windows;keyFile=/k"},
        {"key file without user", {"n1", "type=windows", "privatekeyfile=/k"}, "", 54,
         "Error: Missing username for n1.", "", "address=n1;type=windows;keyFile=/k"},
        {"password and key file", {"n1", "user=u", "password=sec1", "privatekeyfile=/k"}, "", 56,
         "Error: Cannot specify password and privatekeyfile together for n1.  Please choose one of them.", "",
         "address=n1;user=u;password=sec1;type=unknown;keyFile=/k"},
        {"pass phrase without key file", {"n1", "user=u", "passphrase=sec1"}, "", 58,
         "Error: Missing privatekeyfile for node n1 if passphrase is supplied.", "",
         "address=n1;user=u;type=unknown;passphrase=sec1"},
        {"missing key file", {"n1", "user=u", "privatekeyfile=/no/such/key"}, "", 224,
         "Error: The Path /no/such/key does not exist. Please enter a valid path or if path contains spaces enclose "
         "it in quotes",
         "", "address=n1;user=u;type=unknown;keyFile=/no/such/key"},
        {"vemra password asked", {"n1", "user=u", "password=sec1", "vemra_username=v"}, "sec2\n", 0, "",
         "Please provide Vemra password for node n1 (v): \n",
         "address=n1;user=u;password=sec1;type=unknown;vemraUser=v;vemraPassword=sec2"},
        {"su on windows", {"n1", "type=windows", "user=u", "password=sec1", "su_user=root"}, "", 78,
         "Error: Cannot specify su credentials or use_sudo for n1, because it is not Linux or Kes-Trix.", "",
         "address=n1;user=u;password=sec1;type=windows;suUser=root"},
        {"su with sudo", {"n1", "type=linux", "user=u", "password=sec1", "su_user=root", "use_sudo=yes"}, "", 100,
         "Error: Cannot specify su credentials and use_sudo at the same time for n1", "",
         "address=n1;user=u;password=sec1;type=linux;suUser=root;sudo"},
        {"su password asked", {"n1", "type=linux", "user=u", "password=sec1", "su_user=root"}, "sec2\n", 0, "",
         "Please provide su password for n1 (root): \n",
         "address=n1;user=u;password=sec1;type=linux;suUser=root;suPassword=sec2"},
        {"su password not given", {"n1", "type=linux", "user=u", "password=sec1", "su_user=root"}, "", 99,
         "Error: Missing su_user or su_password for n1", "Please provide su password for n1 (root): \n",
         "address=n1;user=u;password=sec1;type=linux;suUser=root"},
        {"su user asked", {"n1", "type=linux", "user=u", "password=sec1", "su_password=sec2"}, "root\n", 0, "",
         "Please provide su user for n1: root\n",
         "address=n1;user=u;password=sec1;type=linux;suUser=root;suPassword=sec2"},
        {"lunvar module credentials asked", {"n1", "type=lunvar", "user=u", "password=sec1"}, "adm\nsec2\n", 0, "",
         "Please provide EBRIN username for n1: adm\nPlease provide EBRIN password for n1 (adm): \n",
         "address=n1;user=u;password=sec1;type=lunvar;ebrinUser=adm;ebrinPassword=sec2"},
        {"lunvar on closed input", {"n1", "type=lunvar", "user=u", "password=sec1"}, "", 61,
         "Error: n1 is a LUNVAR and requires ebrin_username and ebrin_password.",
         "Please provide EBRIN username for n1: \nPlease provide EBRIN password for n1 (): \n",
         "address=n1;user=u;password=sec1;type=lunvar"},
        {"failure on the second node leaves the third", {"n1", "user=u", "password=sec1", "n2", "type=windows",
                                                          "su_user=r", "n3"},
         "", 78, "Error: Cannot specify su credentials or use_sudo for n2, because it is not Linux or Kes-Trix.", "",
         "address=n1;user=u;password=sec1;type=unknown | address=n2;type=windows;suUser=r | address=n3"},
    });
}

TEST(AddNodesOption, KeyFilesAndInheritedKeys)
{
    CKeyFiles keys;
    const QString enc = keys.enciphered();
    const QString plain = keys.plain();
    runCheckRows({
        {"enciphered key asks its pass phrase", {"n1", "type=linux", "user=u", "privatekeyfile=" + enc}, "sec1\n", 0,
         "", "Please provide passphrase for node n1 (" + enc.toStdString() + "): \n",
         "address=n1;user=u;type=linux;keyFile=" + enc + ";passphrase=sec1"},
        {"plain key asks nothing", {"n1", "user=u", "privatekeyfile=" + plain}, "", 0, "", "",
         "address=n1;user=u;type=unknown;keyFile=" + plain},
        {"default key file for linux and unknown, prompt for windows",
         {"user=du", "privatekeyfile=" + plain, "n1", "type=linux", "n2", "n3", "type=windows"}, "wu\nsec3\n", 0, "",
         "Please provide user for n3: wu\nPlease provide password for node n3 (wu): \n",
         "address=n1;user=du;type=linux;keyFile=" + plain + " | address=n2;user=du;type=unknown;keyFile=" + plain
             + " | address=n3;user=wu;password=sec3;type=windows"},
    });
}

namespace {

struct CNodeXml {
    QString address = "<domain_name>n1</domain_name>";
    QString type = "unknown";
    QString nodeSkip = "true";
    QString skip = "false";
    QString extra;         // further node elements
    QString associated;    // associated_node content
    QString authentication = "<username>u</username><password>p</password>";
    QString vcenter = "false";
    QString linux;         // linux content
};

QString nodeXml(const CNodeXml &n)
{
    return "<node>" + n.address + "<type>" + n.type + "</type><node_skip>" + n.nodeSkip
           + "</node_skip><selected>true</selected><skip_prereqs>" + n.skip + "</skip_prereqs><groups/>"
           + "<associated_node>" + n.associated + "</associated_node>" + n.extra + "<authentication>"
           + n.authentication + "<use_vcenter>" + n.vcenter + "</use_vcenter><use_current_domain>false"
           + "</use_current_domain><linux>" + n.linux + "</linux></authentication></node>";
}

}  // namespace

TEST(AddNodesOption, RequestFragment)
{
    CKeyFiles keys;
    const QString plain = keys.plain();
    CNodeXml base;
    auto with = [&base](const std::function<void(CNodeXml &)> &change) {
        CNodeXml n = base;
        change(n);
        return nodeXml(n);
    };
    const struct {
        const char *name;
        QStringList words;
        int code;
        QString message;
        QString xml;
    } rows[] = {
        {"address kinds", {"10.0.0.5", "user=u", "password=p", "fe80::1", "user=u", "password=p"}, 0, "",
         with([](CNodeXml &n) { n.address = "<ip>10.0.0.5</ip>"; })
             + with([](CNodeXml &n) { n.address = "<ipv6>fe80::1</ipv6>"; })},
        {"override and skip", {"n1", "user=u", "password=p", "override_existing_connection=TRUE", "skip_prereqs=yes"},
         0, "", with([](CNodeXml &n) { n.nodeSkip = "false"; n.skip = "true"; })},
        {"linux with key file", {"n1", "type=linux", "user=u", "privatekeyfile=" + plain, "use_sudo=true"}, 0, "",
         with([&plain](CNodeXml &n) {
             n.type = "linux";
             n.authentication = "<use_sshkeyfile>true</use_sshkeyfile><sshkeyfile_username>u</sshkeyfile_username>"
                                "<sshkeyfile_location>" + plain + "</sshkeyfile_location><sshkeyfile_passphrase/>";
             n.linux = "<use_su>false</use_su><use_sudo>true</use_sudo>";
         })},
        {"linux with su", {"n1", "type=Linux", "user=u", "password=p", "su_user=r", "su_password=s"}, 0, "",
         with([](CNodeXml &n) {
             n.type = "Linux";
             n.linux = "<use_su>true</use_su><use_sudo>false</use_sudo><user_with_privileges>r"
                       "</user_with_privileges><password>s</password>";
         })},
        {"lunvar with module", {"n1", "type=lunvar", "user=u", "password=p", "ebrin_username=e", "ebrin_password=f"}, 0,
         "", with([](CNodeXml &n) {
             n.type = "lunvar";
             n.associated = "<node_type>EBRIN</node_type><username>e</username><password>f</password>";
         })},
        {"vmware with vcenter", {"n1", "type=vmware", "vcenter_host=h", "vcenter_username=vu", "vcenter_password=vp"},
         0, "", with([](CNodeXml &n) {
             n.type = "vmware";
             n.vcenter = "true";
             n.authentication = "<vcenter_ip>h</vcenter_ip><vcenter_username>vu</vcenter_username>"
                                "<vcenter_password>vp</vcenter_password><username/><password/>";
         })},
        {"windows current credentials and vemra", {"n1", "type=windows", "use_current_credentials=true",
                                                   "vemra_username=v", "vemra_password=w"},
         0, "", with([](CNodeXml &n) {
             n.type = "windows";
             n.authentication = "<vemra_username>v</vemra_username><vemra_password>w</vemra_password><username/>"
                                "<password/><use_current_credentials>true</use_current_credentials>";
         })},
        {"localhost logs in as the operator", {"localhost"}, 0, "",
         with([](CNodeXml &n) {
             n.address = "<domain_name>localhost</domain_name>";
             n.authentication = "<username/><password/><use_current_credentials>true</use_current_credentials>";
         })},
        {"switch fields make a skelvo", {"n1", "type=ebrin", "user=u", "password=p", "switch_username="}, 0, "",
         with([](CNodeXml &n) {
             n.type = "skelvo";
             n.extra = "<skelvo_switch_credentials><switch_username>None</switch_username><switch_password/>"
                       "<switch_enable/></skelvo_switch_credentials>";
         })},
        {"current credentials off windows", {"n1", "type=linux", "user=u", "password=p", "use_current_credentials=true"},
         240,
         "The option \"use_current_credentials\"  is applicable to Windows node type only. Please use type=windows "
         "along with use_current_credentails",
         ""},
        {"host name refused late", {"bad_host", "user=u", "password=p"}, 212,
         "Error: Invalid IP(IPv4/IPv6) or host name provided (bad_host).", ""},
        {"dotted digits refused late", {"10.0.0.300", "user=u", "password=p"}, 106,
         "Error: 10.0.0.300 is an invalid ipv4 address.", ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CAddNodesOption option;
        CSessionSettings settings;
        ASSERT_EQ(optiontest::parseWords(option, row.words, settings).code, 0);
        runtimetest::StdinFeed feed("");
        int code = 0;
        QString message;
        try {
            option.validateNodes();
            option.buildIntent();
        } catch (const CTarvoBinException &e) {
            code = e.m_code;
            message = e.m_message;
        }
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(message.toStdString(), row.message.toStdString());
        if (row.code == 0) {
            EXPECT_EQ(optiontest::fragmentXml(option.value()).toStdString(),
                      optiontest::canonicalXml("<nodes>" + row.xml + "</nodes>").toStdString());
        }
    }
    CAddNodesOption empty;
    empty.buildIntent();
    EXPECT_EQ(optiontest::fragmentXml(empty.value()), QStringLiteral("nodes"));
}
