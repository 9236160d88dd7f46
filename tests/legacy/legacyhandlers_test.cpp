// The legacy option handlers: what each option files in which list, the flags and settings
// it sets, the values each accepts or refuses, and the finalisation's defaults and checks.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <utility>

#include "builtparser.h"
#include "legacy/legacycommandoptions.h"
#include "runtime/global.h"
#include "runtime/sessionsettings.h"

using namespace TarvoBinary;

namespace {

using COptionList = std::vector<std::pair<const char *, QString>>;

// Flattens each record to "name=value" in list order, so a comparison also pins order and
// duplicates. A record with an empty value comes out as "name=", which is why many expected
// strings end in an equals sign.
QStringList texts(const CLegacyRecordList &records)
{
    QStringList result;
    for (const CLegacyOptionRecord &record : records)
        result.append(record.name + QLatin1Char('=') + record.value);
    return result;
}

// Hands each option to its category's handler, as the dispatch does.
void feed(CLegacyOptions &parser, CLegacyCommandOptions &executor, CSessionSettings &settings,
          const COptionList &options)
{
    // The options run in the order given against the same parser, executor and settings. What an
    // earlier option leaves behind, such as a noted target, therefore shapes how a later one is
    // handled.
    for (const auto &option : options) {
        const QString name = QLatin1String(option.first);
        // Set back to true before each option because handlers clear it when they leave the
        // following word unused. After feed returns, the flag speaks only for the last option in
        // the list.
        parser.m_valueFromNextWord = true;
        // The first table that contains the name decides the handler, so names must be spelled as
        // the tables hold them, without a leading slash or dash. A name in none of them records a
        // failure, and the loop goes on.
        if (parser.mp_engineOptions->contains(name))
            parser.applyEngineOption(name, option.second, settings);
        else if (parser.mp_targetOptions->contains(name))
            parser.handleTargetOption(name, option.second, &executor, &settings);
        else if (parser.mp_baselineOptions->contains(name))
            parser.handleLocationOption(name, option.second, &executor);
        else if (parser.mp_deployOptions->contains(name))
            parser.handleDeployOption(name, option.second, &executor);
        else if (parser.mp_componentOptions->contains(name))
            parser.handleInstallSetOption(name, option.second, &executor);
        else if (parser.mp_reportOptions->contains(name))
            parser.handleReportOption(name, &executor);
        else
            ADD_FAILURE() << "no handler for " << option.first;
    }
}

// One accepted option list with the assertions to run on the state it leaves. The check takes
// const references, so it can only look at that state.
struct CHandlerRow
{
    const char *name;
    COptionList options;
    std::function<void(const CLegacyOptions &, const CLegacyCommandOptions &, const CSessionSettings &)> check;
};

using P = const CLegacyOptions &;
using E = const CLegacyCommandOptions &;
using S = const CSessionSettings &;

class LegacyHandlers : public testing::Test
{
protected:
    // The debug log folder is a static that the debuglogdir handler writes. Without clearing it
    // here, the value would carry into later tests of the same process.
    void TearDown() override { CGlobal::g_debugLogDir.clear(); }

    // Gives each row a new parser, executor and settings, so flags and records from one row can't
    // satisfy the next. The static debug log folder is the exception: it is cleared per test, not
    // per row.
    void runRows(const std::vector<CHandlerRow> &rows, const QStringList &arguments = {})
    {
        for (const CHandlerRow &row : rows) {
            // Adds the row's name to failures raised inside its check, which would otherwise show
            // only the lambda's line.
            SCOPED_TRACE(row.name);
            CBuiltParser parser;
            CLegacyCommandOptions executor;
            CSessionSettings settings;
            // The raw command line is separate from the options fed. Some handlers search it for
            // other switches, as stage_only does for save_install_set, so it must be in place
            // before feed runs.
            parser.m_arguments = arguments;
            feed(parser, executor, settings, row.options);
            row.check(parser, executor, settings);
        }
    }
};

// An option list that ends the process with the status.
struct CRefusalRow
{
    const char *name;
    COptionList options;
    // The exact exit status. The tables below tell 254 from 255, so a refusal with the other
    // status fails the row.
    int status;
};

// Checks that each list makes the process exit by itself. Options ahead of the refused one have to
// be accepted, but an exit at an earlier option with the same status would look the same here.
void expectRefusals(const std::vector<CRefusalRow> &rows, const QStringList &arguments = {})
{
    for (const CRefusalRow &row : rows) {
        CBuiltParser parser;
        CLegacyCommandOptions executor;
        CSessionSettings settings;
        parser.m_arguments = arguments;
        // The statement runs in a child process, so the parent's parser and static state stay
        // untouched. If feed returns instead of exiting, the assertion fails. The empty pattern
        // matches whatever is printed, so messages are not pinned.
        EXPECT_EXIT(feed(parser, executor, settings, row.options), testing::ExitedWithCode(row.status), "")
            << row.name;
    }
}

} // namespace

