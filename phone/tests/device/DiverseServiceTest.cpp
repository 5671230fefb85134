// The diverse service over a real socket, on a phone root that decides the
// identity, settings, volumes and wallpaper.
#include "../http/TestSupport.h"
#include "PhoneRootFixture.h"
#include "data_binding/DeviceStatus.h"
#include "data_binding/RootDeviceInfo.h"
#include "data_binding/WebServiceObjectSerializer.h"
#include "data_binding/XmlNameResolver.h"
#include "data_binding/ZeltoCheckIn.h"
#include "services/DiverseService.h"

#include <zuza/base/ByteArray.h>
#include <zuza/content/SystemSettings.h>
#include <zuza/core/Context.h>
#include <zuza/core/Display.h>
#include <zuza/graphics/Bitmap.h>
#include <zuza/storage/OutputStream.h>
#include <zuza/storage/StorageManager.h>
#include <zuza/system/PhoneRoot.h>
#include <zuza/system/SystemProperties.h>

#include <WebServiceNamespace.h>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <set>
#include <thread>

using namespace tervane_test;
using namespace com_pavex_ruv;

namespace {

const std::string kDeclarations =
    " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
const std::string kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string serialize(const data_binding::IWebServiceObject& object)
{
    data_binding::WebServiceObjectSerializer serializer(
        boost::make_shared<data_binding::XmlNameResolver>(orbilo::WebServiceNamespaceURN));
    std::vector<unsigned char> buffer;
    EXPECT_TRUE(serializer.serializeObject(object, false, buffer));
    return std::string(buffer.begin(), buffer.end());
}

std::string emptyElements(std::initializer_list<const char*> names)
{
    std::string xml;
    for (const char* name : names)
        xml += std::string("<") + name + "/>";
    return xml;
}

class BytesOut : public zuza::storage::OutputStream {
public:
    void write(const zuza::base::ByteArray& buffer) override
    {
        bytes.append(reinterpret_cast<const char*>(buffer.array()), buffer.size());
    }
    void write(int value) override { bytes.push_back(static_cast<char>(value)); }
    std::string bytes;
};

std::string pngOf(const zuza::graphics::Bitmap& bitmap)
{
    BytesOut out;
    EXPECT_TRUE(bitmap.compress(zuza::graphics::Bitmap::PNG, 100, &out));
    return out.bytes;
}

class DiverseServiceTest : public PhoneRootTest {
protected:
    void SetUp() override
    {
        PhoneRootTest::SetUp();
        startServer();
    }
    void TearDown() override
    {
        server.reset();
        PhoneRootTest::TearDown();
    }
    void startServer()
    {
        server.reset();
        server = std::make_unique<TestServer>();
        ASSERT_TRUE(server->start());
    }

    HttpReply request(const std::string& method, const std::string& target, const std::string& body = "")
    {
        RawClient client(server->socketName());
        std::string text = method + " " + target + " HTTP/1.1\r\n";
        if (!body.empty() || method == "POST")
            text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        EXPECT_TRUE(client.send(text + "\r\n" + body));
        const auto reply = client.readReply();
        EXPECT_TRUE(reply) << target;
        return reply ? *reply : HttpReply();
    }
    HttpReply get(const std::string& target) { return request("GET", target); }

    std::unique_ptr<TestServer> server;
};

} // namespace

