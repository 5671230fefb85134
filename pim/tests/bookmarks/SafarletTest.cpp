// Safarlet's whole run over Safari bookmark files in both forms: both ways,
// UUIDs and unknown keys kept, the form kept, entries outside the folder
// untouched, an unreadable file left alone, a file changed meanwhile not
// overwritten, a run without change writing nothing.
#include "BookmarkPhone.h"
#include "MemoryStoreIO.h"
#include "OBLTemporaryHome.h"
#include "PCIO_Sub_SF.h"
#include "Plugin_Sub_SF.h"
#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <plist/plist.h>

#include <gtest/gtest.h>

namespace {

using bookmarks_test::BookmarkPhone;
using bookmarks_test::PhoneEntry;

QVariantMap leaf(const QString& title, const QString& url, const QString& uuid)
{
    return {{"URIDictionary", QVariantMap{{"title", title}}}, {"URLString", url}, {"WebBookmarkType", "WebBookmarkTypeLeaf"},
            {"WebBookmarkUUID", uuid}, {"ReadingListNonSync", QVariantMap{{"neverFetchMetadata", false}}}};
}

QVariantMap folder(const QString& title, const QString& uuid, const QVariantList& children)
{
    QVariantMap entry{{"Title", title}, {"WebBookmarkType", "WebBookmarkTypeList"}, {"WebBookmarkUUID", uuid}};
    if (!children.isEmpty())
        entry.insert("Children", children);
    return entry;
}

QByteArray toBinary(const QVariant& value)
{
    const QByteArray xml = *PropertyList::toXML(value);
    plist_t node = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &node);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    plist_free(node);
    QByteArray binary(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return binary;
}

class SafarletTest : public OBLHomeTest
{
public:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        file = homePath() + QStringLiteral("/Library/Safari/Bookmarks.plist");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        pub.fileDB.setDBFolder(QDir(homePath()).filePath(QStringLiteral("state")));
        plugin = std::make_unique<Plugin_Sub_SF>();
        plugin->initPlugin(&phone, &pub);
    }
    void TearDown() override
    {
        plugin.reset();
        OBLHomeTest::TearDown();
    }
    void writeFile(const QByteArray& bytes)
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
    QVariantMap root() const { return PropertyList::fromBytes(bytes()).value_or(QVariant()).toMap(); }
    QVariantMap zeltoFolder() const
    {
        for (const QVariant& entry : root().value("Children").toList()) {
            if (entry.toMap().value("Title") == "Zelto Bookmarks")
                return entry.toMap();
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

    QString file;
    BookmarkPhone phone;
    TestPub pub;
    std::unique_ptr<Plugin_Sub_SF> plugin;
};

const QVariantMap outsideFolder = folder("BookmarksBar", "BAR-UUID", {leaf("Outside", "http://outside.example/", "OUT-UUID")});

} // namespace

TEST_F(SafarletTest, bothFormsSyncBothWaysKeepingTheirFormUuidsAndOutsideEntries)
{
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        QDir(homePath() + QStringLiteral("/state")).removeRecursively();
        phone.entries = {{10, QStringLiteral("Phone folder"), {}, 1},
                         {11, QStringLiteral("Say \"hi\" & <bye>"), QStringLiteral("http://c.example/"), 10}};
        const QVariantMap start{{"WebBookmarkFileVersion", 1},
                                {"Children", QVariantList{outsideFolder,
                                                          folder("Zelto Bookmarks", "ZELTO-UUID",
                                                                 {leaf("Mac A", "http://a.example/", "A-UUID")}),
                                                          folder("Zelto Bookmarks", "SECOND-UUID", {})}}};
        writeFile(binary ? toBinary(start) : *PropertyList::toXML(start));

        ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
        EXPECT_EQ(bytes().startsWith("bplist00"), binary) << "the form read is the form written";
        const QVariantList top = root().value("Children").toList();
        ASSERT_EQ(top.size(), 3);
        EXPECT_EQ(top.at(0).toMap(), outsideFolder) << "entries outside the folder untouched";
        EXPECT_EQ(top.at(2).toMap().value("WebBookmarkUUID"), "SECOND-UUID") << "the second folder of the name stays";
        const QVariantMap synced = top.at(1).toMap();
        EXPECT_EQ(synced.value("WebBookmarkUUID"), "ZELTO-UUID");
        const QVariantList children = synced.value("Children").toList();
        ASSERT_EQ(children.size(), 2);
        EXPECT_EQ(children.at(0).toMap(), leaf("Mac A", "http://a.example/", "A-UUID")) << "a kept entry keeps every key";
        const QVariantMap phoneFolder = children.at(1).toMap();
        EXPECT_EQ(phoneFolder.value("Title"), "Phone folder");
        EXPECT_FALSE(phoneFolder.value("WebBookmarkUUID").toString().isEmpty());
        const QVariantMap quoted = phoneFolder.value("Children").toList().value(0).toMap();
        EXPECT_EQ(quoted.value("URIDictionary").toMap().value("title"), "Say \"hi\" & <bye>");
        ASSERT_TRUE(phone.find(QStringLiteral("http://a.example/")));

        // No change: the file is not rewritten.
        const QByteArray unchanged = bytes();
        ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
        EXPECT_EQ(bytes(), unchanged);

        // A title edited on the phone; the URL and the UUID stay.
        for (PhoneEntry& entry : phone.entries) {
            if (entry.url == QLatin1String("http://a.example/"))
                entry.title = QStringLiteral("Phone A");
        }
        ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
        ASSERT_FALSE(zeltoFolder().value("Children").toList().isEmpty());
        EXPECT_EQ(zeltoFolder().value("Children").toList().at(0).toMap(), leaf("Phone A", "http://a.example/", "A-UUID"));

        // The phone deletes its folder: Safari's copy goes with its bookmark.
        phone.entries.removeIf([](const PhoneEntry& entry) { return entry.id == 10 || entry.parent == 10; });
        ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
        EXPECT_EQ(zeltoFolder().value("Children").toList().size(), 1);
    }
}

