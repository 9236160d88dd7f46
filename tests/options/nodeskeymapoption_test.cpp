#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../runtime/runtimetestsupport.h"
#include "fragmentrows.h"
#include "options/nodeskeymapoption.h"

using namespace TarvoBinary;
using optiontest::runFragmentRows;

namespace {

// A node "n1" (a host name) holding the given elements.
QByteArray n1(const char *inner)
{
    return QByteArray("<nodes><node><domain_name>n1</domain_name>") + inner + "</node></nodes>";
}

std::vector<QByteArray> g_keep;  // keeps the built texts alive for the rows

const char *keep(const QByteArray &text)
{
    g_keep.push_back(text);
    return g_keep.back().constData();
}

}  // namespace

TEST(NodesKeyMapOption, KeyTable)
{
    g_keep.reserve(64);
    runFragmentRows<CNodesKeyMapOption>(
        [] { return new CNodesKeyMapOption; },
        {
            {"enclosure module credentials", "setattributes", {"n1", "ebrin_username=u", "EBRIN_PASSWORD=p"}, 0, "",
             keep(n1("<associated_node><node_type>EBRIN</node_type><username>u</username><password>p</password>"
                     "</associated_node>")),
             {}},
            {"baselines split at bars", "setattributes", {"n1", "baseline=/opt/b1|\\\\s\\b|ftp:\\h"}, 0, "",
             keep(n1("<baselines><remove_existing_baselines>true</remove_existing_baselines>"
                     "<baseline><uri>/opt/b1</uri><locationtype>LOCAL</locationtype></baseline>"
                     "<baseline><uri>\\\\s\\b</uri><locationtype>UNC</locationtype></baseline>"
                     "<baseline><uri>ftp:\\h</uri><locationtype>FTP</locationtype></baseline></baselines>")),
             {}},
            {"bars only give an empty list", "setattributes", {"n1", "baseline=|"}, 0, "",
             keep(n1("<baselines><remove_existing_baselines>true</remove_existing_baselines>"
                     "</baselines>")),
             {}},
            {"queued updates as one location", "setattributes", {"n1", "baseline=vemra_queued_updates"}, 0, "",
             keep(n1("<baselines><remove_existing_baselines>true</remove_existing_baselines><baseline><uri>"
                     "vemra_queued_updates</uri><locationtype>LOCAL</locationtype></baseline></baselines>")),
             {}},
            {"management options in their fixed form", "setattributes",
             {"n1", "save_install_set=true", "Manually_Manage_VEMRA_Repository=true", "schedule_deploy_from=a",
              "schedule_deploy_to=b", "update_existing_recoveryset=no", "install_set_name=Set (1)"},
             0, "",
             keep(n1("<vemra_management_options><save_install_set>true</save_install_set>"
                     "<manually_manage_Vemra_repository>true</manually_manage_Vemra_repository>"
                     "<schedule_deploy_from>a</schedule_deploy_from><schedule_deploy_to>b</schedule_deploy_to>"
                     "<update_existing_recoveryset>no</update_existing_recoveryset>"
                     "<install_set_name>Set (1)</install_set_name></vemra_management_options>")),
             {}},
            {"install-set name without value is empty", "setattributes", {"n1", "install_set_name="}, 0, "",
             keep(n1("<vemra_management_options><install_set_name/></vemra_management_options>")), {}},
            {"install-set key twice", "setattributes", {"n1", "save_install_set=true", "save_install_set=false"}, 256,
             "Error: Multiple save_install_set options cannot be provided at a time.", "", {}},
            {"install-set key once on two nodes", "setattributes",
             {"n1", "save_install_set=true", "n2", "save_install_set=true"}, 0, "",
             "<nodes><node><domain_name>n1</domain_name><vemra_management_options><save_install_set>true"
             "</save_install_set></vemra_management_options></node><node><domain_name>n2</domain_name>"
             "<vemra_management_options><save_install_set>true</save_install_set></vemra_management_options></node>"
             "</nodes>",
             {}},
            {"update list clearing refused", "setattributes", {"n1", "clear_vemra_update_list=true"}, 50,
             "Error: Parsing error at \"clear_vemra_update_list\".", "", {}},
            {"encryption key long enough", "setattributes", {"n1", "encryption_key=abcdefgh"}, 0, "",
             keep(n1("<lunvar_encryption_settings><lunvar_encryption_key>abcdefgh</lunvar_encryption_key>"
                     "</lunvar_encryption_settings>")),
             {}},
            {"encryption key too short", "setattributes", {"n1", "encryption_key=abcdefg"}, 218,
             "Error: Encryption Key should have a minimum of 8 characters.", "", {}},
            {"activation keys renamed", "setattributes", {"n1", "ethactorder=1", "fcactdelay=5"}, 0, "",
             keep(n1("<lunvar_activation_options><eth_activation_order>1</eth_activation_order>"
                     "<fc_activation_delay>5</fc_activation_delay></lunvar_activation_options>")),
             {}},
            {"device, vostran and switch children", "setattributes",
             {"n1", "device_list=a", "IGNORE_WARNINGS=y", "exclude_npar_fw=yes", "switchb_enable=e"}, 0, "",
             keep(n1("<birlo_device_selections><device_list>a</device_list><ignore_warnings>y</ignore_warnings>"
                     "</birlo_device_selections><vostran_installation_options><exclude_npar_fw>yes</exclude_npar_fw>"
                     "</vostran_installation_options><skelvo_switch_credentials><switchb_enable>e</switchb_enable>"
                     "</skelvo_switch_credentials>")),
             {}},
            {"management processor credentials on the node", "setattributes",
             {"n1", "vemra_username=u", "vemra_password=p"}, 0, "",
             keep(n1("<vemra_username>u</vemra_username><vemra_password>p</vemra_password>")), {}},
            {"vcenter complete", "setattributes",
             {"n1", "use_vcenter=TRUE", "vcenter_host=h", "vcenter_username=u", "vcenter_password=p"}, 0, "",
             keep(n1("<use_vcenter>true</use_vcenter><vcenter_ip>h</vcenter_ip><vcenter_username>u"
                     "</vcenter_username><vcenter_password>p</vcenter_password>")),
             {}},
            {"vcenter not asked", "setattributes", {"n1", "use_vcenter=yes"}, 0, "",
             keep(n1("<use_vcenter>false</use_vcenter>")), {}},
            {"vcenter value without asking", "setattributes", {"n1", "use_vcenter=yes", "vcenter_host=h"}, 207,
             "Error: vCenter Options should only be provided with use_vcenter=true", "", {}},
            {"vcenter value alone", "setattributes", {"n1", "vcenter_host=h"}, 207,
             "Error: vCenter Options should only be provided with use_vcenter=true", "", {}},
            {"vcenter incomplete", "setattributes", {"n1", "use_vcenter=true", "vcenter_host=h"}, 206,
             "Error: Expected input for vCenter is vcenter_host=<hostaddress> vcenter_username=<username> "
             "vcenter_password=<password>",
             "", {}},
            {"os management with aliases", "setattributes", {"n1", "no_management=TRUE", "use_snmp=true", "use_wmi=x"},
             0, "",
             keep(n1("<os_management_options><no_mgmt>TRUE</no_mgmt><snmp>true</snmp><wbem>x</wbem>"
                     "</os_management_options>")),
             {}},
            {"no management against management on other node", "setattributes",
             {"n1", "no_mgmt=true", "n2", "use_velm=true"}, 216,
             "Error: Management options (/ or -)use_snmp, (/ or -)use_wmi, (/ or -)use_velm cannot be used with "
             "(/ or -)no_mgmt.",
             "", {}},
            {"pass-through keys, lower case, first given wins", "setattributes",
             {"n1", "Color=red", "color=blue", "On_Failed_Dependency=OmitHost", "skip_prereqs=x"}, 0, "",
             keep(n1("<color>red</color><failed_dependency_handling>OmitHost</failed_dependency_handling>"
                     "<skip_prereqs>x</skip_prereqs>")),
             {}},
            {"key-file keys renamed, no prompt with a pass phrase", "setattributes",
             {"n1", "privatekeyfile=/no/such/file", "PASSPHRASE=pp", "use_sshkey=true"}, 0, "",
             keep(n1("<sshkeyfile_location>/no/such/file</sshkeyfile_location><sshkeyfile_passphrase>pp"
                     "</sshkeyfile_passphrase><use_sshkeyfile>true</use_sshkeyfile>")),
             {}},
        });
}