TEST_F(LegacyHandlers, TargetOptionsFileTheirRecordsFlagsAndSettings)
{
    runRows({
        {"local target as typed", {{"target", "LocalHost"}},
         [](P p, E e, S) {
             // A target is filed in three lists at once. The value keeps its capitals, while the
             // local flag checked below shows that the word is recognised whatever its case.
             for (const CLegacyRecordList *list : {&e.m_targetOptions, &e.m_componentOptions, &e.m_reportOptions})
                 EXPECT_EQ(texts(*list), QStringList{"target=LocalHost"});
             EXPECT_TRUE(p.m_targetGiven && p.m_localTarget);
         }},
        {"dotted value left to the engine, remote", {{"target", "10.0.0.300"}},
         [](P p, E e, S) {
             // The last part is 300, beyond what a dotted address allows, yet the handler files
             // the text unchanged and merely leaves the local flag unset.
             EXPECT_EQ(texts(e.m_targetOptions), QStringList{"target=10.0.0.300"});
             EXPECT_FALSE(p.m_localTarget);
         }},
        {"one local among two keeps the flag", {{"target", "localhost"}, {"target", "host-2"}},
         [](P p, E e, S) {
             EXPECT_EQ(e.m_reportOptions.size(), 2);
             // The flag means that at least one target was local. The remote name that follows
             // must not clear it.
             EXPECT_TRUE(p.m_localTarget);
         }},
        {"before the target noted, after not", {{"username", "u"}, {"logdir", "/l"}, {"target", "h"}, {"password", "p"}},
         [](P p, E e, S s) {
             // Records keep the order of typing, on both sides of the target.
             EXPECT_EQ(texts(e.m_targetOptions), (QStringList{"username=u", "logdir=/l", "target=h", "password=p"}));
             // Of the two options ahead of the target only username is noted. logdir is exempt,
             // and password comes after the target, so neither appears. The finalisation refuses a
             // run on the strength of this kind of misplacement.
             EXPECT_EQ(p.m_optionsBeforeTarget, QStringList{"username"});
             EXPECT_EQ(s.logDir, QStringLiteral("/l"));
             EXPECT_TRUE(p.m_userGiven && p.m_passwordGiven);
         }},
        {"never noted", {{"skip_prereqs", ""}, {"use_latest", ""}, {"override_existing_connection", ""}},
         [](P p, E e, S) {
             // No target is given in this row, so these options would be noted if they belonged to
             // a node. An empty list shows they are exempt.
             EXPECT_TRUE(p.m_optionsBeforeTarget.isEmpty());
             // The last record's name differs from the option's: override_existing_connection is
             // filed as overriding_existing_connection. Code that searches the records has to use
             // the filed name.
             EXPECT_EQ(texts(e.m_deployOptions),
                       (QStringList{"skip_prereqs=", "use_latest=", "overriding_existing_connection="}));
             EXPECT_EQ(texts(e.m_reportOptions), QStringList{"skip_prereqs="});
         }},
        {"vCenter twice", {{"vcenter_host", "vc"}, {"vcenter_host", "vc"}, {"vcenter_username", "u"}},
         [](P p, E e, S) {
             // Each vcenter_host appends its own pair, usevcenter=true and then vcenterip. Two
             // hosts give two pairs, since nothing is merged or dropped as a duplicate.
             EXPECT_EQ(texts(e.m_targetOptions), (QStringList{"usevcenter=true", "vcenterip=vc", "usevcenter=true",
                                                               "vcenterip=vc", "vcenterusername=u"}));
             EXPECT_TRUE(p.m_vcenterHostGiven && p.m_vcenterUserGiven && !p.m_vcenterPasswordGiven);
             // Notes are made per occurrence, so the repeated host appears twice here as well.
             EXPECT_EQ(p.m_optionsBeforeTarget, (QStringList{"vcenter_host", "vcenter_host", "vcenter_username"}));
         }},
        {"current credential to deploy first", {{"current_credential", ""}, {"skipvemra", ""}},
         [](P p, E e, S) {
             // One option can feed several lists. The current_credential switch is filed as
             // use_current_credentials in the deploy list as well as the target list.
             EXPECT_EQ(texts(e.m_deployOptions), (QStringList{"use_current_credentials=", "skipvemra="}));
             EXPECT_EQ(texts(e.m_targetOptions), (QStringList{"use_current_credentials=", "skipvemra="}));
             EXPECT_TRUE(p.m_currentCredentialGiven);
         }},
        {"node type kept as typed", {{"targettype", "Windows"}},
         [](P p, E, S) { EXPECT_EQ(p.m_targetType, QStringLiteral("Windows")); }},
        {"debug log folder everywhere", {{"debuglogdir", "/d"}},
         [](P, E e, S s) {
             // One option sets the session settings, the static folder and the report record. All
             // three have to agree.
             EXPECT_EQ(s.debugLogDir, QStringLiteral("/d"));
             EXPECT_EQ(CGlobal::g_debugLogDir, QStringLiteral("/d"));
             EXPECT_EQ(texts(e.m_reportOptions), QStringList{"debuglogdir=/d"});
         }},
        {"switch credentials that are the next switch", {{"switch_username", "/switch_password"}, {"switch_enable", ""}},
         [](P p, E e, S) {
             // A value starting with a slash is taken as the next switch, not as a user name, and
             // "None" is filed in its place. An empty enable value is filed as empty.
             EXPECT_EQ(texts(e.m_targetOptions), (QStringList{"switch_username=None", "switch_enable="}));
             // feed resets the flag before every option, so this tells about switch_enable alone:
             // with no value, the following word stays unused.
             EXPECT_FALSE(p.m_valueFromNextWord);
         }},
        {"a switch password left unused is masked later", {{"switchb_password", "-S3cret"}},
         [](P p, E e, S) {
             // The leading dash makes the handler treat the word as a switch, so the record stays
             // empty. The flag asserted next remembers that a word which may be a password is
             // still on the command line.
             EXPECT_EQ(texts(e.m_targetOptions), QStringList{"switchb_password="});
             EXPECT_TRUE(p.m_secretWordLeft);
         }},
        {"switch values kept", {{"switch_username", "admin"}, {"switchb_enable", "En"}},
         [](P p, E e, S) {
             EXPECT_EQ(texts(e.m_targetOptions), (QStringList{"switch_username=admin", "switchb_enable=En"}));
             // Here the value was used, so the flag keeps the true that feed gave it and no secret
             // word is reported as left over.
             EXPECT_TRUE(p.m_valueFromNextWord);
             EXPECT_FALSE(p.m_secretWordLeft);
         }},
        {"names of the own records", {{"ebrin_name", "e"}, {"su_username", "s"}, {"use_sudo", ""}, {"vemra_password", "v"}},
         [](P p, E e, S) {
             EXPECT_EQ(texts(e.m_targetOptions),
                       (QStringList{"ebrin_name=e", "su_username=s", "use_sudo=", "vemra_password=v"}));
             EXPECT_TRUE(p.m_vemraPasswordGiven);
         }},
    });
}

