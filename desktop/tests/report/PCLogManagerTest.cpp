// Log gathering: the journal filter's limits, adb runs at their deadline on
// the clock in force, a pull through the fake adb, and the private files that
// stay out of the copies.
#include "AdbRunner.h"
#include "FakeAdbHarness.h"
#include "HostilePropertyLists.h"
#include "OBLClock.h"
#include "OBLError.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCLogManager.h"
#include "PCProgressDelegate.h"
#include "ReportTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace reporttest;

namespace {

QByteArray numberedLines(int count, const char* word)
{
    QByteArray log;
    for (int i = 1; i <= count; ++i)
        log += "Dec 14 10:00:00 host " + QByteArray(word) + "[1]: line " + QByteArray::number(i) + "\n";
    return log;
}

QByteArray expectedLines(const QList<int>& order)
{
    QByteArray out;
    for (int i : order)
        out += "Dec 14 10:00:00 host Orbilo[1]: line " + QByteArray::number(i) + "\r\n";
    return out;
}

QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
        out.append(i);
    return out;
}

} // namespace

TEST(desktopPCLogManagerFilter, keepsTheNewestLinesWithinTheLimit)
{
    const QByteArray many = numberedLines(100001, "Orbilo");
    const QByteArray three = numberedLines(3, "Orbilo") + numberedLines(2, "other");
    struct Case
    {
        const char* name;
        QByteArray log;
        qint64 limit;
        QByteArray expected;
    };
    const Case cases[] = {
        {"over the limit: newest first", many, 100000, expectedLines(range(100001, 2))},
        {"under the limit: in order", three, 100000, expectedLines({1, 2, 3})},
        {"limit 0: all, newest first", three, 0, expectedLines({3, 2, 1})},
        {"negative: all in order", three, -1, expectedLines({1, 2, 3})},
        {"case matters", "orbilo lower\nORBILO upper\n", 10, ""},
        // The program's own lines, as the journal names its process.
        {"the program's process", "Dec 16 03:00:00 host orbilo[12]: a line\nDec 16 host other[3]: no\n", 10,
         "Dec 16 03:00:00 host orbilo[12]: a line\r\n"},
        {"not UTF-8", "Orbilo \xff\xfe broken\nOrbilo fine\n", 10, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PCLogManager::filterLogLines(c.log, c.limit), c.expected) << c.name;
}

class desktopPCLogManagerAdb : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        m_adb.exportEnvironment();
        AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QString::fromStdString(fakeadb_test::FakeAdbHarness::program()));
        ASSERT_EQ(m_adb.run({"start-server"}).status, 0);
        m_phoneRoot = m_adb.makePhoneRoot("phone");
    }

    fakeadb_test::FakeAdbHarness m_adb;
    std::string m_phoneRoot;
};

TEST_F(desktopPCLogManagerAdb, hangingAdbEndsAtItsDeadlineOnTheClock)
{
    ASSERT_TRUE(m_adb.plug("SER1", m_phoneRoot, "sock1", "hang"));
    auto clock = std::make_shared<OBLInstantClock>();
    OBLSingleton<OBLClock>::replace(clock);
    const std::set<int> before = childPids();
    for (const auto& [timeout, waited] : {std::pair{0, 10}, std::pair{3, 3}}) {
        const auto start = clock->now();
        OBLError error(QStringLiteral("x"), 7);
        const QString output =
            PCLogManager::executeAdbTask({QStringLiteral("pull"), QStringLiteral("/data/zeltolog/"), homePath()},
                                         timeout, &error);
        EXPECT_TRUE(output.isNull()) << timeout;
        EXPECT_EQ(error.code(), 0);
        const auto elapsed = clock->now() - start;
        EXPECT_GE(elapsed, std::chrono::seconds(waited)) << timeout;
        EXPECT_LT(elapsed, std::chrono::seconds(waited) + std::chrono::milliseconds(200)) << timeout;
    }
    EXPECT_EQ(childPids(), before) << "an adb child was left behind";
}

TEST_F(desktopPCLogManagerAdb, deviceSyncPullsLogsAndSyncFoldersButNoProviderDatabase)
{
    const QString root = QString::fromStdString(m_phoneRoot);
    QDir().mkpath(root + "/data/zeltolog/sub");
    writeFile(root + "/data/zeltolog/main.log", "phone log\n");
    writeFile(root + "/data/zeltolog/sub/radio.log", "radio\n");
    QDir().mkpath(root + "/data/data/com.android.providers.contacts/databases");
    writeFile(root + "/data/data/com.android.providers.contacts/databases/contacts2.db", "SQLite format 3");
    QDir().mkpath(root + "/mnt/emmc/_pavex_sync");
    writeFile(root + "/mnt/emmc/_pavex_sync/state.xml", "<sync/>");
    ASSERT_TRUE(m_adb.plug("SER1", m_phoneRoot, "sock1"));

    struct Counter : PCProgressDelegate
    {
        quint64 value = 0;
        void addProgress(quint64 amount) override { value += amount; }
        void updateProgress(quint64 v) override { value = v; }
        quint64 progress() const override { return value; }
    } counter;
    PCLogManager::sharedPCLogManager().setProgressDelegate(&counter);
    PCLogManager::sharedPCLogManager().deviceSync();
    PCLogManager::sharedPCLogManager().setProgressDelegate(nullptr);

    EXPECT_EQ(counter.value, 18u);
    const QString data = PCLogManager::deviceDataDirectory();
    EXPECT_EQ(readFile(data + "/log/zeltolog/main.log"), "phone log\n");
    EXPECT_EQ(readFile(data + "/log/zeltolog/sub/radio.log"), "radio\n");
    EXPECT_EQ(readFile(data + "/mnt/emmc/_pavex_sync/_pavex_sync/state.xml"), "<sync/>");
    for (const char* provider : {"contacts", "calendar", "browser", "mediadatabases"})
        EXPECT_FALSE(QFileInfo::exists(data + "/" + provider)) << provider;
}

