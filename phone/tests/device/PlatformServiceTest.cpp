// The platform service over a real socket, with build values from the
// phone root.
#include "../http/TestSupport.h"
#include "ServedPhoneRootTest.h"

#include <zuza/system/SystemProperties.h>

#include <gtest/gtest.h>

using namespace tervane_test;

namespace {

const std::string kDeclarations =
    " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
const std::string kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

class PlatformServiceTest : public ServedPhoneRootTest {
protected:
    HttpReply get(const std::string& target, const std::string& extra = "")
    {
        RawClient client(server->socketName());
        EXPECT_TRUE(client.send("GET " + target + " HTTP/1.1\r\n" + extra + "\r\n"));
        const auto reply = client.readReply();
        EXPECT_TRUE(reply) << target;
        return reply ? *reply : HttpReply();
    }
};

} // namespace

TEST_F(PlatformServiceTest, platformInfoHasSixteenMembersInOrder)
{
    writePhoneFile("/system/build.prop",
                   "ro.product.board=b1\nro.product.brand=zelto\nro.product.device=dev\nro.build.display.id=D 1\n"
                   "ro.build.fingerprint=z/f:1\nro.build.host=h\nro.build.id=ID9\nro.product.model=M & N\n"
                   "ro.product.name=pn\nro.build.tags=t\nro.build.type=user\nro.build.date.utc=1400000000\n"
                   "ro.build.version.incremental=55\nro.build.version.release=4.1.2\n");
    zuza::system::SystemProperties::reload();
    const HttpReply reply = get("/PlatformService/getPlatformInfo?x=1");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.headers.at("Content-Type"), "application/xml; charset=UTF-8");
    EXPECT_EQ(reply.body, kXmlDeclaration + "<PSPlatformInfo" + kDeclarations +
                              "><android.os.Build.BOARD>b1</android.os.Build.BOARD>"
                              "<android.os.Build.BRAND>zelto</android.os.Build.BRAND>"
                              "<android.os.Build.DEVICE>dev</android.os.Build.DEVICE>"
                              "<android.os.Build.DISPLAY>D 1</android.os.Build.DISPLAY>"
                              "<android.os.Build.FINGERPRINT>z/f:1</android.os.Build.FINGERPRINT>"
                              "<android.os.Build.HOST>h</android.os.Build.HOST>"
                              "<android.os.Build.ID>ID9</android.os.Build.ID>"
                              "<android.os.Build.MODEL>M &amp; N</android.os.Build.MODEL>"
                              "<android.os.Build.PRODUCT>pn</android.os.Build.PRODUCT>"
                              "<android.os.Build.TAGS>t</android.os.Build.TAGS>"
                              "<android.os.Build.TYPE>user</android.os.Build.TYPE>"
                              "<android.os.Build.USER/>"
                              "<android.os.Build.TIME>1400000000</android.os.Build.TIME>"
                              "<android.os.Build.VERSION.INCREMENTAL>55</android.os.Build.VERSION.INCREMENTAL>"
                              "<android.os.Build.VERSION.RELEASE>4.1.2</android.os.Build.VERSION.RELEASE>"
                              "<android.os.Build.VERSION.SDK/></PSPlatformInfo>");
}

TEST_F(PlatformServiceTest, systemPropertyByName)
{
    setBuildProperties({{"ro.some.key", "v<1>"}, {"ro.empty", ""}});
    struct Case {
        std::string target;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"/PlatformService/getSystemProperty?propName=ro.some.key", 200,
         kXmlDeclaration + "<PSSystemProperty" + kDeclarations + ">v&lt;1&gt;</PSSystemProperty>"},
        {"/PlatformService/getSystemProperty?propName=no.such.key", 200,
         kXmlDeclaration + "<PSSystemProperty" + kDeclarations + "/>"},
        {"/PlatformService/getSystemProperty?propName=", 400, "invalid prop name"},
        {"/PlatformService/getSystemProperty", 400, "invalid prop name"},
        {"/PlatformService/getSystemProperty?other=ro.some.key", 400, "invalid prop name"},
    };
    for (const Case& c : cases) {
        const HttpReply reply = get(c.target);
        EXPECT_EQ(reply.status, c.status) << c.target;
        EXPECT_EQ(reply.body, c.body) << c.target;
        if (c.status == 400) {
            EXPECT_EQ(reply.headers.at("Content-Type"), "text/plain");
        }
    }

    // The parameter from a form body.
    RawClient client(server->socketName());
    const std::string form = "propName=ro.some.key";
    ASSERT_TRUE(client.send("POST /PlatformService/getSystemProperty HTTP/1.1\r\nContent-Length: " +
                            std::to_string(form.size()) + "\r\n\r\n" + form));
    const auto reply = client.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(reply->body.find(">v&lt;1&gt;</PSSystemProperty>"), std::string::npos);
}

TEST_F(PlatformServiceTest, zeltoPlatformInfoAndApkVersion)
{
    setBuildProperties({{"ro.build.veldra.version", "6.0"}, {"ro.product.version", "2.1.0"}});
    HttpReply reply = get("/PlatformService/getZeltoPlatformInfo");
    EXPECT_EQ(reply.body, kXmlDeclaration + "<ZeltoPlatformInfo" + kDeclarations +
                              "><VeldraVersion>6.0</VeldraVersion><SoftwareNumber>2.1.0</SoftwareNumber>"
                              "<PhoneNumber>unknown PhoneNumber TBD</PhoneNumber></ZeltoPlatformInfo>");

    // The test server's context has no package: the platform's empty
    // package information is passed on as it is.
    reply = get("/PlatformService/getApkVersion?q=1");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, kXmlDeclaration + "<PSApkInfo" + kDeclarations +
                              "><android.version/><android.versionCode>0</android.versionCode>"
                              "<android.package/></PSApkInfo>");
}

TEST_F(PlatformServiceTest, methodsThisPhoneLacksAre404)
{
    for (const char* method : {"getNumOfSimCard", "getDeviceInfo", "service.wadl", "getplatforminfo"}) {
        const HttpReply reply = get(std::string("/PlatformService/") + method);
        EXPECT_EQ(reply.status, 404) << method;
        EXPECT_EQ(reply.body, "The service-method cannot be located!");
    }
}