TEST_F(LegacyHandlers, TargetValuesRefusedEndTheRun)
{
    // Each list holds a single option, so the refusal comes from the value alone and not from a
    // clash with another switch.
    expectRefusals({
        {"underscore host", {{"target", "my_host"}}, 255},
        {"empty host", {{"target", ""}}, 255},
        {"kes-trix in capitals", {{"targettype", "KES-TRIX"}}, 255},
        {"skelvo", {{"targettype", "Skelvo"}}, 255},
        {"log folder is the next switch", {{"logdir", "-reportdir"}}, 255},
        {"empty debug log folder", {{"debuglogdir", ""}}, 255},
    });
    // A user name with a domain part is refused when the recovery-set switch is on the command
    // line. The dash and the mixed case show that the search ignores the prefix style and
    // capitals.
    expectRefusals({{"domain user with the recovery set", {{"vemra_username", "dom\\user"}}, 255}},
                   {"-Update_Existing_Recoveryset"});
}

// The recovery-set switch is present here too, but the user name has no domain part, so it is
// accepted. That pins the domain as the reason for the refusal above.
TEST_F(LegacyHandlers, DomainUserWithoutTheRecoverySetAndReportFolderCreated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither "a" nor "b" exists yet, so the handler has to create the whole path and not just its
    // last folder.
    const QString reports = dir.path() + QStringLiteral("/a/b");
    CBuiltParser parser;
    CLegacyCommandOptions executor;
    CSessionSettings settings;
    parser.m_arguments = QStringList{"/update_existing_recoveryset"};
    feed(parser, executor, settings, {{"vemra_username", "user"}, {"reportdir", reports}});
    EXPECT_TRUE(QDir(reports).exists());
    EXPECT_EQ(settings.reportDir, reports);
    EXPECT_EQ(texts(executor.m_targetOptions), (QStringList{"vemra_username=user", "reportdir=" + reports}));
}

TEST_F(LegacyHandlers, LocationOptionsFileTheirRecords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The capital extension checks that the bundle's suffix is matched without regard to case. An
    // empty file is enough because only its name and presence matter to this handler.
    QFile bundle(dir.path() + QStringLiteral("/B.XML"));
    ASSERT_TRUE(bundle.open(QIODevice::WriteOnly));
    bundle.close();
    const QString folder = dir.path();

    CBuiltParser parser;
    CLegacyCommandOptions executor;
    CSessionSettings settings;
    // The raw words include the location and the short form "/b". The bundle is a bare file name,
    // which can be found only by way of the location folder.
    parser.m_arguments = QStringList{"/use_location", folder, "/b", "B.XML"};
    feed(parser, executor, settings,
         {{"express_install", ""}, {"use_location", folder}, {"bundle", "B.XML"}, {"import_configuration", folder},
          {"allow_update_to_bundle", ""}, {"unc_password", "p"}});
    // import_configuration is filed as configFolderPath, and the UNC password goes to this list
    // alone among those checked here.
    EXPECT_EQ(texts(executor.m_baselineOptions),
              (QStringList{"use_location=" + folder, "configFolderPath=" + folder, "unc_password=p"}));
    // express_install was fed first, yet its record stands after the location. It is written when
    // a location is filed, not when the switch is read.
    EXPECT_EQ(texts(executor.m_targetOptions), (QStringList{"use_location=" + folder, "express_install=true",
                                                            "bundle=B.XML", "allow_update_to_bundle="}));
    // The group list takes the location and the bundle but neither the express-install mark nor
    // the update permission.
    EXPECT_EQ(texts(executor.m_groupOptions), (QStringList{"use_location=" + folder, "bundle=B.XML"}));
    EXPECT_EQ(texts(executor.m_deployOptions), QStringList{"allow_update_to_bundle="});
    EXPECT_TRUE(parser.m_locationGiven && parser.m_useLocationSeen && parser.m_bundleGiven);
    // Tells the executor that the imported configuration folder was found. A missing folder ends
    // the run instead.
    EXPECT_TRUE(executor.m_configFolderExists);
}

TEST_F(LegacyHandlers, LocationDotIsTheStartingFolderAndExpressInstallMarksTheTarget)
{
    // The test changes the environment of the whole process, so the old value is kept and put back
    // at the end. The assertions between are non-fatal, so the restoring line is still reached
    // when one fails.
    const QByteArray saved = qgetenv("PWD");
    // The dot is resolved from this variable and not from the real working directory, so the
    // folder need not exist.
    qputenv("PWD", "/home/user/baseline");
    runRows({{"dot, express install first", {{"express_install", ""}, {"use_location", "."}, {"use_location", "."}},
              [](P, E e, S) {
                  // The mark follows each location, not just the first: two locations after one
                  // express_install give two location and mark pairs.
                  EXPECT_EQ(texts(e.m_targetOptions),
                            (QStringList{"use_location=/home/user/baseline", "express_install=true",
                                         "use_location=/home/user/baseline", "express_install=true"}));
                  // The report list gets the locations without the express-install marks.
                  EXPECT_EQ(texts(e.m_reportOptions), (QStringList{"use_location=/home/user/baseline", "use_location=/home/user/baseline"}));
              }}});
    qunsetenv("PWD");
    // With the variable unset, the dot turns into an empty value and the run is not refused at
    // this stage.
    runRows({{"dot without PWD", {{"use_location", "."}},
              [](P, E e, S) { EXPECT_EQ(texts(e.m_baselineOptions), QStringList{"use_location="}); }}});
    qputenv("PWD", saved);
}

TEST_F(LegacyHandlers, LocationValuesRefusedEndTheRun)
{
    // The statuses differ by cause: a location given after use_vemra_saved exits with 254, while
    // the unusable values exit with 255. The zip bundle fails on its suffix and the last one
    // because no such file exists.
    expectRefusals({
        {"location is the next switch", {{"use_location", "-b"}}, 255},
        {"location after the saved set", {{"use_vemra_saved", "x"}, {"use_location", "/tmp"}}, 254},
        {"configuration folder missing", {{"import_configuration", "/nonexistent/conf"}}, 255},
        {"bundle not xml", {{"bundle", "b.zip"}}, 255},
        {"bundle found nowhere", {{"bundle", "/nonexistent/b.xml"}}, 255},
    });
}

