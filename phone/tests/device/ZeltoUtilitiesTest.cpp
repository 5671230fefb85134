// The device and system utilities over a phone root whose files decide
// every value.
#include "../http/TestSupport.h"
#include "PhoneRootFixture.h"
#include "ZeltoUtilities.h"

#include <zuza/base/Clock.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentValues.h>
#include <zuza/core/Context.h>
#include <zuza/net/Uri.h>
#include <zuza/system/SystemProperties.h>

#include <gtest/gtest.h>

using namespace com_pavex_ruv;
using tervane_test::PhoneRootTest;

namespace {

class FixedClock : public zuza::base::Clock {
public:
    explicit FixedClock(int64_t millis) : millis(millis) {}
    int64_t currentTimeMillis() const override { return millis; }

private:
    int64_t millis;
};

class ZeltoUtilitiesTest : public PhoneRootTest {
protected:
    void TearDown() override
    {
        zuza::base::Clock::setDefault(nullptr);
        PhoneRootTest::TearDown();
    }
    zuza::core::Context context{zuza::base::String("RuvZeltoSync")};
};

std::string text(const zuza::base::String& value)
{
    return value.string();
}

const std::string kCustomizationFile = "/system/customize/CID/default.xml";
const std::string kUpdaterDatabase = "/data/databases/com.android.updater/updater.db";

std::string customization(const std::string& item)
{
    return "<?xml version=\"1.0\"?><customization>"
           "<category name=\"other\"/>"
           "<category name=\"system\"><module name=\"deviceData0\"/><module name=\"deviceData1\">"
           "<function name=\"any\"><set name=\"multi\"/><set name=\"single\">"
           "<item name=\"model\">ZX</item>" +
           item + "</set></function></module></category></customization>";
}

} // namespace

