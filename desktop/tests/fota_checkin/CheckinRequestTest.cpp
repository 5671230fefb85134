// The check-in request: its body (members in order, escaped, x1), what goes
// over the wire to a loopback stub, the time-out's retries, the endpoint
// chosen and the masked log lines.
#include "FotaCheckinFixture.h"

#include "DCLogCapture.h"
#include "DCStubServer.h"
#include "FOTAServiceSettings.h"
#include "TestManager.h"

#include <QRegularExpression>

using namespace FotaCheckinTest;

namespace {

class CheckinRequest : public Fixture
{
};

const QStringList checkinMembers{
    "client", "packageType", "imei", "locale", "timeZone", "SID", "checkin", "mcc_mnc", "mid", "checkin_type",
    "build", "product", "firmware_version", "radio", "bootloader", "build_type", "serialno", "cid",
    "connection_media", "client_version", "model_number", "timeStamp", "x1"};

TEST_F(CheckinRequest, bodyHoldsTheMembersInOrderAndStaysJsonWithAQuoteInTheImei)
{
    const auto data = checkinData(QStringLiteral("3569\"38\\035643809"));
    data->setLocale(QString()); // a missing value
    const QByteArray body = CheckinManager::checkinBody(*data, 1700000000123, CheckinManager::getx1Md5Code(*data));

    EXPECT_TRUE(body.startsWith("{\n"));
    EXPECT_TRUE(body.endsWith("\n}"));
    EXPECT_EQ(memberNames(body), checkinMembers);
    const QJsonObject json = parsed(body);
    EXPECT_EQ(json.value("imei").toString(), data->IMEI());
    EXPECT_EQ(json.value("locale").toString(), "(null)");
    EXPECT_EQ(json.value("client").toString(), "OBL");
    EXPECT_EQ(json.value("packageType").toString(), "1");
    EXPECT_EQ(json.value("timeStamp").toString(), "1700000000123");
    const QJsonObject checkin = json.value("checkin").toObject();
    EXPECT_EQ(checkin.value("checkin_type").toString(), "Manual");
    EXPECT_EQ(checkin.value("connection_media").toString(), "PC");
    EXPECT_EQ(checkin.value("client_version").toString(), "P2.0.1(OBL)");
    EXPECT_EQ(checkin.value("build").toObject().value("serialno").toString(), "SN0042ABCD");
}

TEST_F(CheckinRequest, proofValueIsTheDigestOfTheRotatedJoinedText)
{
    const auto data = checkinData();
    const QString x1 = CheckinManager::getx1Md5Code(*data, 1700000000123);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{64}$").match(x1).hasMatch()) << x1.toStdString();
    const QString rotated = FOTAServiceSettings::rotate("SN0042ABCD3569380356438091700000000123");
    EXPECT_EQ(x1, CheckinManager::SHA256String(rotated));
    // SHA-256 of "abc", upper case.
    EXPECT_EQ(CheckinManager::SHA256String("abc"),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    // The clock moves the value.
    EXPECT_NE(x1, CheckinManager::getx1Md5Code(*data, 1700000000124));
}

TEST_F(CheckinRequest, postsTheBodyWithItsHeadersAndReadsTheReply)
{
    DCStubServer stub;
    stub.enqueue(DCStubReply::ok(R"({"stats_ok": true, "time_msec": "123"})"));
    const auto data = checkinData();
    DCLogCapture log;
    const QVariantMap reply =
        client()->getCheckinManager()->getUpgradeFromService(stub.baseURL() + FOTAServiceSettings::checkinPath, data);

    EXPECT_EQ(reply.value("time_msec").toString(), "123");
    ASSERT_EQ(stub.requests().size(), 1);
    const DCStubRequest request = stub.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/zeltofotacheckin/rest/checkin");
    EXPECT_EQ(request.header("Content-Type"), "org/x-json");
    EXPECT_EQ(request.header("x-active-g"), "Fenwix72RqLotabe15");
    EXPECT_EQ(memberNames(request.body), checkinMembers);
    EXPECT_EQ(parsed(request.body).value("imei").toString(), data->IMEI());

    // The body is logged with the phone's numbers cut to their last four.
    const QString lines = log.lines().join('\n');
    EXPECT_EQ(log.count("checkin status code 200"), 1);
    EXPECT_TRUE(lines.contains("fota checkin Request---> to "));
    EXPECT_TRUE(lines.contains("***********3809"));
    EXPECT_FALSE(lines.contains(data->IMEI()));
    EXPECT_FALSE(lines.contains(data->SID()));
    EXPECT_FALSE(lines.contains(data->CheckIn_build_serialno()));
}

TEST_F(CheckinRequest, theAccessValueIsASetting)
{
    DCStubServer stub;
    OBLUserDefaults::setObject(FOTAServiceSettings::accessValueKey, "other-value");
    client()->getCheckinManager()->getUpgradeFromService(stub.baseURL() + FOTAServiceSettings::checkinPath,
                                                         checkinData());
    ASSERT_EQ(stub.requests().size(), 1);
    EXPECT_EQ(stub.requests().first().header("x-active-g"), "other-value");
}

TEST_F(CheckinRequest, aTimeOutIsTriedTwiceMoreAndGivesNoReply)
{
    DCStubServer stub;
    DCStubReply late = DCStubReply::ok(R"({"stats_ok": true})");
    late.delay = std::chrono::minutes(1);
    for (int i = 0; i < 4; ++i)
        stub.enqueue(late);
    CheckinManager* checkin = client()->getCheckinManager();
    checkin->setRequestTimeout(1);
    const QVariantMap reply =
        checkin->getUpgradeFromService(stub.baseURL() + FOTAServiceSettings::checkinPath, checkinData());
    EXPECT_TRUE(reply.isEmpty());
    EXPECT_EQ(stub.requests().size(), 3);
}

TEST_F(CheckinRequest, anErrorStatusIsLoggedAndItsBodyStillRead)
{
    DCStubServer stub;
    stub.enqueue(DCStubReply::withStatus(403, R"({"error": "denied"})"));
    DCLogCapture log;
    const QVariantMap reply = client()->getCheckinManager()->getUpgradeFromService(
        stub.baseURL() + FOTAServiceSettings::checkinPath, checkinData());
    EXPECT_EQ(reply.value("error").toString(), "denied");
    EXPECT_EQ(log.count("checkin status code 403"), 1);
    EXPECT_EQ(log.count("checkin return code 403"), 1);
}

TEST_F(CheckinRequest, theTestURLTakesEverySoldArea)
{
    const auto data = checkinData();
    EXPECT_TRUE(CheckinManager::endpointFor(*data).isNull()); // no host set
    OBLUserDefaults::setObject(FOTAServiceSettings::checkinHostKey, "checkin.example.test");
    OBLUserDefaults::setObject(FOTAServiceSettings::checkinHostChinaKey, "checkin-cn.example.test");
    EXPECT_EQ(CheckinManager::endpointFor(*data), "https://checkin.example.test/zeltofotacheckin/rest/checkin");
    data->setSoldArea("china");
    EXPECT_EQ(CheckinManager::endpointFor(*data), "https://checkin-cn.example.test/zeltofotacheckin/rest/checkin");

    TestManager* test = client()->getTestManager();
    test->setTestURL("http://127.0.0.1:9/test/checkin");
    test->setBTestServerURL(true);
    for (const char* area : {"china", "europe", ""}) {
        data->setSoldArea(area);
        EXPECT_EQ(CheckinManager::endpointFor(*data), "http://127.0.0.1:9/test/checkin") << area;
    }
}

} // namespace
