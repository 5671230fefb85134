// The whole check-in step against the loopback stub: the reply kept, the
// status stored in the registry, the "Access fail" report, and no change at
// all without a reply or with data the registry failed to read.
#include "FotaCheckinFixture.h"

#include "DCLogCapture.h"
#include "DCStubServer.h"
#include "FOTACheckinReply.h"
#include "ReportManager.h"

#include <QDir>
#include <QFile>

using namespace FotaCheckinTest;

namespace {

const QString key = QStringLiteral("phone-key-1");

class CheckinStep : public Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        pointServicesAt(stub.baseURL());
        if (!registerPhone(key, checkinData()))
            GTEST_SKIP() << "the registry keeps no check-in values here";
        addRow(key, 0, QStringLiteral("1.0.5 (build 7)"));
    }

    int status() const { return client()->getDeviceManager()->getStatusForDevice(key); }
    QString offered() const
    {
        return client()->getDeviceManager()->getDevice(key).value(QStringLiteral("AvailableVersion")).toString();
    }

    QList<DCStubRequest> requestsTo(const QByteArray& path) const
    {
        QList<DCStubRequest> found;
        for (const DCStubRequest& request : stub.requests()) {
            if (request.path == path)
                found << request;
        }
        return found;
    }

    DCStubServer stub;
};

TEST_F(CheckinStep, theReplyDecidesStatusAndOfferedVersion)
{
    struct Row
    {
        const char* name;
        const char* reply;
        bool upgrade;
        int status;
        const char* version;
    };
    const Row rows[] = {
        {"offer", R"({"stats_ok": true, "intent": [{"action": "android.server.checkin.FOTA_UPDATE",
            "extra": [{"name": "promptMessage", "value": "Update 2.0.1"}]}]})", true, 20, "2.0.1"},
        {"acceptedWithoutOffer", R"({"stats_ok": false})", true, 0, ""},
        {"sameVersion", R"({"stats_ok": true, "intent": [{"action": "android.server.checkin.FOTA_UPDATE",
            "extra": [{"name": "promptMessage", "value": "Update 1.0.5"}]}]})", true, 1, "1.0.5"},
        {"sameVersionRepair", R"({"stats_ok": true, "intent": [{"action": "android.server.checkin.FOTA_UPDATE",
            "extra": [{"name": "promptMessage", "value": "Update 1.0.5"}]}]})", false, 30, "1.0.5"},
        {"noPromptMessage", R"({"stats_ok": true, "intent": [{"action": "android.server.checkin.FOTA_UPDATE"}]})",
         true, 20, ""},
    };
    CheckinManager* checkin = client()->getCheckinManager();
    for (const Row& row : rows) {
        client()->setWorkMode(row.upgrade);
        stub.enqueue(DCStubReply::ok(row.reply));
        checkin->checkinProcessInEng(key, row.upgrade);
        EXPECT_EQ(status(), row.status) << row.name;
        EXPECT_EQ(offered(), row.version) << row.name;
        EXPECT_EQ(checkin->checkinRespProperties(), FOTACheckinReply::parse(row.reply).value()) << row.name;
    }
    EXPECT_TRUE(requestsTo("/zeltofotacheckin/rest/updateMsg").isEmpty());
}

TEST_F(CheckinStep, aRefusalSendsAccessFailAndStoresNothingKnown)
{
    stub.enqueue(DCStubReply::ok(R"({"message": "who are you"})"));
    client()->getCheckinManager()->checkinProcessInEng(key, true);
    client()->getReportManager()->waitForReports();
    EXPECT_EQ(status(), 0);
    const auto reports = requestsTo("/zeltofotacheckin/rest/updateMsg");
    ASSERT_EQ(reports.size(), 1);
    const QJsonObject report = parsed(reports.first().body);
    EXPECT_EQ(report.value("status").toString(), "Access fail");
    EXPECT_EQ(report.value("tag1").toString(), "-1");
}

TEST_F(CheckinStep, aTimeOutChangesNothing)
{
    stub.enqueue(DCStubReply::ok(R"({"stats_ok": true, "intent": [{"action": "android.server.checkin.FOTA_UPDATE"}]})"));
    CheckinManager* checkin = client()->getCheckinManager();
    checkin->checkinProcessInEng(key, true);
    ASSERT_EQ(status(), 20);

    DCStubReply late = DCStubReply::ok(R"({"stats_ok": true})");
    late.delay = std::chrono::minutes(1);
    for (int i = 0; i < 3; ++i)
        stub.enqueue(late);
    checkin->setRequestTimeout(1);
    checkin->checkinProcessInEng(key, true);
    EXPECT_EQ(requestsTo("/zeltofotacheckin/rest/checkin").size(), 4);
    EXPECT_EQ(status(), 20);
    EXPECT_TRUE(checkin->checkinRespProperties().contains("intent"));
    EXPECT_TRUE(requestsTo("/zeltofotacheckin/rest/updateMsg").isEmpty());
}

TEST_F(CheckinStep, dataTheRegistryFailedToReadIsNeverSent)
{
    for (const char* field : {"IMEI", "mid"}) {
        auto data = checkinData();
        if (QByteArray(field) == "IMEI")
            data->setIMEI("FAILED");
        else
            data->setCheckIn_mid("READ FAILED");
        ASSERT_TRUE(registerPhone(key, data));
        client()->getCheckinManager()->checkinProcessInEng(key, true);
    }
    EXPECT_EQ(stub.requests().size(), 0);
}

TEST_F(CheckinStep, withoutAHostNothingIsSent)
{
    pointServicesAt(QString());
    DCLogCapture log;
    client()->getCheckinManager()->checkinProcessInEng(key, true);
    EXPECT_EQ(log.count("no firmware service configured"), 1);
    EXPECT_EQ(stub.requests().size(), 0);
}

TEST_F(CheckinStep, theConfiguredTestURLTakesPhonesOfEverySoldArea)
{
    DCStubServer testService;
    const QString folder = FOTAClient::workingFolder() + "/WQWFOTA";
    QDir().mkpath(folder);
    QFile file(folder + "/WQWFOTA.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<c><FOTAServerURL>" + testService.baseURL().toUtf8() + "/test/checkin</FOTAServerURL></c>");
    file.close();

    for (const char* area : {"china", "europe"}) {
        auto data = checkinData();
        data->setSoldArea(area);
        ASSERT_TRUE(registerPhone(key, data));
        client()->getCheckinManager()->process(key);
    }
    EXPECT_EQ(stub.requests().size(), 0);
    ASSERT_EQ(testService.requests().size(), 2);
    EXPECT_EQ(testService.requests().first().path, "/test/checkin");
}

} // namespace