TEST_F(SafarletTest, aFileItCannotUseIsNeverReplaced)
{
    phone.entries = {{10, QStringLiteral("P"), QStringLiteral("http://p.example/"), 1}};
    // Unreadable: the run fails and the file stays byte for byte.
    writeFile("not a property list");
    EXPECT_EQ(sync(), IQXSyncPlugin::statusFailed);
    EXPECT_EQ(bytes(), QByteArray("not a property list"));

    // Missing: a new file is made, with the folder.
    QFile::remove(file);
    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
    EXPECT_EQ(zeltoFolder().value("Children").toList().size(), 1);
    EXPECT_EQ(root().value("WebBookmarkFileVersion").toInt(), 1);
}

TEST_F(SafarletTest, aFileChangedSinceTheReadIsNotOverwritten)
{
    const QVariantMap start{{"Children", QVariantList{outsideFolder, folder("Zelto Bookmarks", "ZELTO-UUID", {})}}};
    writeFile(*PropertyList::toXML(start));
    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);

    // Safari rewrites its file between the read and the save: the phone's
    // answer to the add is where the test steps in.
    const QVariantMap safariWrote{{"Children", QVariantList{folder("Zelto Bookmarks", "ZELTO-UUID", {}), outsideFolder}}};
    phone.onAdd = [&] { writeFile(*PropertyList::toXML(safariWrote)); };
    writeFile(*PropertyList::toXML(QVariantMap{{"Children", QVariantList{outsideFolder,
        folder("Zelto Bookmarks", "ZELTO-UUID", {leaf("New", "http://new.example/", "NEW-UUID")})}}}));
    sync();
    EXPECT_EQ(root(), safariWrote) << "Safari's own change stays";
}

TEST(SafarletFile, theSettingChoosesTheFile)
{
    OBLTemporaryHome home;
    EXPECT_EQ(PCIO_Sub_SF::bookmarkFilePath(), home.path() + QStringLiteral("/Library/Safari/Bookmarks.plist"));
    QSettings().setValue(QLatin1String(PCIO_Sub_SF::fileSettingKey), QStringLiteral("/chosen/Bookmarks.plist"));
    EXPECT_EQ(PCIO_Sub_SF::bookmarkFilePath(), QStringLiteral("/chosen/Bookmarks.plist"));
    QSettings().remove(QLatin1String(PCIO_Sub_SF::fileSettingKey));
}