TEST(desktopPCLogManagerCopy, privateFilesStayBehind)
{
    OBLTemporaryHome home;
    const QString source = home.path() + "/source";
    QDir().mkpath(source + "/PIMCache");
    QDir().mkpath(source + "/thumbs");
    writeFile(source + "/PIMCache/contacts.vcf", "BEGIN:VCARD");
    writeFile(source + "/wifiPair.plist", "secret");
    writeFile(source + "/store.bin", QByteArray("SQLite format 3\0rest", 20));
    writeFile(source + "/thumbs/hidden.db3", QByteArray("SQLite format 3\0rest", 20));
    writeFile(source + "/thumbs/a.jpg", "jpeg");
    writeFile(source + "/notes.txt", "notes");

    const QString target = home.path() + "/target";
    QDir().mkpath(target);
    EXPECT_TRUE(PCLogManager::copyDirToDir(source, "~/target"));
    EXPECT_EQ(readFile(target + "/notes.txt"), "notes");
    EXPECT_EQ(readFile(target + "/thumbs/a.jpg"), "jpeg");
    for (const char* left : {"/PIMCache", "/wifiPair.plist", "/store.bin", "/thumbs/hidden.db3"})
        EXPECT_FALSE(QFileInfo::exists(target + left)) << left;
}

TEST(desktopPCLogManagerSwitch, logStateReadsAndWritesTheInformationLists)
{
    OBLTemporaryHome home;
    const QString app = home.path() + "/Orbilo";
    EXPECT_FALSE(PCLogManager::setLogState(true, app)) << "no Basilo list";
    QDir().mkpath(app + "/Basilo");
    const QString pimora = app + "/PlugIns/Pimora.bundle/PlugIns";
    QDir().mkpath(pimora);
    writeFile(app + "/Basilo/Info.json", R"({"LSEnableLog": false, "Other": 1})");
    writeFile(pimora + "/setting.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                                       "<key>log</key><integer>0</integer><key>maxNum</key><integer>7</integer></dict></plist>");
    writeFile(app + "/Info.json", R"({"CFBundleName": "Orbilo"})");
    EXPECT_FALSE(PCLogManager::getLogState(app));
    EXPECT_TRUE(PCLogManager::setLogState(true, app));
    EXPECT_TRUE(PCLogManager::getLogState(app));
    EXPECT_TRUE(readFile(app + "/Basilo/Info.json").contains("\"Other\": 1"));
    EXPECT_TRUE(readFile(app + "/Info.json").contains("\"OBLivingUpdateFlag\": 2"));
    EXPECT_TRUE(readFile(pimora + "/setting.xml").contains("<key>maxNum</key>"));
    EXPECT_TRUE(PCLogManager::setLogState(false, app));
    EXPECT_FALSE(PCLogManager::getLogState(app));
    EXPECT_TRUE(readFile(app + "/Info.json").contains("\"OBLivingUpdateFlag\": 0"));

    const QString caches = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(caches);
    QDir().mkpath(PCLogManager::pimDataDirectory());
    EXPECT_TRUE(PCLogManager::deleteUserData());
    EXPECT_FALSE(QFileInfo::exists(caches));
    EXPECT_FALSE(QFileInfo::exists(PCLogManager::pimDataDirectory()));
}

// The PIM plug-ins' settings left hostile (of either form: the name says
// XML): the switch reads as off, and turning it on writes them afresh.
TEST(desktopPCLogManagerSwitch, hostilePimSettingsReadAsOffAndAreWrittenAfresh)
{
    for (const hostile::HostileList& list : hostile::hostileLists({"log", "maxNum"})) {
        SCOPED_TRACE(list.name);
        OBLTemporaryHome home;
        const QString app = home.path() + "/Orbilo";
        const QString pimora = app + "/PlugIns/Pimora.bundle/PlugIns";
        QDir().mkpath(app + "/Basilo");
        QDir().mkpath(pimora);
        writeFile(app + "/Basilo/Info.json", R"({"LSEnableLog": true})");
        writeFile(app + "/Info.json", R"({"CFBundleName": "Orbilo"})");
        writeFile(pimora + "/setting.xml", list.bytes);
        EXPECT_FALSE(PCLogManager::getLogState(app));
        EXPECT_TRUE(PCLogManager::setLogState(true, app));
        EXPECT_TRUE(PCLogManager::getLogState(app));
        EXPECT_TRUE(readFile(pimora + "/setting.xml").startsWith("<?xml"));
    }
}