TEST(NodesKeyMapOption, NodeWordsAndKeyWords)
{
    runFragmentRows<CNodesKeyMapOption>(
        [] { return new CNodesKeyMapOption; },
        {
            {"keys before a node word are for all", "setattributes", {"skip_prereqs=true"}, 0, "",
             "<nodes><node><ip>all</ip><skip_prereqs>true</skip_prereqs></node></nodes>", {}},
            {"address kinds", "setattributes", {"ALL", "a=1", "10.0.0.5", "a=2", "fe80::1", "a=3", "--next"}, 0, "",
             "<nodes><node><ip>ALL</ip><a>1</a></node><node><ip>10.0.0.5</ip><a>2</a></node>"
             "<node><ipv6>fe80::1</ipv6><a>3</a></node></nodes>",
             {"--next"}},
            {"keyless node takes the shared keys", "setattributes", {"n1", "n2", "k=v", "k=w", "j=1"}, 0, "",
             "<nodes><node><domain_name>n2</domain_name><j>1</j><k>v</k></node>"
             "<node><domain_name>n1</domain_name><j>1</j><k>w</k></node></nodes>",
             {}},
            {"no host name", "setattributes", {"bad_host", "a=1"}, 212,
             "Error: Invalid IP(IPv4/IPv6) or host name provided (bad_host).", "", {}},
            {"dotted digits no address", "setattributes", {"10.0.0.300", "a=1"}, 106,
             "Error: 10.0.0.300 is an invalid ipv4 address.", "", {}},
            {"node without keys", "setattributes", {"n1"}, 15, "Error: Please input the attributes for node n1.", "",
             {}},
            {"nothing", "setattributes", {}, 12, "Error: nodes option is empty.", "", {}},
            {"option word", "setattributes", {"--session"}, 12, "Error: nodes option is empty.", "", {"--session"}},
            {"other key without value", "setattributes", {"n1", "color="}, 50, "Error: Parsing error at \"color=\".",
             "", {}},
            {"three pieces", "setattributes", {"n1", "a=b=c"}, 50, "Error: Parsing error at \"a=b=c\".", "", {}},
            {"secret not quoted", "setattributes", {"n1", "vcenter_password=a=b"}, 50,
             "Error: Parsing error at \"vcenter_password=********\".", "", {}},
            {"dash-led key word refused", "setattributes", {"n1", "a=1", "--x=1"}, 50,
             "Error: Parsing error at \"--x=1\".", "", {}},
            {"attribute key refused", "setattributes", {"n1", "ip__attr=1"}, 50,
             "Error: Parsing error at \"ip__attr=1\".", "", {}},
            {"markup key refused", "setattributes", {"n1", "a/><b=1"}, 50, "Error: Parsing error at \"a/><b=1\".", "",
             {}},
        });
}

