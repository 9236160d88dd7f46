#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslCertificateExtension>

#include "enginetestbed.h"

using namespace enginetest;

namespace {

// The engine certificate is installed where the client trusts it; its key stays outside
// the assets and private to its owner.
TEST(StandinEngine, InstallsItsCertificateAndKeepsTheKeyPrivate)
{
    CEngineTestBed bed;
    ASSERT_TRUE(bed.startStandin());
    const QString certificate = binDir() + QStringLiteral("/../assets/company/certificates/japi.pem");
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(certificate);
    ASSERT_EQ(certs.size(), 1);
    const auto names = certs.first().subjectAlternativeNames();
    EXPECT_TRUE(names.values(QSsl::DnsEntry).contains(QStringLiteral("localhost")));
    EXPECT_TRUE(names.values(QSsl::IpAddressEntry).contains(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(names.values(QSsl::IpAddressEntry).contains(QStringLiteral("0:0:0:0:0:0:0:1"))
                || names.values(QSsl::IpAddressEntry).contains(QStringLiteral("::1")));
    bool isCa = false;
    for (const QSslCertificateExtension &ext : certs.first().extensions()) {
        if (ext.name() == QLatin1String("basicConstraints"))
            isCa = ext.value().toMap().value(QStringLiteral("ca")).toBool();
    }
    EXPECT_TRUE(isCa);
    const QFileInfo key(binDir() + QStringLiteral("/standin-private/japi-key.pem"));
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);
}

// The debug log directory is recorded in the instance file the test names.
TEST(StandinEngine, RecordsItsDebugLogDirInTheInstanceFileItIsGiven)
{
    CEngineTestBed bed;
    ASSERT_TRUE(bed.startStandin());
    QFile record(bed.instanceFile());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll(), QFile::encodeName(QStringLiteral("debuglogdir=") + bed.dir() + QLatin1Char('\n')));
}

// Replies of a route are handed out in turn, the last one repeats; paths ignore case; the
// listener opens only after the chosen delay.
TEST(StandinEngine, ScenarioSequencesAndListenDelay)
{
    CEngineTestBed bed;
    const QJsonArray replies{QJsonObject{{"body", "<japi><n>1</n></japi>"}}, QJsonObject{{"body", "<japi><n>2</n></japi>"}}};
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(bed.startStandin(QJsonObject{{"listen_delay_ms", 800},
                                             {"routes", QJsonArray{route("POST", "/session/*/complex/*/getstatus", replies)}}}));
    EXPECT_GE(timer.elapsed(), 800);
    QStringList seen;
    for (const char *path : {"/session/a/Complex/t1/getstatus", "/Session/a/complex/t1/GetStatus", "/session/b/complex/t2/getstatus"}) {
        const CProbeRun run = bed.probe({QStringLiteral("post"), bed.url(QString::fromLatin1(path)), QString()});
        seen << response(run);
    }
    EXPECT_EQ(seen, QStringList({"<japi><n>1</n></japi>", "<japi><n>2</n></japi>", "<japi><n>2</n></japi>"}));
}

// Without a scenario the built-in world answers: a login grants a session that the
// session check and the commands then know.
TEST(StandinEngine, BuiltInWorldKnowsTheSessionItGranted)
{
    CEngineTestBed bed;
    ASSERT_TRUE(bed.startStandin());
    const CProbeRun login = bed.probe({QStringLiteral("login"), QStringLiteral("sslport=%1").arg(bed.port())});
    const QString id = login.out.value(QStringLiteral("attempts")).toArray().at(0).toObject()
                           .value(QStringLiteral("sessionId")).toString();
    ASSERT_FALSE(id.isEmpty());
    const CProbeRun known = bed.probe({QStringLiteral("post"), bed.url(QStringLiteral("/session/%1/getstatus").arg(id)), QString()});
    const CProbeRun unknown = bed.probe({QStringLiteral("post"), bed.url(QStringLiteral("/session/other/getstatus")), QString()});
    // The node list comes with the finished task of "index", not with the command reply.
    const CProbeRun command = bed.probe({QStringLiteral("post"), bed.url(QStringLiteral("/session/%1/Complex/index").arg(id)),
                                         QStringLiteral("<japi><nodes/></japi>")});
    const CProbeRun nodes = bed.probe({QStringLiteral("post"),
                                       bed.url(QStringLiteral("/session/%1/Complex/task1/getstatus").arg(id)), QString()});
    EXPECT_TRUE(response(known).contains(QStringLiteral("<jcode>0</jcode>")));
    EXPECT_TRUE(response(unknown).contains(QStringLiteral("<jcode>2001</jcode>")));
    EXPECT_TRUE(response(command).contains(QStringLiteral("<complex_id>task1</complex_id>")));
    EXPECT_FALSE(response(command).contains(QStringLiteral("<node>")));
    EXPECT_TRUE(response(nodes).contains(QStringLiteral("<node_name>vemra-01.lab.local</node_name>")));
}

} // namespace