TEST(DiverseServiceObjectTypes, alwaysWriteAllTheirFields)
{
    data_binding::RootDeviceInfo info;
    EXPECT_EQ(serialize(info), "<RootDeviceInfo>" +
                                   emptyElements({"uuid", "friendlyName", "manufacturer", "modelName",
                                                  "modelDescription", "modelNumber", "serialNumber", "iconUrl",
                                                  "product", "brand", "display", "sdcard_syncid", "largeImageUrl",
                                                  "smallImageUrl", "features", "ZeltoVeldraVersion"}) +
                                   "</RootDeviceInfo>");
    info.setFeatures(5);
    info.setFeatures(-42);
    info.setUuid("u1");
    const std::string written = serialize(info);
    EXPECT_NE(written.find("<uuid>u1</uuid>"), std::string::npos);
    EXPECT_NE(written.find("<features>-42</features>"), std::string::npos);

    data_binding::DeviceStatus status;
    status.setUuid("abc");
    EXPECT_EQ(serialize(status), "<DeviceStatus><sdCardMounted/><uuid>abc</uuid></DeviceStatus>");
    status.setSdCardMounted(true);
    status.setSdCardMounted(false);
    EXPECT_EQ(serialize(status), "<DeviceStatus><sdCardMounted>false</sdCardMounted><uuid>abc</uuid></DeviceStatus>");

    data_binding::ZeltoCheckIn checkIn;
    EXPECT_EQ(serialize(checkIn),
              "<ZeltoCheckIn>" +
                  emptyElements({"TimeZone", "TimeZoneID", "Model_number", "IMEI", "Locale", "SID", "CheckIn_mmc_mnc",
                                 "CheckIn_mid", "CheckIn_cid", "CheckIn_client_version", "CheckIn_build_product",
                                 "CheckIn_build_firmware_version", "CheckIn_build_radio", "CheckIn_build_bootloader",
                                 "CheckIn_build_type", "CheckIn_build_serialno", "MFlag", "AaReport", "BuildType",
                                 "ApHRAddr", "SoldArea", "CEVersion", "RadioVersion", "NetworkEnvironment",
                                 "OperatorName", "DeviceLanguage"}) +
                  "</ZeltoCheckIn>");
}

TEST_F(DiverseServiceTest, probesAndTheDeviceUuid)
{
    struct Case {
        const char* method;
        const char* target;
        const char* body;
    };
    const Case cases[] = {
        {"GET", "/DiverseService/alive", ""},
        {"POST", "/DiverseService/alive_get?x=1", "true"},
        {"GET", "/DiverseService/connect", ""},
    };
    for (const Case& c : cases) {
        const HttpReply reply = request(c.method, c.target, "ignored");
        EXPECT_EQ(reply.status, 200) << c.target;
        EXPECT_EQ(reply.headers.at("Content-Type"), "text/plain");
        EXPECT_EQ(reply.body, c.body) << c.target;
    }

    setBuildProperties({{"ro.serialno", "SER123"}, {"ro.build.display.id", "JZO54K"},
                        {"ro.build.version.release", "4.1.2"}, {"ro.product.model", "Zelto One"}});
    // Without a telephony device id the uuid is the serial number.
    EXPECT_EQ(get("/DiverseService/keepAlive").body, "SER123");
    EXPECT_NE(get("/DiverseService/keepAliveEx").body.find("<uuid>SER123</uuid>"), std::string::npos);

    writePhoneFile("/data/telephony/telephony.prop", "device_id=356938035643809\n");
    EXPECT_EQ(get("/DiverseService/keepAlive").body, "356938035643809");
    const HttpReply info = get("/DiverseService/getRootDeviceInfo");
    EXPECT_EQ(info.status, 200);
    EXPECT_EQ(info.body, kXmlDeclaration + "<RootDeviceInfo" + kDeclarations +
                             "><uuid>356938035643809</uuid><friendlyName>Zelto One</friendlyName>"
                             "<manufacturer>Zelto</manufacturer><modelName>Zelto One</modelName>"
                             "<modelDescription>host</modelDescription><modelNumber>JZO54K/4.1.2</modelNumber>"
                             "<serialNumber>SER123</serialNumber><iconUrl/><product>zelto_host</product>"
                             "<brand>zelto</brand><display/><sdcard_syncid/><largeImageUrl/><smallImageUrl/>"
                             "<features/><ZeltoVeldraVersion/></RootDeviceInfo>");

    for (const char* method : {"isScreenLocked", "checkInstanceIDEmpty", "setMTPEnabled"})
        EXPECT_EQ(get(std::string("/DiverseService/") + method).status, 404) << method;
}