TEST_F(LegacyHandlers, DeployOptionsFileTheirRecords)
{
    runRows({
        {"force words", {{"force:bundle", ""}, {"force:all", ""}, {"romonly", ""}, {"romonly", ""}, {"downgrade", ""}},
         [](P p, E e, S) {
             // force:bundle is filed as force:all, so the first two options leave identical
             // records. Repeats such as romonly twice are kept.
             EXPECT_EQ(texts(e.m_deployOptions),
                       (QStringList{"force:all=", "force:all=", "romonly=", "romonly=", "downgrade="}));
             EXPECT_TRUE(p.m_romOnly);
         }},
        {"management", {{"use_snmp", ""}, {"use_wmi", ""}, {"use_velm", ""}, {"no_mgmt", ""}},
         [](P p, E e, S) {
             // The filed names drop the prefix, and use_wmi becomes wbem. The handlers accept
             // no_mgmt next to the others; the finalisation is what refuses that combination.
             EXPECT_EQ(texts(e.m_deployOptions), (QStringList{"snmp=true", "wbem=true", "velm=true", "no_mgmt=true"}));
             EXPECT_TRUE(p.m_mgmtOptionGiven && p.m_noMgmt);
         }},
        {"warnings", {{"tpmbypass", ""}},
         [](P, E e, S) {
             // The bypass is filed in two lists and also makes the executor ignore warnings.
             EXPECT_EQ(texts(e.m_deployOptions), QStringList{"tpmbypass=true"});
             EXPECT_EQ(texts(e.m_targetOptions), QStringList{"tpmbypass=true"});
             EXPECT_TRUE(e.m_ignoreWarnings);
         }},
        {"reboots", {{"reboot", ""}, {"reboot_always", ""}, {"reboot_delay", "0015"}, {"reboot_delay", "3600"},
                     {"reboot_message", ""}},
         [](P, E e, S) {
             // Delays from 15 to 3600 are accepted with both ends included, as the refusals of 14
             // and 3601 show. The text is kept, so "0015" is filed with its zeros. An empty
             // message is allowed.
             EXPECT_EQ(texts(e.m_deployOptions), (QStringList{"reboot=ifneeded", "reboot_always=always",
                                                               "reboot_delay=0015", "reboot_delay=3600",
                                                               "reboot_message="}));
         }},
        {"device lists, the last one flagged", {{"reboot_list", "PLAX1"}, {"device_list", "Blade2"}},
         [](P p, E e, S) {
             EXPECT_EQ(texts(e.m_deployOptions), (QStringList{"reboot_list=PLAX1", "device_list=Blade2"}));
             // The two flags follow the most recent list, so device_list given after reboot_list
             // clears the reboot flag. Both records stay.
             EXPECT_TRUE(p.m_deviceListLast);
             EXPECT_FALSE(p.m_rebootListLast);
         }},
        {"activation before the target", {{"fcactorder", "serial"}, {"ethactdelay", "5"}, {"encryption_key", "12345678"}},
         [](P p, E e, S) {
             // A key of eight characters is the shortest accepted, since one of seven is refused
             // in the table of refused values.
             EXPECT_EQ(texts(e.m_deployOptions),
                       (QStringList{"fcactorder=serial", "ethactdelay=5", "encryption_key=12345678"}));
             // Activation orders, delays and the key belong to a node, so giving them ahead of any
             // target is noted. The next row gives a target first and expects no note.
             EXPECT_EQ(p.m_optionsBeforeTarget, (QStringList{"fcactorder", "ethactdelay", "encryption_key"}));
         }},
        {"activation after the target", {{"target", "h.x"}, {"fcactdelay", "1"}},
         [](P p, E, S) { EXPECT_TRUE(p.m_optionsBeforeTarget.isEmpty()); }},
        {"the rest", {{"update_type", "Firmware"}, {"exclude_npar_fw", ""}, {"rewrite", ""}},
         [](P, E e, S) {
             // exclude_npar_fw is filed under another name, exclude_plax_fw, with the value true.
             EXPECT_EQ(texts(e.m_deployOptions), (QStringList{"update_type=Firmware", "exclude_plax_fw=true", "rewrite="}));
         }},
        {"dependency as typed", {{"on_failed_dependency", "OmitHost"}},
         [](P p, E e, S) {
             // Outside the express-install mode the value keeps the case it was typed in. In that
             // mode the handler replaces it, as the test for continue_on_error shows.
             EXPECT_EQ(texts(e.m_deployOptions), QStringList{"on_failed_dependency=OmitHost"});
             EXPECT_TRUE(p.m_onFailedDependency);
         }},
    });
}

// Most of the error words only continue the run. FAILEDDEPENDENCIES is different: it adds a deploy
// record, on_failed_dependency=omithost, unless that switch is already on the command line or the
// express-install mode is on.
TEST_F(LegacyHandlers, ContinueOnErrorWordsAndTheExpressInstallMode)
{
    const struct
    {
        const char *value;
        bool express;
        // The dependency switch appears here in capitals with its value joined by a colon. It has
        // to be recognised in that form, or the default record would be added beside the user's
        // own choice.
        QStringList arguments;
        QStringList deploy;
        // The word is filed as typed, except that ALL in the express-install mode is filed as
        // FAILEDDEPENDENCIES.
        QStringList component;
        // False for FAILEDDEPENDENCIES, since that word concerns components and not the executor's
        // continuing. ALL in the express-install mode still sets it, even though its record reads
        // the same.
        bool continues;
        bool ignored;
    } rows[] = {
        {"badpassword", false, {}, {}, {"continue_on_error=badpassword"}, true, true},
        {"ServerNotFound", false, {}, {}, {"continue_on_error=ServerNotFound"}, true, true},
        {"DRAVSIGNFAILURE", false, {}, {}, {"continue_on_error=DRAVSIGNFAILURE"}, true, true},
        {"dravinstallfailure", false, {}, {}, {"continue_on_error=dravinstallfailure"}, true, true},
        {"VemraCacEnabled", false, {}, {}, {"continue_on_error=VemraCacEnabled"}, true, true},
        {"VEMRAHIGHSECURITYMODE", false, {}, {}, {"continue_on_error=VEMRAHIGHSECURITYMODE"}, true, true},
        {"FAILEDDEPENDENCIES", false, {}, {"on_failed_dependency=omithost"}, {"continue_on_error=FAILEDDEPENDENCIES"},
         false, false},
        {"faileddependencies", false, {"-ON_FAILED_DEPENDENCY:OMITCOMPONENT"}, {},
         {"continue_on_error=faileddependencies"}, false, false},
        {"FAILEDDEPENDENCIES", true, {}, {}, {"continue_on_error=FAILEDDEPENDENCIES"}, false, false},
        {"ALL", true, {}, {}, {"continue_on_error=FAILEDDEPENDENCIES"}, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.value);
        CBuiltParser parser;
        CLegacyCommandOptions executor;
        CSessionSettings settings;
        // Has to be set before feed, because the handler reads the mode while it files the record.
        executor.m_expressInstall = row.express;
        parser.m_arguments = row.arguments;
        feed(parser, executor, settings, {{"continue_on_error", QLatin1String(row.value)}});
        EXPECT_EQ(texts(executor.m_deployOptions), row.deploy);
        EXPECT_EQ(texts(executor.m_componentOptions), row.component);
        EXPECT_EQ(executor.m_continueOnError, row.continues);
        EXPECT_EQ(!executor.m_ignoredErrors.isEmpty(), row.ignored);
        // The parser's member of this name records that the option was given, so it is true in
        // each row. The executor's member above is true only for words that let the run continue.
        EXPECT_TRUE(parser.m_continueOnError);
    }
    CBuiltParser parser;
    CLegacyCommandOptions executor;
    CSessionSettings settings;
    executor.m_expressInstall = true;
    feed(parser, executor, settings, {{"on_failed_dependency", "force"}});
    // "force" is a valid value but has no effect in the express-install mode, where the handler
    // files OMIT_COMPONENT whatever was chosen.
    EXPECT_EQ(texts(executor.m_deployOptions), QStringList{"on_failed_dependency=OMIT_COMPONENT"});
}

