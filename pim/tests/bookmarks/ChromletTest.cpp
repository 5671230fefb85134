// Chromlet's scripts and whole runs over Chrome's Bookmarks file through
// Chrome's stand-in: the script texts, both ways, members and entries
// outside the folder untouched, a bookmarks bar that never comes, and a
// profile a live Chrome holds.
#include "BookmarkPhone.h"
#include "ChromeStandIn.h"
#include "MemoryStoreIO.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCIO_Sub_GG.h"
#include "Plugin_Sub_GG.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using bookmarks_test::BookmarkPhone;
using bookmarks_test::PhoneEntry;

// Chrome's file: an outside bookmark and the folder in the bar, another
// root with its own entry.
const char* const chromeFile = R"({
 "checksum": "0123456789abcdef0123456789abcdef",
 "roots": {
  "bookmark_bar": {"children": [
    {"date_added": "13300000000000001", "guid": "g-5", "id": "5", "meta_info": {"k": "v"}, "name": "Outside", "type": "url", "url": "http://outside.example/"},
    {"children": [
      {"date_added": "13300000000000002", "guid": "g-7", "id": "7", "name": "Chrome A", "type": "url", "url": "http://a.example/"},
      {"children": [
        {"date_added": "13300000000000003", "guid": "g-9", "id": "9", "name": "B", "type": "url", "url": "http://b.example/"}
      ], "date_added": "13300000000000004", "guid": "g-8", "id": "8", "name": "Chrome folder", "type": "folder"}
    ], "date_added": "13300000000000005", "guid": "g-6", "id": "6", "name": "Zelto Bookmarks", "type": "folder"}
  ], "date_added": "13300000000000000", "guid": "bar", "id": "1", "name": "Bookmarks bar", "type": "folder"},
  "other": {"children": [
    {"date_added": "13300000000000006", "guid": "g-20", "id": "20", "name": "Other", "type": "url", "url": "http://other.example/"}
  ], "date_added": "13300000000000000", "guid": "other", "id": "2", "name": "Other bookmarks", "type": "folder"},
  "synced": {"children": [], "date_added": "13300000000000000", "guid": "synced", "id": "3", "name": "Mobile bookmarks", "type": "folder"}
 },
 "version": 1
})";

class ChromletTest : public OBLHomeTest
{
public:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        profile = homePath() + QStringLiteral("/.config/google-chrome/Default");
        ASSERT_TRUE(QDir().mkpath(profile));
        file = profile + QStringLiteral("/Bookmarks");
        ChromeStandIn::install();
        ASSERT_TRUE(bookmarks_test::installBrowser(QStringLiteral("google-chrome")));
        pub.fileDB.setDBFolder(QDir(homePath()).filePath(QStringLiteral("state")));
        plugin = std::make_unique<Plugin_Sub_GG>();
        plugin->initPlugin(&phone, &pub);
    }
    void TearDown() override
    {
        plugin.reset();
        ChromeStandIn::uninstall();
        OBLHomeTest::TearDown();
    }
    void write(const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    QByteArray bytes() const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    QJsonObject roots() const { return QJsonDocument::fromJson(bytes()).object().value("roots").toObject(); }
    QJsonArray bar() const { return roots().value("bookmark_bar").toObject().value("children").toArray(); }
    QJsonObject folder() const
    {
        for (const QJsonValue& entry : bar()) {
            if (entry.toObject().value("name") == "Zelto Bookmarks")
                return entry.toObject();
        }
        return {};
    }
    static QJsonObject child(const QJsonObject& folder, const QString& name)
    {
        for (const QJsonValue& entry : folder.value("children").toArray()) {
            if (entry.toObject().value("name") == name)
                return entry.toObject();
        }
        return {};
    }
    qint64 sync(qint64 rule = 2)
    {
        plugin->setSyncRules(rule);
        plugin->startSync();
        EXPECT_TRUE(plugin->waitUntilIdle(std::chrono::seconds(300)));
        return plugin->getSyncStatus();
    }

    QString profile;
    QString file;
    BookmarkPhone phone;
    TestPub pub;
    std::unique_ptr<Plugin_Sub_GG> plugin;
};

} // namespace

