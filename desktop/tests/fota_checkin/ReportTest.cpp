// Step reports: the body's members in order, the tags the flash manager's
// last error gives, what a phone without a registry row or download record
// reports, and the one worker that sends them, joined when the manager goes.
#include "FotaCheckinFixture.h"

#include "DCLogCapture.h"
#include "DCStubServer.h"
#include "FOTAError.h"
#include "FlashRomManager.h"
#include "ReportManager.h"

using namespace FotaCheckinTest;

namespace {

const QString key = QStringLiteral("phone-key-2");

const QStringList reportMembers{"status", "time", "checkinCounts", "imei", "mcc_mnc", "mid", "model", "timeZone",
                                "serialNo", "cid", "locale", "connection_media", "version", "sid", "mFlag",
                                "aaReport", "imageID", "clientAction", "buildType", "client", "x1", "productBrand",
                                "tag1"};

class Report : public Fixture
{
};

TEST_F(Report, bodyHoldsTheMembersInOrderWithoutRowOrDownloadRecord)
{
    const auto data = checkinData(QStringLiteral("35693\"8035643809"));
    const QByteArray body = ReportManager::reportBody(key, "VERIFY_SUCCESS", 0, *data);
    EXPECT_EQ(memberNames(body), reportMembers);
    const QJsonObject json = parsed(body);
    EXPECT_EQ(json.value("status").toString(), "VERIFY_SUCCESS");
    EXPECT_EQ(json.value("checkinCounts").toString(), "1");
    EXPECT_EQ(json.value("imei").toString(), data->IMEI());
    EXPECT_EQ(json.value("imageID").toString(), "(null)");
    EXPECT_EQ(json.value("clientAction").toString(), "update");
    EXPECT_EQ(json.value("productBrand").toString(), "Mac");
    EXPECT_EQ(json.value("connection_media").toString(), "PC");
    EXPECT_EQ(json.value("tag1").toString(), "0");
    EXPECT_EQ(json.value("x1").toString().size(), 64);
    EXPECT_FALSE(json.contains("currentOS"));
    EXPECT_FALSE(json.contains("targetOS"));

    client()->setWorkMode(false);
    EXPECT_EQ(parsed(ReportManager::reportBody(key, "x", 0, *data)).value("clientAction").toString(), "repair");
}

struct TagCase
{
    const char* name;
    int code; // 0: no flash error
    QVariantMap userInfo;
    int callerTag;
    const char* tag1;
    const char* tag2; // null: absent
    const char* tag3;
};

TEST_F(Report, tagsFollowTheFlashManagersLastError)
{
    const TagCase cases[] = {
        {"noError", 0, {}, -3, "-3", nullptr, nullptr},
        {"phoneGone", FOTAError::NoDevice, {}, -1, "PC_E_0001", "N/A", "N/A"},
        {"battery25", FOTAError::NoEnoughBattery, {{"Battery", 25}}, 0, "PC_E_0002", "N/A", "25%"},
        {"batteryNotGood", FOTAError::NoEnoughBattery, {{"Battery", -1}}, 0, "PC_E_0002", "N/A", "Bad"},
        {"otherError", FOTAError::ErrorRom, {}, 0, "-1", "N/A", "N/A"},
    };
    const auto data = checkinData();
    for (const TagCase& row : cases) {
        if (row.code != 0)
            client()->getFlashManager()->setM_lastError(FOTAError::errorWithCode(row.code, row.userInfo));
        const QByteArray body = ReportManager::reportBody(key, "Download fail", row.callerTag, *data);
        const QJsonObject json = parsed(body);
        EXPECT_EQ(json.value("tag1").toString(), row.tag1) << row.name;
        EXPECT_EQ(json.contains("tag2"), row.tag2 != nullptr) << row.name;
        if (row.tag2) {
            EXPECT_EQ(json.value("tag2").toString(), row.tag2) << row.name;
            EXPECT_EQ(json.value("tag3").toString(), row.tag3) << row.name;
            EXPECT_EQ(memberNames(body).mid(memberNames(body).size() - 3), (QStringList{"tag1", "tag2", "tag3"}))
                << row.name;
        }
    }
}

TEST_F(Report, isSentOnTheWorkerWithItsHeadersAndLoggedMasked)
{
    DCStubServer stub;
    pointServicesAt(stub.baseURL());
    DCLogCapture log;
    const auto data = checkinData();
    ReportManager* reports = client()->getReportManager();
    reports->reportProcessEx(key, true, "INSTALL_SUCCESS", 0, data);
    reports->reportProcessEx(key, true, "never", 0, nullptr);
    reports->waitForReports();

    ASSERT_EQ(stub.requests().size(), 1);
    const DCStubRequest request = stub.requests().first();
    EXPECT_EQ(request.path, "/zeltofotacheckin/rest/updateMsg");
    EXPECT_EQ(request.header("Content-Type"), "org/x-json");
    EXPECT_EQ(request.header("x-active-g"), "Fenwix72RqLotabe15");
    EXPECT_EQ(parsed(request.body).value("status").toString(), "INSTALL_SUCCESS");
    EXPECT_EQ(log.count("fota report Request to *"), 1);
    EXPECT_EQ(log.count("fota report Response from *"), 1);
    EXPECT_FALSE(log.lines().join('\n').contains(data->IMEI()));
}

TEST_F(Report, theWorkerIsJoinedWhenTheManagerGoes)
{
    DCStubServer stub;
    pointServicesAt(stub.baseURL());
    DCStubReply slow = DCStubReply::ok("{}");
    slow.delay = std::chrono::seconds(1);
    stub.setDefaultReply(slow);
    DCLogCapture log;
    {
        ReportManager reports;
        for (int i = 0; i < 3; ++i)
            reports.reportProcessEx(key, true, "Download cancel", 0, checkinData());
        ASSERT_TRUE(stub.waitForRequests(1));
    }
    // Every report begun had finished before the manager went, the rest of
    // the queue was dropped, and no thread is left to send it.
    EXPECT_EQ(log.count("fota report Response from *"), stub.requests().size());
    EXPECT_LT(stub.requests().size(), 3);
}

} // namespace