TEST_F(DiverseServiceTest, checkInDataInItsOrder)
{
    setBuildProperties({{"ro.cid", "ZELTO__001"}, {"ro.mid", "PJ7510000"}, {"ro.serialno", "SER9"}});
    writePhoneFile("/data/telephony/telephony.prop", "network_operator=26201\n");
    zuza::system::SystemProperties::set("persist.sys.timezone", "Asia/Kolkata");
    const HttpReply reply = get("/DiverseService/getZeltoCheckInData");
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("<ZeltoCheckIn" + kDeclarations +
                              "><TimeZone>GMT+05:30</TimeZone><TimeZoneID>Asia/Kolkata</TimeZoneID>"
                              "<Model_number>Zelto Host</Model_number><IMEI/><Locale>en_US</Locale>"
                              "<SID>Failed_to_TelephonyManager_getSubscriberId</SID>"
                              "<CheckIn_mmc_mnc>26201</CheckIn_mmc_mnc><CheckIn_mid>PJ7510000</CheckIn_mid>"
                              "<CheckIn_cid>ZELTO__001</CheckIn_cid><CheckIn_client_version>A5.0(JB)"
                              "</CheckIn_client_version><CheckIn_build_product>zelto_host</CheckIn_build_product>"),
              std::string::npos)
        << reply.body;
    EXPECT_NE(reply.body.find("<CheckIn_build_serialno>SER9</CheckIn_build_serialno>"), std::string::npos);
    EXPECT_NE(reply.body.find("<ApHRAddr>NA</ApHRAddr><SoldArea>worldwide</SoldArea>"), std::string::npos);
    EXPECT_NE(reply.body.find("<DeviceLanguage>en_US</DeviceLanguage></ZeltoCheckIn>"), std::string::npos);
}

TEST_F(DiverseServiceTest, instanceIdIsStableUntilItsSettingGoes)
{
    const std::string first = get("/DiverseService/getInstanceID").body;
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(get("/DiverseService/getInstanceID").body, first);

    // Another start of the platform on the same phone.
    startServer();
    EXPECT_EQ(get("/DiverseService/getInstanceID").body, first);

    zuza::content::SystemSettings settings(nullptr);
    ASSERT_TRUE(settings.removeCustomSetting(DiverseService::kInstanceIdSetting));
    const std::string second = get("/DiverseService/getInstanceID").body;
    EXPECT_EQ(second.size(), 36u);
    EXPECT_NE(second, first);
    EXPECT_EQ(settings.getCustomSetting(DiverseService::kInstanceIdSetting).string(), second);
}