TEST(ZeltoUtilitiesFormat, timeZoneTexts)
{
    struct Case {
        int offset;
        const char* text;
    };
    const Case cases[] = {
        {19800000, "GMT+05:30"}, {-18000000, "GMT-05:00"}, {0, "GMT+00:00"},  {-1, "GMT+00:00"},
        {-90000, "GMT-00:01"},   {3600000, "GMT+01:00"},   {-34200000, "GMT-09:30"}, {50400000, "GMT+14:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(ZeltoUtilities::formatTimeZone(c.offset)), c.text) << c.offset;
}

TEST(ZeltoUtilitiesFormat, zeroFillingAndDigest)
{
    EXPECT_EQ(text(ZeltoUtilities::prefixWithZeroTo32Chars("abc")), "0000000000" "0000000000" "000000000" "abc");
    EXPECT_EQ(text(ZeltoUtilities::prefixWithZeroTo32Chars("")), "");
    EXPECT_EQ(text(ZeltoUtilities::hashWithMD5AndFormat("")), "");
    EXPECT_EQ(text(ZeltoUtilities::hashWithMD5AndFormat("abc")), "900150983cd24fb0d6963f7d28e17f72");
    // The digest of "jk8ssl" starts with a zero, which the platform's text
    // drops and the filling puts back.
    EXPECT_EQ(text(ZeltoUtilities::hashWithMD5AndFormat("jk8ssl")), "0000000018e6137ac2caab16074784a6");
}

TEST_F(ZeltoUtilitiesTest, singlePropertiesAndFixedAnswers)
{
    setBuildProperties({{"ro.serialno", "SN42"}, {"ro.build.description", "desc 1.0"}, {"gsm.version.baseband", "r9"},
                        {"ro.build.veldra.version", "7.1"}, {"ro.sf", "1"}});
    EXPECT_EQ(text(ZeltoUtilities::getSerialNO()), "SN42");
    EXPECT_EQ(text(ZeltoUtilities::getCEVersion()), "desc 1.0");
    EXPECT_EQ(text(ZeltoUtilities::getFirmwareVersion()), "desc 1.0");
    EXPECT_EQ(text(ZeltoUtilities::getBuildRADIO()), "r9");
    EXPECT_EQ(text(ZeltoUtilities::getRadioVersion()), "r9");
    EXPECT_EQ(text(ZeltoUtilities::getZeltoVeldraVersion()), "7.1");
    EXPECT_EQ(text(ZeltoUtilities::getMFlag()), "1");
    EXPECT_EQ(text(ZeltoUtilities::getAaReport()), "") << "unset";
    EXPECT_EQ(text(ZeltoUtilities::getSystemProperty("no.such", "fallback")), "fallback");
    EXPECT_EQ(text(ZeltoUtilities::getRadio()), "unknown");
    EXPECT_EQ(text(ZeltoUtilities::getClientVersion()), "A5.0(JB)");
    EXPECT_EQ(text(ZeltoUtilities::getPhoneNumber(&context)), "unknown PhoneNumber TBD");
    EXPECT_TRUE(ZeltoUtilities::isOEMForZelto(&context));
    zuza::core::Context other(zuza::base::String("other.package"));
    EXPECT_FALSE(ZeltoUtilities::isOEMForZelto(&other));
}

TEST_F(ZeltoUtilitiesTest, bootloaderUnlockFlag)
{
    struct Case {
        std::map<std::string, std::string> properties;
        const char* bootloader;
    };
    const Case cases[] = {
        {{}, "1.02"},
        {{{"ro.lb", "1"}}, "u1.02"},
        {{{"ro.boot.lb", "1"}}, "u1.02"},
        {{{"ro.lb", "1"}, {"ro.boot.lb", "0"}}, "u1.02"},
        {{{"ro.lb", "2"}, {"ro.boot.lb", "1"}}, "1.02"},
        {{{"ro.lb", ""}, {"ro.boot.lb", "1"}}, "1.02"},
        {{{"ro.lb", "0"}, {"ro.boot.lb", ""}}, "1.02"},
    };
    for (const Case& c : cases) {
        // Each case on a fresh build file.
        writePhoneFile("/system/build.prop", "ro.bootloader=1.02\n");
        setBuildProperties(c.properties);
        EXPECT_EQ(text(ZeltoUtilities::getBootloader()), c.bootloader);
    }
}

TEST_F(ZeltoUtilitiesTest, cidAndMidFallbacks)
{
    struct Case {
        std::map<std::string, std::string> properties;
        const char* cid;
        const char* mid;
    };
    const Case cases[] = {
        {{}, "", ""},
        {{{"ro.boot.cid", "BOOT_CID"}, {"ro.boot.mid", "BOOT_MID"}}, "BOOT_CID", "BOOT_MID"},
        {{{"ro.cid", "CID"}, {"ro.boot.cid", "BOOT_CID"}, {"ro.mid", "MID"}, {"ro.boot.mid", "BOOT_MID"}}, "CID", "MID"},
        {{{"ro.cid", ""}, {"ro.mid", ""}, {"ro.boot.mid", "BOOT_MID"}}, "", "BOOT_MID"},
    };
    for (const Case& c : cases) {
        writePhoneFile("/system/build.prop", "");
        setBuildProperties(c.properties);
        EXPECT_EQ(text(ZeltoUtilities::getCID()), c.cid);
        EXPECT_EQ(text(ZeltoUtilities::getMID()), c.mid);
    }
}

TEST_F(ZeltoUtilitiesTest, softwareNumberFromTheCustomisationFile)
{
    struct Case {
        const char* what;
        std::string xml;  // empty: no file
        const char* number;
    };
    const Case cases[] = {
        {"the item's text", customization("<item name=\"sw_number\">1.23.456.7</item>"), "1.23.456.7"},
        {"no file", "", "9.9"},
        {"not XML", "<customization><category", "9.9"},
        {"no such item", customization("<item name=\"hw\">x</item>"), "9.9"},
        {"an element first", customization("<item name=\"sw_number\"><b>1</b>2</item>"), "9.9"},
        {"an empty item", customization("<item name=\"sw_number\"></item>"), "9.9"},
    };
    setBuildProperties({{"ro.product.version", "9.9"}});
    for (const Case& c : cases) {
        removePhoneFile(kCustomizationFile);
        if (!c.xml.empty())
            writePhoneFile(kCustomizationFile, c.xml);
        EXPECT_EQ(text(ZeltoUtilities::getSoftwareNumber()), c.number) << c.what;
    }
    writePhoneFile("/system/build.prop", "");
    zuza::system::SystemProperties::reload();
    removePhoneFile(kCustomizationFile);
    EXPECT_EQ(text(ZeltoUtilities::getSoftwareNumber()), "Unknown");
}

TEST_F(ZeltoUtilitiesTest, telephonyAndWifiWithMaskedLog)
{
    tervane_test::LogCapture log;
    EXPECT_EQ(text(ZeltoUtilities::getSID(&context)), "Failed_to_TelephonyManager_getSubscriberId");
    EXPECT_EQ(text(ZeltoUtilities::getApHRAddr(&context)), "NA");
    EXPECT_EQ(text(ZeltoUtilities::getIMEI(&context)), "");

    writePhoneFile("/data/telephony/telephony.prop",
                   "device_id=356938035643809\nsubscriber_id=310260000000123\nnetwork_operator=310260\n");
    writePhoneFile("/data/misc/wifi/connection.prop", "bssid=00:11:22:33:44:55\n");
    EXPECT_EQ(text(ZeltoUtilities::getIMEI(&context)), "356938035643809");
    EXPECT_EQ(text(ZeltoUtilities::getMNC_MCC(&context)), "310260");
    EXPECT_EQ(text(ZeltoUtilities::getSID(&context)), "310260000000123");
    EXPECT_EQ(text(ZeltoUtilities::getApHRAddr(&context)), "00:11:22:33:44:55");

    EXPECT_TRUE(log.contains(4, "ZeltoUtilities::getSID"));
    EXPECT_TRUE(log.contains(4, "getDeviceId ;***********3809, getSubscriberId:***********0123"));
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("356938035643809"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("310260000000123"), std::string::npos) << line.text;
    }
}

TEST_F(ZeltoUtilitiesTest, timeZoneAndLocaleOfThePhone)
{
    // 2026-07-01 and 2026-01-15, 12:00 UTC.
    const int64_t summer = 1782907200000;
    const int64_t winter = 1768478400000;
    struct Case {
        const char* zone;
        int64_t now;
        const char* text;
    };
    const Case cases[] = {
        {"", winter, "GMT+00:00"},
        {"Europe/Berlin", winter, "GMT+01:00"},
        {"Europe/Berlin", summer, "GMT+02:00"},
        {"Asia/Kolkata", summer, "GMT+05:30"},
        {"America/New_York", winter, "GMT-05:00"},
        {"America/New_York", summer, "GMT-04:00"},
        {"GMT-03:30", summer, "GMT-03:30"},
    };
    for (const Case& c : cases) {
        zuza::system::SystemProperties::set("persist.sys.timezone", c.zone);
        zuza::base::Clock::setDefault(std::make_shared<FixedClock>(c.now));
        EXPECT_EQ(text(ZeltoUtilities::getTimeZone()), c.text) << c.zone;
        EXPECT_EQ(text(ZeltoUtilities::getTimeZoneID()), *c.zone ? c.zone : "GMT");
    }

    EXPECT_EQ(text(ZeltoUtilities::getLocale()), "en_US");
    zuza::system::SystemProperties::set("persist.sys.locale", "de-CH");
    EXPECT_EQ(text(ZeltoUtilities::getLocale()), "de_CH");
    EXPECT_EQ(text(ZeltoUtilities::getDeviceLanguage()), "de_CH");
    zuza::system::SystemProperties::set("persist.sys.locale", "fr");
    EXPECT_EQ(text(ZeltoUtilities::getLocale()), "fr");
}

TEST_F(ZeltoUtilitiesTest, soldAreaWithoutTheUpdaterIsWorldwide)
{
    // No updater database yet: the provider answers with no row.
    EXPECT_FALSE(phoneFileExists(kUpdaterDatabase));
    EXPECT_FALSE(ZeltoUtilities::isSoldInChina(&context));
    EXPECT_EQ(text(ZeltoUtilities::getSoldArea(&context)), "worldwide");
}

TEST_F(ZeltoUtilitiesTest, soldAreaFromTheUpdatersAnswer)
{
    struct Case {
        const char* answer;  // null: the row holds NULL
        bool rowThere;
        bool china;
    };
    const Case cases[] = {
        {"true", true, true},    {" TRUE ", true, true},  {"\tTrue\n", true, true}, {"false", true, false},
        {"", true, false},       {"yes", true, false},    {"t rue", true, false},   {"truee", true, false},
        {nullptr, true, false},  {nullptr, false, false},
    };
    const zuza::net::Uri uri = zuza::net::Uri::parse("content://com.android.updater/chinaskucheck");
    zuza::core::ContentResolver updater;
    for (const Case& c : cases) {
        const std::string what = c.rowThere ? (c.answer ? "'" + std::string(c.answer) + "'" : "NULL") : "no row";
        updater.deleteData(uri, nullptr, nullptr);
        if (c.rowThere) {
            zuza::content::ContentValues row;
            if (c.answer)
                row.addValue("chinasku", zuza::base::String(c.answer));
            else
                row.addNull("chinasku");
            ASSERT_FALSE(updater.insert(uri, row).isEmpty()) << what;
        }
        EXPECT_EQ(ZeltoUtilities::isSoldInChina(&context), c.china) << what;
        EXPECT_EQ(text(ZeltoUtilities::getSoldArea(&context)), c.china ? "china" : "worldwide") << what;
    }
    // The answer lives in the phone root's updater database.
    EXPECT_TRUE(phoneFileExists(kUpdaterDatabase));
}

TEST_F(ZeltoUtilitiesTest, soldAreaIsAskedThroughTheCallersContext)
{
    const zuza::net::Uri uri = zuza::net::Uri::parse("content://com.android.updater/chinaskucheck");
    zuza::content::ContentValues row;
    row.addValue("chinasku", zuza::base::String("true"));
    zuza::core::ContentResolver updater;
    ASSERT_FALSE(updater.insert(uri, row).isEmpty());

    EXPECT_TRUE(ZeltoUtilities::isSoldInChina(&context));
    // Without a context there is no content resolver to ask.
    EXPECT_FALSE(ZeltoUtilities::isSoldInChina(nullptr));
    EXPECT_EQ(text(ZeltoUtilities::getSoldArea(nullptr)), "worldwide");
}