TEST_F(LegacyHandlers, DeployValuesRefusedEndTheRun)
{
    // ROM-only and software-only exclude each other in either order and in either spelling, with
    // or without "force:". "blade1" is refused as a reboot list although a device list accepts
    // such a name.
    expectRefusals({
        {"rom then software", {{"force:rom", ""}, {"softwareonly", ""}}, 255},
        {"software then rom", {{"force:software", ""}, {"romonly", ""}}, 255},
        {"unknown error word", {{"continue_on_error", "never"}}, 255},
        {"unknown dependency", {{"on_failed_dependency", "omit"}}, 255},
        {"delay 14", {{"reboot_delay", "14"}}, 255},
        {"delay 3601", {{"reboot_delay", "3601"}}, 255},
        {"delay no number", {{"reboot_delay", "soon"}}, 255},
        {"blade reboot list", {{"reboot_list", "blade1"}}, 255},
        {"empty device list", {{"device_list", ""}}, 255},
        {"activation order", {{"ethactorder", "random"}}, 255},
        {"key of 7", {{"encryption_key", "1234567"}}, 255},
    });
}

TEST_F(LegacyHandlers, InstallSetOptionsAndTheirOptionalValues)
{
    runRows({
        {"true and false kept, others true", {{"save_install_set", "FALSE"}, {"update_existing_recoveryset", "/reboot"},
                                              {"manually_manage_vemra_repository", "maybe"}},
         [](P p, E e, S) {
             // These options take an optional value. "FALSE" is kept as typed, "/reboot" is seen
             // as the next switch, and "maybe" is neither true nor false, so the last two are
             // filed as true. The third record's name also carries a capital V.
             EXPECT_EQ(texts(e.m_deployOptions),
                       (QStringList{"save_install_set=FALSE", "update_existing_recoveryset=true",
                                    "manually_manage_Vemra_repository=true"}));
             // "maybe" was not used as the value, so the word stays on the command line to be read
             // for itself.
             EXPECT_FALSE(p.m_valueFromNextWord);
             EXPECT_TRUE(p.m_saveInstallSetGiven && p.m_updateRecoverySetGiven && p.m_manageVemraRepositoryGiven);
         }},
        {"names", {{"install_set_name", QString(63, 'n')}, {"install_set_description", "A (b)_c-d.e f"},
                   {"skip_missing_compsig", ""}, {"dryrun", ""}},
         [](P p, E e, S) {
             // 63 characters is the longest name accepted, as 64 is refused below. The description
             // shows that spaces, brackets, dots, dashes and underscores pass, while a slash in a
             // name does not.
             EXPECT_EQ(texts(e.m_deployOptions),
                       (QStringList{"install_set_name=" + QString(63, 'n'), "install_set_description=A (b)_c-d.e f",
                                    "skip_missing_compsig=", "dryrun="}));
             // dryrun and use_vemra_saved raise this same flag. The refusal table pairs the two in
             // both orders and also repeats each one.
             EXPECT_TRUE(p.m_dryrunOrSavedGiven);
         }},
        {"saved set to the component list", {{"use_vemra_saved", "Yes"}},
         [](P p, E e, S) {
             // Unlike its neighbours, the saved set goes to the component list, and its value is
             // kept as typed.
             EXPECT_EQ(texts(e.m_componentOptions), QStringList{"use_vemra_saved=Yes"});
             EXPECT_TRUE(p.m_useVemraSavedGiven && p.m_dryrunOrSavedGiven);
         }},
    });
    // "No_Default" only from an input file, and only so written.
    for (const char *value : {"No_Default", "no_default"}) {
        CBuiltParser parser;
        CLegacyCommandOptions executor;
        CSessionSettings settings;
        parser.m_inputFileMode = true;
        feed(parser, executor, settings, {{"save_install_set", QLatin1String(value)}});
        // The exact spelling gives false. The lower-case form falls under the general rule that a
        // word other than true or false counts as true.
        EXPECT_EQ(texts(executor.m_deployOptions),
                  QStringList{QLatin1String(value) == QLatin1String("No_Default") ? "save_install_set=false"
                                                                                  : "save_install_set=true"});
    }
}