TEST(NodesKeyMapOption, PrerequisiteFlags)
{
    const struct {
        const char *name;
        QStringList words;
        bool skipBefore;
        bool skip;
    } rows[] = {
        {"skip asked in capitals", {"n1", "a=1", "n2", "SKIP_PREREQS=TRUE"}, false, true},
        {"skip asked false", {"n1", "skip_prereqs=false"}, true, false},
        {"keys without skip reset it", {"n1", "a=1"}, true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CNodesKeyMapOption option;
        CSessionSettings settings;
        settings.skipPrereqs = row.skipBefore;
        const auto result = optiontest::parseWords(option, row.words, settings);
        EXPECT_EQ(result.code, 0);
        EXPECT_TRUE(settings.showPrerequisiteNotice);
        EXPECT_EQ(settings.skipPrereqs, row.skip);
    }
    CNodesKeyMapOption option;
    CSessionSettings settings;
    settings.skipPrereqs = true;
    EXPECT_EQ(optiontest::parseWords(option, {"--x"}, settings).code, 12);
    EXPECT_TRUE(settings.skipPrereqs);
    EXPECT_FALSE(settings.showPrerequisiteNotice);
}

TEST(NodesKeyMapOption, SecondOccurrenceRebuildsFromAllEntries)
{
    CNodesKeyMapOption option;
    CSessionSettings settings;
    optiontest::parseWords(option, {"n1", "a=1"}, settings);
    const auto result = optiontest::parseWords(option, {"n2", "b=2"}, settings);
    EXPECT_EQ(optiontest::fragmentXml(result.value),
              optiontest::canonicalXml("<nodes><node><domain_name>n1</domain_name><a>1</a></node>"
                                       "<node><domain_name>n2</domain_name><b>2</b></node></nodes>"));
    EXPECT_EQ(option.displayName(), QStringLiteral("Nodes Key Map Option"));
}

TEST(NodesKeyMapOption, PassPhrasePromptForEncipheredKeyFile)
{
    QTemporaryDir dir;
    const QString enciphered = dir.filePath("enc.key");
    const QString plain = dir.filePath("plain.key");
    for (const auto &file : {std::make_pair(enciphered, QByteArray("-----BEGIN RSA PRIVATE KEY-----\n"
                                                                    "Proc-Type: 4,ENCRYPTED\nabc\n")),
                             std::make_pair(plain, QByteArray("-----BEGIN RSA PRIVATE KEY-----\nabc\n"))}) {
        QFile out(file.first);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.second);
    }
    const struct {
        const char *name;
        QString path;
        std::string input;
        int code;
        std::string shown;
        QString passphrase;  // null: no pass phrase element
    } rows[] = {
        {"enciphered key asks without echo", enciphered, "  s3cret \n", 0,
         "Please provide passphrase for node n1 (" + enciphered.toStdString() + "): \n", "s3cret"},
        {"closed input answers empty", enciphered, "", 0,
         "Please provide passphrase for node n1 (" + enciphered.toStdString() + "): \n", ""},
        {"plain key asks nothing", plain, "unused\n", 0, "", QString()},
        {"missing key file", dir.filePath("none"), "", 224, "", QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        runtimetest::ProgramLog log;
        runtimetest::StdinFeed feed(row.input);
        CNodesKeyMapOption option;
        CSessionSettings settings;
        testing::internal::CaptureStdout();
        const auto result = optiontest::parseWords(option, {"n1", "privatekeyfile=" + row.path}, settings);
        const std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(shown, row.shown);
        EXPECT_FALSE(log.text().contains("s3cret"));
        if (row.code != 0)
            continue;
        QString expected = "<nodes><node><domain_name>n1</domain_name><sshkeyfile_location>" + row.path
                           + "</sshkeyfile_location>";
        if (!row.passphrase.isNull())
            expected += "<sshkeyfile_passphrase>" + row.passphrase + "</sshkeyfile_passphrase>";
        EXPECT_EQ(optiontest::fragmentXml(result.value), optiontest::canonicalXml(expected + "</node></nodes>"));
    }
}