TEST_F(DiverseServiceTest, firstInstanceIdRequestsAtOnceShareOneId)
{
    DiverseService service(boost::make_shared<zuza::core::Context>(), boost::make_shared<zuza::core::Display>());
    std::vector<std::string> ids(8);
    std::vector<std::thread> threads;
    for (std::string& id : ids)
        threads.emplace_back([&service, &id] { id = service.getInstanceIDImpl().string(); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1u);
    EXPECT_EQ(zuza::content::SystemSettings(nullptr).getCustomSetting(DiverseService::kInstanceIdSetting).string(),
              ids[0]);
}

TEST_F(DiverseServiceTest, keepAliveExFollowsTheMountState)
{
    setBuildProperties({{"ro.serialno", "S1"}});
    struct Case {
        const char* state;
        const char* element;
    };
    const Case cases[] = {
        {"mounted", "<sdCardMounted>true</sdCardMounted>"},
        {"mounted_ro", "<sdCardMounted>true</sdCardMounted>"},
        {"shared", "<sdCardMounted>false</sdCardMounted>"},
        {"unmounted", "<sdCardMounted>false</sdCardMounted>"},
        {"removed", "<sdCardMounted>false</sdCardMounted>"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(zuza::storage::StorageManager::writeVolumesFile(
            std::string("/storage/emulated/0 ") + c.state + " primary internal Internal storage\n"));
        const HttpReply reply = get("/DiverseService/keepAliveEx");
        EXPECT_EQ(reply.body, kXmlDeclaration + "<DeviceStatus" + kDeclarations + ">" + c.element +
                                  "<uuid>S1</uuid></DeviceStatus>")
            << c.state;
    }
}

TEST_F(DiverseServiceTest, wallpaperRoundTrip)
{
    HttpReply reply = get("/DiverseService/getWallpaper");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.headers.at("Content-Length"), "0");
    EXPECT_EQ(reply.headers.count("Content-Type"), 0u);
    EXPECT_EQ(reply.body, "");

    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 7 * 5; ++i)
        pixels.push_back(0xff000000u | (i * 0x050301u) | (i % 2 ? 0 : 0x00ff0000u));
    pixels[3] = 0x80102030u;
    const zuza::graphics::Bitmap picture(7, 5, pixels);
    reply = request("POST", "/DiverseService/setWallpaper", pngOf(picture));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.headers.count("Content-Type"), 0u);
    EXPECT_EQ(reply.body, "");

    reply = get("/DiverseService/getWallpaper");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.headers.at("Content-Type"), "image/png");
    EXPECT_EQ(reply.headers.at("Transfer-Encoding"), "chunked");
    ASSERT_EQ(reply.body.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    const std::unique_ptr<zuza::graphics::Bitmap> back(zuza::graphics::BitmapFactory::decodeByteArrayN(
        reinterpret_cast<const unsigned char*>(reply.body.data()), reply.body.size()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getWidth(), 7);
    EXPECT_EQ(back->getHeight(), 5);
    EXPECT_EQ(back->getPixels(), pixels);
}

TEST_F(DiverseServiceTest, setWallpaperRefusals)
{
    LogCapture log;
    struct Case {
        const char* method;
        std::string body;
        int status;
        const char* reply;
        const char* logged;
    };
    const Case cases[] = {
        {"POST", "not a picture", 400, "invalid picture", "invalid picture for setting wallpaper"},
        {"POST", "", 400, "invalid picture", "invalid picture for setting wallpaper"},
        {"POST", std::string("\x89PNG\r\n\x1a\n", 8) + "truncated", 400, "invalid picture", "invalid picture"},
        {"GET", "", 400, "", "request-method must be POST for setWallpaper"},
        // A method the frame does not know never reaches the service.
        {"post", "x", 501, "method not implemented\n", "method not implemented"},
    };
    for (const Case& c : cases) {
        const HttpReply reply = request(c.method, "/DiverseService/setWallpaper", c.body);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.body;
        EXPECT_EQ(reply.body, c.reply);
        if (*c.reply) {
            EXPECT_EQ(reply.headers.at("Content-Type"), "text/plain");
        } else {
            EXPECT_EQ(reply.headers.count("Content-Type"), 0u);
        }
        EXPECT_TRUE(log.contains(5, c.logged)) << c.logged;
    }
    EXPECT_FALSE(phoneFileExists("/data/system/wallpaper.png"));
}

TEST_F(DiverseServiceTest, noWallpaperManagerIsAnError)
{
    zuza::system::PhoneRoot::close();
    const HttpReply reply = get("/DiverseService/getWallpaper");
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(reply.body, "");
    // Without a phone root there is no external storage either.
    EXPECT_NE(get("/DiverseService/keepAliveEx").body.find("<sdCardMounted/>"), std::string::npos);
}

TEST_F(DiverseServiceTest, cmccModels)
{
    struct Case {
        std::map<std::string, std::string> properties;
        const char* answer;
    };
    const Case cases[] = {
        {{{"ro.product.name", "zelto_host"}}, "false"},
        {{{"ro.product.name", "Zelto_DtU_x"}}, "true"},
        {{{"ro.product.name", "dtg"}}, "true"},
        {{{"ro.product.name", "a"}, {"ro.aa.skulist", "1401,1403"}}, "true"},
        {{{"ro.product.name", "a"}, {"ro.aa.mainsku", "1402"}, {"ro.aa.skulist", "1403"}}, "false"},
        {{{"ro.product.name", "a"}, {"ro.aa.mainsku", "x1403"}}, "true"},
    };
    for (const Case& c : cases) {
        writePhoneFile("/system/build.prop", "");
        setBuildProperties(c.properties);
        const HttpReply reply = get("/DiverseService/isCMCC");
        EXPECT_EQ(reply.headers.at("Content-Type"), "text/plain");
        EXPECT_EQ(reply.body, c.answer);
    }
}
