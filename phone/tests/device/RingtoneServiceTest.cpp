// The ringtone service over a real socket; the media scanner is replaced by
// one that reports a given URI (or nothing).
#include "../http/TestSupport.h"
#include "PhoneRootFixture.h"
#include "services/RingtoneService.h"

#include <zuza/net/Uri.h>

#include <gtest/gtest.h>

using namespace tervane_test;
using com_pavex_ruv::RingtoneService;

namespace {

const std::string kResult = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                            "<setFileToCurrentDefaultRingtoneResult xmlns=\"urn:pavex:ruv:webservices\" "
                            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">true"
                            "</setFileToCurrentDefaultRingtoneResult>";

class RingtoneServiceTest : public PhoneRootTest {
protected:
    void SetUp() override
    {
        PhoneRootTest::SetUp();
        RingtoneService::setScanFunction([this](zuza::core::Context&, const std::string& path, zuza::net::Uri& uri) {
            scannedPaths.push_back(path);
            if (scannedUri.empty())
                return false;
            uri = zuza::net::Uri::parse(scannedUri);
            return true;
        });
        server = std::make_unique<TestServer>();
        ASSERT_TRUE(server->start());
        writePhoneFile("/sdcard/Ringtones/bell.mp3", "ID3");
    }
    void TearDown() override
    {
        server.reset();
        RingtoneService::setScanFunction({});
        PhoneRootTest::TearDown();
    }

    HttpReply get(const std::string& target)
    {
        RawClient client(server->socketName());
        EXPECT_TRUE(client.send("GET " + target + " HTTP/1.1\r\n\r\n"));
        const auto reply = client.readReply();
        EXPECT_TRUE(reply) << target;
        return reply ? *reply : HttpReply();
    }

    std::unique_ptr<TestServer> server;
    std::string scannedUri = "content://media/external/audio/media/7";
    std::vector<std::string> scannedPaths;
};

} // namespace

TEST_F(RingtoneServiceTest, refusedKindsAndMissingParameters)
{
    struct Case {
        std::string target;
        int status;
        const char* body;
    };
    const std::string set = "/RingtoneService/setFileToCurrentDefaultRingtone";
    const Case cases[] = {
        {"/RingtoneService/getCurrentDefaultRingtone", 400, "invalid ringtoneType"},
        {"/RingtoneService/getCurrentDefaultRingtone?ringtoneType=x", 400, "invalid ringtoneType"},
        {"/RingtoneService/getCurrentDefaultRingtone?ringtoneType=3", 400, "invalid ringtoneType"},
        {"/RingtoneService/getCurrentDefaultRingtone?ringtoneType=0", 400, "invalid ringtoneType"},
        {"/RingtoneService/getCurrentDefaultRingtone?ringtoneType=8", 400, "invalid ringtoneType"},
        {set, 400, "invalid ringtoneType or absPathOfFile"},
        {set + "?ringtoneType=1", 400, "invalid ringtoneType or absPathOfFile"},
        {set + "?absPathOfFile=/sdcard/Ringtones/bell.mp3", 400, "invalid ringtoneType or absPathOfFile"},
        {set + "?ringtoneType=1&absPathOfFile=/sdcard/Ringtones/bell.mp3%00.txt", 400,
         "invalid ringtoneType or absPathOfFile"},
        {set + "?ringtoneType=3&absPathOfFile=/sdcard/none.mp3", 400, "invalid ringtoneType path"},
        {set + "?ringtoneType=1&absPathOfFile=/sdcard/../../etc/passwd", 400, "invalid ringtoneType path"},
        {set + "?ringtoneType=3&absPathOfFile=/sdcard/Ringtones/bell.mp3", 400, "invalid ringtoneType"},
    };
    for (const Case& c : cases) {
        const HttpReply reply = get(c.target);
        EXPECT_EQ(reply.status, c.status) << c.target;
        EXPECT_EQ(reply.headers.at("Content-Type"), "text/plain");
        EXPECT_EQ(reply.body, c.body) << c.target;
    }
    EXPECT_TRUE(scannedPaths.empty());
}

TEST_F(RingtoneServiceTest, aScannedFileBecomesTheDefaultOfItsKind)
{
    EXPECT_EQ(get("/RingtoneService/getCurrentDefaultRingtone?ringtoneType=1").body, "");
    HttpReply reply = get("/RingtoneService/setFileToCurrentDefaultRingtone?ringtoneType=1&absPathOfFile=%2Fsdcard"
                          "%2FRingtones%2Fbell.mp3");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, kResult);
    EXPECT_EQ(scannedPaths, std::vector<std::string>{"/sdcard/Ringtones/bell.mp3"});

    reply = get("/RingtoneService/getCurrentDefaultRingtone?ringtoneType=1");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.headers.at("Content-Type"), "text/plain");
    EXPECT_EQ(reply.body, "content://media/external/audio/media/7");
    EXPECT_EQ(get("/RingtoneService/getCurrentDefaultRingtone?ringtoneType=4").body, "") << "other kinds unchanged";

    // Parameters from a form body.
    RawClient client(server->socketName());
    const std::string form = "ringtoneType=4&absPathOfFile=/sdcard/Ringtones/bell.mp3";
    ASSERT_TRUE(client.send("POST /RingtoneService/setFileToCurrentDefaultRingtone HTTP/1.1\r\nContent-Length: " +
                            std::to_string(form.size()) + "\r\n\r\n" + form));
    const auto posted = client.readReply();
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->body, kResult);
    EXPECT_EQ(get("/RingtoneService/getCurrentDefaultRingtone?ringtoneType=4").body,
              "content://media/external/audio/media/7");
}

TEST_F(RingtoneServiceTest, aScanWithoutResultIs500)
{
    scannedUri.clear();
    const HttpReply reply =
        get("/RingtoneService/setFileToCurrentDefaultRingtone?ringtoneType=2&absPathOfFile=/sdcard/Ringtones/bell.mp3");
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, "Failed to scan the file");
    EXPECT_EQ(get("/RingtoneService/getCurrentDefaultRingtone?ringtoneType=2").body, "");
}

TEST_F(RingtoneServiceTest, withThePlatformMediaScanner)
{
    RingtoneService::setScanFunction({});
    const HttpReply reply =
        get("/RingtoneService/setFileToCurrentDefaultRingtone?ringtoneType=2&absPathOfFile=/sdcard/Ringtones/bell.mp3");
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.body, kResult);
    const std::string uri = get("/RingtoneService/getCurrentDefaultRingtone?ringtoneType=2").body;
    EXPECT_EQ(uri.rfind("content://media/", 0), 0u) << uri;
}
