// The test configuration "WQWFOTA.xml": what the file says, and what the
// test manager makes of it for a phone (test URL, local package, a mid that
// would leave the folder).
#include "FotaCheckinFixture.h"

#include "DCLogCapture.h"
#include "FOTATestConfiguration.h"
#include "TestManager.h"

#include <QDir>
#include <QFile>

using namespace FotaCheckinTest;

namespace {

struct ConfigurationCase
{
    const char* name;
    const char* xml;
    bool readable;
    bool localPackage;
    bool serverURL;
    const char* url;
    int devices;
};

const ConfigurationCase configurationCases[] = {
    {"empty root", "<config/>", true, false, false, "", 0},
    {"url zero, test absent", "<c><FOTAServerURL>0</FOTAServerURL></c>", true, false, false, "", 0},
    {"url and test", "<c><WQWFOTATest>1</WQWFOTATest><FOTAServerURL>http://127.0.0.1:1/x</FOTAServerURL></c>", true,
     true, true, "http://127.0.0.1:1/x", 0},
    {"only the first counts",
     "<c><WQWFOTATest>0</WQWFOTATest><WQWFOTATest>1</WQWFOTATest><FOTAServerURL>a</FOTAServerURL>"
     "<FOTAServerURL>b</FOTAServerURL></c>",
     true, false, true, "a", 0},
    {"string value", "<c><FOTAServerURL>http://<b>127.0.0.1</b>/y</FOTAServerURL></c>", true, false, true,
     "http://127.0.0.1/y", 0},
    {"devices", R"(<c><device cid="C1" mid="M1"/><device cid="C1" mid="M1"/><device mid="nocid"/></c>)", true, false,
     false, "", 2},
    {"cut file", "<c><WQWFOTATest>1</WQWFOTATest>", false, false, false, "", 0},
    {"not xml", "WQWFOTATest=1", false, false, false, "", 0},
    {"empty", "", false, false, false, "", 0},
};

TEST(TestConfiguration, readsWhatTheFileSays)
{
    for (const ConfigurationCase& row : configurationCases) {
        const auto configuration = FOTATestConfiguration::parse(row.xml);
        ASSERT_EQ(configuration.has_value(), row.readable) << row.name;
        if (!configuration)
            continue;
        EXPECT_EQ(configuration->wantsLocalPackage(), row.localPackage) << row.name;
        EXPECT_EQ(configuration->hasServerURL(), row.serverURL) << row.name;
        if (row.serverURL) {
            EXPECT_EQ(configuration->serverURL, row.url) << row.name;
        }
        EXPECT_EQ(configuration->devices.size(), row.devices) << row.name;
    }
}

TEST(TestConfiguration, aMidMustBeAPlainFolderName)
{
    for (const char* good : {"ZT1200", "m.1", "M-2_x"})
        EXPECT_TRUE(FOTATestConfiguration::isBareName(good)) << good;
    for (const QString& bad : {QString("../x"), QString(".."), QString("."), QString(""), QString("a/b"),
                               QString("a\\b"), QString("/abs"), QString("x") + QChar(0)})
        EXPECT_FALSE(FOTATestConfiguration::isBareName(bad)) << bad.toStdString();
}

class TestManagerFile : public Fixture
{
protected:
    static QString folder() { return FOTAClient::workingFolder() + "/WQWFOTA"; }

    static void writeConfiguration(const QByteArray& xml)
    {
        QDir().mkpath(folder());
        QFile file(folder() + "/WQWFOTA.xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }

    static void touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(TestManagerFile, withoutAFileBothFlagsAreClear)
{
    TestManager* test = client()->getTestManager();
    test->setBTestLocalFile(true);
    test->setBTestServerURL(true);
    DCLogCapture log;
    EXPECT_TRUE(test->getConfigureImgFile("k").isNull());
    EXPECT_FALSE(test->bTestLocalFile());
    EXPECT_FALSE(test->bTestServerURL());
    EXPECT_EQ(log.count("load device.xml failed: *"), 1);
}

TEST_F(TestManagerFile, aServerURLAloneSetsTheTestURL)
{
    writeConfiguration("<c><WQWFOTATest>0</WQWFOTATest><FOTAServerURL>http://127.0.0.1:8/t</FOTAServerURL></c>");
    TestManager* test = client()->getTestManager();
    EXPECT_TRUE(test->getConfigureImgFile("k").isNull());
    EXPECT_TRUE(test->bTestServerURL());
    EXPECT_EQ(test->testURL(), "http://127.0.0.1:8/t");
    EXPECT_FALSE(test->bTestLocalFile());

    writeConfiguration("<c><FOTAServerURL>0</FOTAServerURL></c>");
    test->getConfigureImgFile("k");
    EXPECT_FALSE(test->bTestServerURL());
}

TEST_F(TestManagerFile, aMatchingPhoneGetsTheLastZipOfItsMidFolder)
{
    const auto data = checkinData();
    if (!registerPhone("k", data))
        GTEST_SKIP() << "the registry keeps no check-in values here";
    touch(folder() + "/ZT1200/a.zip");
    touch(folder() + "/ZT1200/b.zip");
    touch(folder() + "/ZT1200/notes.txt");
    TestManager* test = client()->getTestManager();

    writeConfiguration(R"(<c><WQWFOTATest>1</WQWFOTATest><device cid="ZELTO__001" mid="ZT1200"/></c>)");
    EXPECT_EQ(test->getConfigureImgFile("k"), folder() + "/ZT1200/b.zip");
    EXPECT_TRUE(test->bTestLocalFile());
    EXPECT_EQ(test->imgFilePath(), folder() + "/ZT1200/b.zip");

    // Another CID: no package.
    writeConfiguration(R"(<c><WQWFOTATest>1</WQWFOTATest><device cid="OTHER" mid="ZT1200"/></c>)");
    EXPECT_TRUE(test->getConfigureImgFile("k").isNull());
    EXPECT_FALSE(test->bTestLocalFile());

    // A mid that climbs out of WQWFOTA is never listed, even where a zip waits.
    data->setCheckIn_mid("../x");
    ASSERT_TRUE(registerPhone("k", data));
    touch(FOTAClient::workingFolder() + "/x/escape.zip");
    writeConfiguration(R"(<c><WQWFOTATest>1</WQWFOTATest><device cid="ZELTO__001" mid="../x"/></c>)");
    EXPECT_TRUE(test->getConfigureImgFile("k").isNull());
    EXPECT_FALSE(test->bTestLocalFile());
}

} // namespace