TEST(ChromletScripts, textsAreChromesFormsWithTitlesAndAddressesEscaped)
{
    const QString odd = QStringLiteral("say \"hi\" \\ bye");
    const QString path = QStringLiteral("bookmark folder id 8 of bookmark folder id 6");
    struct Case
    {
        QString actual;
        QString expected;
    };
    const Case cases[] = {
        {PCIO_Sub_GG::newFolderScript(path, odd),
         "tell application \"Google Chrome\"\n         set folderItem to bookmark folder id 8 of bookmark folder id 6 of bookmarks bar\n"
         "         tell folderItem\n         set newItem to make new bookmark folder with properties {title:\"say \\\"hi\\\" \\\\ bye\"}\n"
         "         return id of newItem\n         end tell\n         end tell"},
        {PCIO_Sub_GG::newBookmarkScript(path, QStringLiteral("http://x.example/?q=\"1\""), odd),
         "tell application \"Google Chrome\"\n         set folderItem to bookmark folder id 8 of bookmark folder id 6 of bookmarks bar\n"
         "         tell folderItem\n         set newItem to make new bookmark item with properties {URL:\"http://x.example/?q=\\\"1\\\"\", "
         "title:\"say \\\"hi\\\" \\\\ bye\"}\n         return id of newItem\n         end tell\n         end tell"},
        {PCIO_Sub_GG::renameScript(QStringLiteral("bookmark item id 7 of bookmark folder id 6"), odd),
         "tell application \"Google Chrome\"\n         set _result to bookmark item id 7 of bookmark folder id 6 of bookmarks bar\n"
         "         set title of _result to \"say \\\"hi\\\" \\\\ bye\"\n         end tell"},
        {PCIO_Sub_GG::deleteScript(QStringLiteral("bookmark item id 7 of bookmark folder id 6")),
         "tell application \"Google Chrome\"\n     delete bookmark item id 7 of bookmark folder id 6 of bookmarks bar\n     end tell"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST_F(ChromletTest, syncsBothWaysAndLeavesEverythingElseAsRead)
{
    write(chromeFile);
    const QJsonObject outside = bar().at(0).toObject();
    const QJsonObject other = roots().value("other").toObject();
    const QString quoted = QStringLiteral("Say \"hi\" \\ there");
    phone.entries = {{10, QStringLiteral("Phone folder"), {}, 1}, {11, quoted, QStringLiteral("http://c.example/"), 10}};

    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
    const QJsonObject phoneFolder = child(folder(), "Phone folder");
    ASSERT_EQ(phoneFolder.value("type"), "folder");
    EXPECT_EQ(child(phoneFolder, quoted).value("url"), "http://c.example/") << "the title arrives whole";
    ASSERT_TRUE(phone.find(QStringLiteral("http://b.example/")));
    EXPECT_EQ(phone.find(QStringLiteral("http://b.example/"))->parent, phone.find(QStringLiteral("Chrome folder"))->id);

    // No change: nothing written.
    const QByteArray unchanged = bytes();
    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
    EXPECT_EQ(bytes(), unchanged);

    // A title edited on the phone renames that entry; the phone deletes
    // Chrome's folder and the bookmark in it.
    const qint64 chromeFolder = phone.find(QStringLiteral("Chrome folder"))->id;
    for (PhoneEntry& entry : phone.entries) {
        if (entry.url == QLatin1String("http://a.example/"))
            entry.title = QStringLiteral("A renamed");
    }
    phone.entries.removeIf([&](const PhoneEntry& entry) { return entry.id == chromeFolder || entry.parent == chromeFolder; });
    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
    const QJsonObject renamed = child(folder(), "A renamed");
    EXPECT_EQ(renamed.value("id"), "7");
    EXPECT_EQ(renamed.value("guid"), "g-7") << "members no script touches are kept";
    EXPECT_TRUE(child(folder(), "Chrome folder").isEmpty());

    EXPECT_EQ(bar().at(0).toObject(), outside);
    EXPECT_EQ(roots().value("other").toObject(), other);
    // Chrome takes the file as its own: the checksum is its own rule's.
    EXPECT_EQ(QJsonDocument::fromJson(bytes()).object().value("checksum").toString(), ChromeStandIn::checksum(roots()));
    EXPECT_NE(QJsonDocument::fromJson(bytes()).object().value("checksum").toString(),
              QStringLiteral("0123456789abcdef0123456789abcdef"));
}

// Chrome's rule: ids, UTF-16 titles and addresses of the three roots' nodes,
// each node before its children.
TEST(ChromeChecksum, coversTheThreeRootsInOrderWithTitlesInUtf16)
{
    const auto folder = [](const char* id, const QString& name, const QJsonArray& children = {}) {
        return QJsonObject{{"id", id}, {"name", name}, {"type", "folder"}, {"children", children}};
    };
    const auto url = [](const char* id, const QString& name, const QString& address) {
        return QJsonObject{{"id", id}, {"name", name}, {"type", "url"}, {"url", address}, {"guid", "ignored"}};
    };
    const QJsonObject empty{{"bookmark_bar", folder("1", "Bookmarks bar")},
                            {"other", folder("2", "Other bookmarks")},
                            {"synced", folder("3", "Mobile bookmarks")}};
    QJsonObject filled = empty;
    filled.insert("bookmark_bar",
                  folder("1", "Bookmarks bar",
                         {url("4", QStringLiteral("Caf\u00e9 \u2615"), QStringLiteral("https://example.org/\u00fc")),
                          folder("5", "Zelto Bookmarks", {url("6", "A", "http://a.example/")})}));
    const struct
    {
        const char* name;
        QJsonObject roots;
        const char* checksum;
    } cases[] = {
        {"empty roots", empty, "1e54fbb25d92a354f7aeaf576726429e"},
        {"a non-Latin title and a nested folder", filled, "895d68cd10651143f3b9795f72eae750"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChromeStandIn::checksum(c.roots), QLatin1String(c.checksum));
    }
}

TEST_F(ChromletTest, aReadThatCannotHappenFailsTheRunAndChangesNothing)
{
    phone.entries = {{10, QStringLiteral("P"), QStringLiteral("http://p.example/"), 1}};
    // No bookmarks bar ever: the read gives up after ten seconds of the clock.
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    const auto start = OBLClock::current()->now();
    EXPECT_EQ(sync(), IQXSyncPlugin::statusFailed);
    EXPECT_GE(OBLClock::current()->now() - start, std::chrono::seconds(10));
    EXPECT_EQ(phone.entries.size(), 1);

    // A live Chrome holds the profile.
    write(chromeFile);
    const QByteArray before = bytes();
    ASSERT_TRUE(QFile::link(QStringLiteral("thishost-%1").arg(::getpid()), QFileInfo(profile).absolutePath() + "/SingletonLock"));
    EXPECT_EQ(sync(), IQXSyncPlugin::statusFailed);
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(phone.entries.size(), 1);
    OBLSingleton<OBLClock>::reset();
}

// Chrome's and Chromium's profiles where the browsers keep them: the XDG
// configuration folder first, then ~/.config; Chrome before Chromium in
// each; the setting before both.
TEST(ChromeProfile, xdgFolderThenHomeChromeBeforeChromiumAndTheSettingFirst)
{
    const OBLTemporaryHome home;
    const QByteArray kept = qgetenv("XDG_CONFIG_HOME");
    const QString xdg = QDir::homePath() + QStringLiteral("/xdg-config");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(xdg));
    const auto bookmarks = [](const QString& profile) {
        QDir().mkpath(profile);
        QFile file(profile + QStringLiteral("/Bookmarks"));
        return file.open(QIODevice::WriteOnly) && file.write("{}") == 2;
    };
    const QString homeChromium = QDir::homePath() + QStringLiteral("/.config/chromium/Default");
    const QString xdgChromium = xdg + QStringLiteral("/chromium/Default");
    const QString xdgChrome = xdg + QStringLiteral("/google-chrome/Default");
    EXPECT_EQ(ChromeStandIn::profileFolder(), xdgChrome) << "none there: Chrome's in the first folder";
    ASSERT_TRUE(bookmarks(homeChromium));
    EXPECT_EQ(ChromeStandIn::profileFolder(), homeChromium);
    ASSERT_TRUE(bookmarks(xdgChromium));
    EXPECT_EQ(ChromeStandIn::profileFolder(), xdgChromium);
    ASSERT_TRUE(bookmarks(xdgChrome));
    EXPECT_EQ(ChromeStandIn::profileFolder(), xdgChrome);
    QSettings().setValue(QLatin1String(ChromeStandIn::profileSettingKey), QStringLiteral("/chosen/Profile"));
    EXPECT_EQ(ChromeStandIn::profileFolder(), QStringLiteral("/chosen/Profile"));
    QSettings().remove(QLatin1String(ChromeStandIn::profileSettingKey));
    if (kept.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", kept);
}