TEST_F(LegacyHandlers, InstallSetRefusalsEndTheRun)
{
    // Repeating one of these switches is refused with 254 instead of being filed twice.
    // clear_vemra_update_list is refused even alone. Names of bad length or with a slash exit with
    // 255.
    expectRefusals({
        {"dryrun twice", {{"dryrun", ""}, {"dryrun", ""}}, 254},
        {"dryrun after the saved set", {{"use_vemra_saved", "x"}, {"dryrun", ""}}, 254},
        {"saved set after dryrun", {{"dryrun", ""}, {"use_vemra_saved", "x"}}, 254},
        {"saved set twice", {{"use_vemra_saved", "x"}, {"use_vemra_saved", "x"}}, 254},
        {"save twice", {{"save_install_set", ""}, {"save_install_set", ""}}, 254},
        {"compsig twice", {{"skip_missing_compsig", ""}, {"skip_missing_compsig", ""}}, 254},
        {"clear update list", {{"clear_vemra_update_list", ""}}, 254},
        {"name of 64", {{"install_set_name", QString(64, 'n')}}, 255},
        {"name with a slash", {{"install_set_name", "a/b"}}, 255},
    });
    // install_set_name is only on the raw command line and is never fed, so the handler must look
    // ahead and not rely on what was handled before.
    expectRefusals({{"saved set with an install-set option", {{"use_vemra_saved", "x"}}, 254}}, {"-install_set_name"});
}

TEST_F(LegacyHandlers, ScheduleAgainstTheClock)
{
    // A fixed local time makes the margins exact to the second, whatever the machine's own clock
    // says.
    const QDateTime now(QDate(2027, 1, 10), QTime(10, 0, 0), Qt::LocalTime);
    const struct
    {
        const char *name;
        QDateTime clock;
        // Month, day and year in eight digits and then a 24-hour time, so "01102027 10:29" is 10
        // January 2027.
        const char *from;
        // The start needs save_install_set or use_vemra_saved on the command line, with any of the
        // prefixes "/", "-" or "--". stage_only rules it out even when the set is saved.
        QStringList arguments;
        // Zero marks a start that is accepted. The least lead is 1740 seconds: 10:29 seen from
        // 10:00:00 passes, and from 10:00:01 it is 1739 seconds away and ends the run.
        int status;
    } rows[] = {
        {"1740 s ahead", now, "01102027 10:29", {"/save_install_set"}, 0},
        {"a day ahead, saved set", now, "01112027 10:00", {"--USE_VEMRA_SAVED"}, 0},
        {"1739 s ahead", now.addSecs(1), "01102027 10:29", {"/save_install_set"}, 254},
        {"past", now, "01092027 10:00", {"/save_install_set"}, 254},
        {"with stage only", now, "01112027 10:00", {"/save_install_set", "-stage_only"}, 254},
        {"no save option", now, "01112027 10:00", {}, 254},
        {"seven digits", now, "0111202 10:00", {"/save_install_set"}, 254},
        {"month 13", now, "13112027 10:00", {"/save_install_set"}, 254},
        {"30 February", now, "02302027 10:00", {"/save_install_set"}, 254},
        {"hour 24", now, "01112027 24:00", {"/save_install_set"}, 254},
        {"no clock", QDateTime(), "01112027 10:00", {"/save_install_set"}, 254},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CBuiltParser parser;
        CLegacyCommandOptions executor;
        CSessionSettings settings;
        parser.m_arguments = row.arguments;
        const QDateTime clock = row.clock;
        // Replaces the parser's time source and captures a copy by value, so the lambda does not
        // depend on the row. In the last row it returns an invalid time, and the start is then
        // refused.
        parser.m_localClock = [clock] { return clock; };
        const COptionList options = {{"schedule_deploy_from", QLatin1String(row.from)}};
        if (row.status != 0) {
            EXPECT_EXIT(feed(parser, executor, settings, options), testing::ExitedWithCode(row.status), "");
            // The exit happened in the child process, so this parser has no record or flag to
            // check.
            continue;
        }
        feed(parser, executor, settings, options);
        EXPECT_EQ(texts(executor.m_deployOptions), QStringList{"schedule_deploy_from=" + QLatin1String(row.from)});
        EXPECT_TRUE(parser.m_scheduleFromGiven);
    }
}

TEST_F(LegacyHandlers, ScheduleEndNeedsAStartAndReadsAnyTime)
{
    CBuiltParser parser;
    CLegacyCommandOptions executor;
    CSessionSettings settings;
    // The start is looked for among the raw words, whatever its prefix and case. Its value "y" is
    // no time at all, which shows that only the switch's presence counts at this point.
    parser.m_arguments = QStringList{"/schedule_deploy_to", "x", "-Schedule_Deploy_From", "y"};
    feed(parser, executor, settings, {{"schedule_deploy_to", "01011999 00:00"}});
    // An end in 1999 is filed, so the handler compares it neither with the clock nor with the
    // start. The window's length is checked by the finalisation.
    EXPECT_EQ(texts(executor.m_deployOptions), QStringList{"schedule_deploy_to=01011999 00:00"});
    expectRefusals({{"no start", {{"schedule_deploy_to", "01011999 00:00"}}, 254}});
    // The end's format is still enforced: a date with dashes is refused even though a start is
    // present.
    expectRefusals({{"end unreadable", {{"schedule_deploy_to", "1999-01-01 00:00"}}, 254}},
                   {"/schedule_deploy_from"});
}

// The selection depends on the sequence, not just the set of switches. combined_report alone gives
// 4, but 3 after the other two reports; followed by report it drops to 2, and by inventory_report
// to 1.
TEST_F(LegacyHandlers, ReportSelectionFollowsItsSequence)
{
    const struct
    {
        std::vector<const char *> switches;
        int selection;
    } rows[] = {
        {{"report", "installed_report", "combined_report"}, 3},
        {{"combined_report"}, 4},
        {{"combined_report", "report"}, 2},
        {{"combined_report", "inventory_report"}, 1},
        {{"firmware_report", "inventory_report"}, 2},
        {{"inventory_report", "dependency_report"}, 2},
        {{"inventory_report"}, 1},
        {{}, 0},
    };
    for (const auto &row : rows) {
        CBuiltParser parser;
        CLegacyCommandOptions executor;
        CSessionSettings settings;
        COptionList options;
        QStringList records;
        for (const char *name : row.switches) {
            // Report switches carry no value, so every one is expected as a record with an empty
            // value, in the order given. The empty row feeds nothing and checks the starting
            // selection of 0.
            options.emplace_back(name, QString());
            records << QLatin1String(name) + QLatin1Char('=');
        }
        feed(parser, executor, settings, options);
        EXPECT_EQ(parser.m_reportSelection, row.selection) << row.switches.size();
        EXPECT_EQ(texts(executor.m_reportOptions), records);
    }
}

