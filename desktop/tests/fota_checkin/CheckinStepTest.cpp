// The whole check-in step against the loopback stub: the reply kept, the
// status stored in the registry, the "Access fail" report, and no change at
// all without a reply or with data the registry failed to read.
#include "FotaCheckinFixture.h"

#include "DCLogCapture.h"
#include "DCStubServer.h"
#include "ReportManager.h"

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

TEST_F(CheckinStep, anOfferIsStoredAsAvailable)
{
    stub.enqueue(DCStubReply::ok(R"({"stats_ok": true, "intent": [{"action": "android.server.checkin.FOTA_UPDATE",
        "extra": [{"name": "promptMessage", "value": "Update 2.0.1"}]}]})"));
    CheckinManager* checkin = client()->getCheckinManager();
    checkin->checkinProcessInEng(key, true);
    EXPECT_EQ(client()->getDeviceManager()->getStatusForDevice(key), 20);
    EXPECT_TRUE(checkin->checkinRespProperties().contains("intent"));

    stub.enqueue(DCStubReply::ok(R"({"stats_ok": true})"));
    checkin->checkinProcessInEng(key, true);
    EXPECT_EQ(client()->getDeviceManager()->getStatusForDevice(key), 0);
    EXPECT_FALSE(checkin->checkinRespProperties().contains("intent"));
}

TEST_F(CheckinStep, aRefusalSendsAccessFailAndStoresNothingKnown)
{
    stub.enqueue(DCStubReply::ok(R"({"message": "who are you"})"));
    client()->getCheckinManager()->checkinProcessInEng(key, true);
    client()->getReportManager()->waitForReports();
    EXPECT_EQ(client()->getDeviceManager()->getStatusForDevice(key), 0);
    const auto reports = requestsTo("/zeltofotacheckin/rest/updateMsg");
    ASSERT_EQ(reports.size(), 1);
    const QJsonObject report = parsed(reports.first().body);
    EXPECT_EQ(report.value("status").toString(), "Access fail");
    EXPECT_EQ(report.value("tag1").toString(), "-1");
}

TEST_F(CheckinStep, noReplyChangesNothing)
{
    stub.enqueue(DCStubReply::ok(R"({"stats_ok": true, "intent": [{"action": "android.server.checkin.FOTA_UPDATE"}]})"));
    CheckinManager* checkin = client()->getCheckinManager();
    checkin->checkinProcessInEng(key, true);
    ASSERT_EQ(client()->getDeviceManager()->getStatusForDevice(key), 20);

    DCStubReply cut;
    cut.cutRequestAt = 0;
    for (int i = 0; i < 3; ++i)
        stub.enqueue(cut);
    checkin->checkinProcessInEng(key, true);
    EXPECT_EQ(client()->getDeviceManager()->getStatusForDevice(key), 20);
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

} // namespace