TEST_F(LegacyHandlers, ComponentAndStageOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two empty files: the capital suffix has to pass as a package, while the text file exists and
    // must still be refused for its type.
    for (const char *name : {"/p.RPM", "/p.txt"}) {
        QFile file(dir.path() + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The location lets the bare file names be found, and save_install_set satisfies the condition
    // that stage_only sets. Neither is fed as an option.
    const QStringList arguments{"/use_location", dir.path(), "-save_install_set"};
    runRows({{"stage only with a word", {{"stage_only", "TRUE"}},
              [](P p, E e, S) {
                  EXPECT_EQ(texts(e.m_componentOptions), QStringList{"stage_only=TRUE"});
                  // "TRUE" was used as the value, so the following word counts as consumed. In the
                  // next row "/reboot" is a switch, so true is filed and the word is left.
                  EXPECT_TRUE(p.m_valueFromNextWord && p.m_stageOnlyGiven);
              }},
             {"stage only before a switch", {{"stage_only", "/reboot"}},
              [](P p, E e, S) {
                  EXPECT_EQ(texts(e.m_componentOptions), QStringList{"stage_only=true"});
                  EXPECT_FALSE(p.m_valueFromNextWord);
              }}},
            {"/save_install_set"});
    CBuiltParser parser;
    CLegacyCommandOptions executor;
    CSessionSettings settings;
    parser.m_arguments = arguments;
    feed(parser, executor, settings, {{"component", "p.RPM"}, {"stage_only", "false"}});
    EXPECT_EQ(texts(executor.m_componentOptions), (QStringList{"component=p.RPM", "stage_only=false"}));
    EXPECT_TRUE(parser.m_componentGiven);

    // p.txt is present in the location folder, so its type causes the refusal. q.zip is not there,
    // and both cases share the same status.
    expectRefusals({{"not a package", {{"component", "p.txt"}}, 255},
                    {"found nowhere", {{"component", "q.zip"}}, 255}},
                   arguments);
    // Without save_install_set the status is 255. With it but together with use_vemra_saved, the
    // clash of the two gives 254.
    expectRefusals({{"stage only without save", {{"stage_only", "true"}}, 255}});
    expectRefusals({{"stage only with the saved set", {{"stage_only", "true"}}, 254}},
                   {"/save_install_set", "/use_vemra_saved"});
}

// The finalisation, run through the walk with TARVO_ROOT=/r.
class LegacyFinalise : public testing::Test
{
protected:
    // The root supplies the default location, which is why "use_location=/r" appears in rows that
    // name no location and no saved set.
    void SetUp() override { qputenv("TARVO_ROOT", "/r"); }
    void TearDown() override { qunsetenv("TARVO_ROOT"); }

    // Drives the parser from the raw words, with prefixes, aliases such as "/user" and
    // colon-joined values, through to the finalisation. The words are copied first, so the row's
    // const list stays as it was.
    static void parse(CLegacyOptions &parser, CLegacyCommandOptions &executor, CSessionSettings &settings,
                      const QStringList &words)
    {
        QStringList arguments = words;
        parser.parseCommandLine(arguments, &executor, &settings);
    }
};

TEST_F(LegacyFinalise, DefaultsAndTheTwoCorrections)
{
    // The credential records a local node receives: empty user, empty password and the
    // current-credentials mark. Purely remote rows do not get them.
    const QStringList local{"username=", "password=", "use_current_credentials="};
    const struct
    {
        const char *name;
        QStringList words;
        // The executor's own express-install mode, set before parsing. It is not the same as
        // typing /express_install, which leaves a record in the target list.
        bool expressMode;
        // The local credentials must stand among their node's own records. With localhost first
        // they come before the second target, and the default location goes to the end; with
        // localhost last they close the list, after the location.
        QStringList target;
        // The default omithost is expected only in rows with a local node, but not when
        // express_install follows a location. In the express-install mode OMIT_COMPONENT is filed
        // ahead of it. A user's own dependency choice leaves one record, not two.
        QStringList deploy;
        // Targets are repeated in this list, the default one included. The express-install mode
        // also adds continue_on_error=FAILEDDEPENDENCIES.
        QStringList component;
    } rows[] = {
        {"nothing given", {}, false, QStringList{"target=localhost", "use_location=/r"} + local,
         {"on_failed_dependency=omithost"}, {"target=localhost"}},
        {"credentials stay with the local node",
         {"/target", "localhost", "/target", "10.0.0.6", "/targettype", "vmware", "/vcenter_host", "vc",
          "/vcenter_username", "u", "/vcenter_password", "p"},
         false,
         QStringList{"target=localhost"} + local
             + QStringList{"target=10.0.0.6", "targettype=vmware", "usevcenter=true", "vcenterip=vc",
                           "vcenterusername=u", "vcenterpassword=p", "use_location=/r"},
         {"on_failed_dependency=omithost"}, {"target=localhost", "target=10.0.0.6"}},
        {"local node last",
         {"/target", "10.0.0.6", "/current_credential", "/target", "localhost"}, false,
         QStringList{"target=10.0.0.6", "use_current_credentials=", "target=localhost", "use_location=/r"} + local,
         {"use_current_credentials=", "on_failed_dependency=omithost"}, {"target=10.0.0.6", "target=localhost"}},
        {"express install after the location", {"/use_location", "/x", "/express_install"}, false,
         QStringList{"use_location=/x", "target=localhost", "express_install=true"} + local, {},
         {"target=localhost"}},
        {"express install without a location", {"/express_install"}, false,
         QStringList{"target=localhost", "use_location=/r", "express_install=true"} + local,
         {"on_failed_dependency=omithost"}, {"target=localhost"}},
        {"express-install run", {"/target", "LOCALHOST"}, true,
         QStringList{"target=LOCALHOST", "use_location=/r"} + local,
         {"on_failed_dependency=OMIT_COMPONENT", "on_failed_dependency=omithost"},
         {"target=LOCALHOST", "continue_on_error=FAILEDDEPENDENCIES"}},
        {"saved set: no location", {"/use_vemra_saved", "x"}, false, QStringList{"target=localhost"} + local,
         {"on_failed_dependency=omithost"}, {"use_vemra_saved=x", "target=localhost"}},
        {"remote with the current user", {"/target", "h.example", "/current_credential"}, false,
         {"target=h.example", "use_current_credentials=", "use_location=/r"}, {"use_current_credentials="},
         {"target=h.example"}},
        {"remote with a key", {"/target", "h.example", "/user", "u", "/use_sshkey", "privatekeyfile=/k"}, false,
         {"target=h.example", "username=u", "privatekeyfile=/k", "use_location=/r"}, {}, {"target=h.example"}},
        {"dependency option given", {"/on_failed_dependency:OmitHost"}, false,
         QStringList{"target=localhost", "use_location=/r"} + local, {"on_failed_dependency=omithost"},
         {"target=localhost"}},
        {"schedule window of an hour",
         {"/save_install_set", "true", "/schedule_deploy_from", "01012099 10:00", "/schedule_deploy_to",
          "01012099 11:00"},
         false, QStringList{"target=localhost", "use_location=/r"} + local,
         {"save_install_set=true", "schedule_deploy_from=01012099 10:00", "schedule_deploy_to=01012099 11:00",
          "on_failed_dependency=omithost"},
         {"target=localhost"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CBuiltParser parser;
        CLegacyCommandOptions executor;
        CSessionSettings settings;
        // The mode has to be known before parsing, since the finalisation adds different records
        // and checks because of it.
        executor.m_expressInstall = row.expressMode;
        parse(parser, executor, settings, row.words);
        // Whole lists are compared, so a default put in the wrong place fails the row just as a
        // missing one does.
        EXPECT_EQ(texts(executor.m_targetOptions), row.target);
        EXPECT_EQ(texts(executor.m_deployOptions), row.deploy);
        EXPECT_EQ(texts(executor.m_componentOptions), row.component);
    }
}

// Many of these options are accepted singly by their handlers; what is refused is the combination,
// which can be judged only when every word has been read.
TEST_F(LegacyFinalise, ChecksEndTheRunWithTheirStatus)
{
    const struct
    {
        const char *name;
        QStringList words;
        bool expressMode;
        // The order of checks shows in the status: username ahead of the target gives 254, but
        // adding an unknown word gives 255, so the invalid word is reported first. A window of 59
        // minutes is refused, while the 60 minutes of the previous test pass.
        int status;
    } rows[] = {
        {"management with no_mgmt", {"/no_mgmt", "/use_snmp"}, false, 255},
        {"express install to a remote node", {"/target", "10.0.0.6", "/current_credential"}, true, 255},
        {"vCenter on another type", {"/targettype", "linux", "/vcenter_host", "vc"}, false, 255},
        {"vCenter host alone", {"/vcenter_host", "vc"}, false, 255},
        {"vCenter user alone", {"/vcenter_username", "u"}, false, 255},
        {"remote without user", {"/target", "h.example", "/password", "p"}, false, 255},
        {"remote without password", {"/target", "h.example", "/username", "u"}, false, 255},
        {"node option before the target", {"/username", "u", "/target", "h.example", "/password", "p"}, false, 254},
        {"invalid word beats the order", {"/username", "u", "/target", "h.example", "/password", "p", "/bogus"},
         false, 255},
        {"install-set name without save", {"/install_set_name", "n"}, false, 255},
        {"recovery set alone", {"/update_existing_recoveryset", "true"}, false, 255},
        {"recovery set with stage only",
         {"/save_install_set", "true", "/update_existing_recoveryset", "true", "/stage_only", "true"}, false, 255},
        {"window of 59 minutes",
         {"/save_install_set", "true", "/schedule_deploy_from", "01012099 10:00", "/schedule_deploy_to",
          "01012099 10:59"},
         false, 254},
        {"window reversed",
         {"/save_install_set", "true", "/schedule_deploy_from", "01012099 10:00", "/schedule_deploy_to",
          "01012099 10:00"},
         false, 254},
    };
    for (const auto &row : rows) {
        CBuiltParser parser;
        CLegacyCommandOptions executor;
        CSessionSettings settings;
        executor.m_expressInstall = row.expressMode;
        EXPECT_EXIT(parse(parser, executor, settings, row.words), testing::ExitedWithCode(row.status), "")
            << row.name;
    }
}

// The handler refuses these locations by what the executor already holds about them. The same text
// is fed in each row, and only the four flags differ.
TEST_F(LegacyHandlers, LocationsThePreScanRefusesEndTheRun)
{
    const struct
    {
        const char *name;
        bool express;
        bool exists;
        bool empty;
        // A share is refused here with the express-install mode off and the folder present, so
        // this flag alone is enough.
        bool networkShare;
    } rows[] = {
        {"express install, empty folder", true, true, true, false},
        {"express install, missing folder", true, false, false, false},
        {"network share", false, true, false, true},
    };
    for (const auto &row : rows) {
        CBuiltParser parser;
        CLegacyCommandOptions executor;
        CSessionSettings settings;
        executor.m_expressInstall = row.express;
        // Set by hand in place of a look at the disk, and before feed, because the handler only
        // reads them.
        executor.m_locationExists = row.exists;
        executor.m_locationEmpty = row.empty;
        executor.m_networkLocation = row.networkShare;
        EXPECT_EXIT(feed(parser, executor, settings, {{"use_location", "\\\\srv\\share"}}),
                    testing::ExitedWithCode(255), "")
            << row.name;
    }
    // Outside the express-install mode a missing folder is left to the run.
    CBuiltParser parser;
    CLegacyCommandOptions executor;
    CSessionSettings settings;
    // feed must return here. An exit would take down the whole test process, since this call is
    // not wrapped in a death test.
    feed(parser, executor, settings, {{"use_location", "/nonexistent"}});
    EXPECT_TRUE(parser.m_locationGiven);
}
