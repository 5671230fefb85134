// Safarlet's whole run over Safari bookmark files in both forms: both ways,
// UUIDs and unknown keys kept, the form kept, entries outside the folder
// untouched, an unreadable file left alone, a file changed meanwhile not
// overwritten, a run without change writing nothing, a change written once,
// a file whose folders share their entries refused before it is walked.
#include "BookmarkPhone.h"
#include "MemoryStoreIO.h"
#include "OBLTemporaryHome.h"
#include "PCIO_Sub_SF.h"
#include "Plugin_Sub_SF.h"
#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/inotify.h>
#include <unistd.h>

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

// A binary property list written by hand, so that objects can be shared:
// each object is its encoded bytes, referring to others by index (one byte).
struct BinaryList
{
    QList<QByteArray> objects;
    int string(const QByteArray& text)
    {
        objects.append((text.size() < 15 ? QByteArray(1, char(0x50 | text.size()))
                                         : QByteArray("\x5f\x10") + char(text.size()))
                       + text);
        return int(objects.size() - 1);
    }
    int array(const QList<int>& items)
    {
        QByteArray bytes(1, char(0xA0 | items.size()));
        for (const int item : items)
            bytes += char(item);
        objects.append(bytes);
        return int(objects.size() - 1);
    }
    int dictionary(const QList<std::pair<int, int>>& pairs)
    {
        QByteArray bytes(1, char(0xD0 | pairs.size()));
        for (const auto& pair : pairs)
            bytes += char(pair.first);
        for (const auto& pair : pairs)
            bytes += char(pair.second);
        objects.append(bytes);
        return int(objects.size() - 1);
    }
    QByteArray bytes(int top) const
    {
        QByteArray out = "bplist00";
        QList<int> offsets;
        for (const QByteArray& object : objects) {
            offsets.append(int(out.size()));
            out += object;
        }
        const qsizetype table = out.size();
        for (const int offset : offsets)
            out += char(offset >> 8) + QByteArray(1, char(offset & 0xFF));
        const auto number = [](quint64 value) {
            QByteArray big(8, 0);
            for (int i = 7; i >= 0; --i, value >>= 8)
                big[i] = char(value & 0xFF);
            return big;
        };
        return out + QByteArray(6, 0) + char(2) + char(1) + number(quint64(objects.size())) + number(quint64(top))
            + number(quint64(table));
    }
};

// Outside the folder (and in it), a folder whose two children are one
// folder, levels deep: a few hundred bytes that stand for 2^levels entries.
QByteArray sharedChildren(int levels)
{
    BinaryList list;
    const int children = list.string("Children");
    const int title = list.string("Title");
    const int type = list.string("WebBookmarkType");
    const int typeList = list.string("WebBookmarkTypeList");
    const int typeLeaf = list.string("WebBookmarkTypeLeaf");
    const int url = list.string("URLString");
    const int uri = list.string("URIDictionary");
    const int lower = list.string("title");
    int shared = list.dictionary({{type, typeLeaf}, {url, list.string("http://shared.example/")},
                                  {uri, list.dictionary({{lower, list.string("Shared")}})}});
    for (int i = 0; i < levels; ++i) {
        const int pair = list.array({shared, shared});
        shared = list.dictionary({{title, list.string("Level")}, {type, typeList}, {children, pair}});
    }
    const int zelto = list.dictionary({{title, list.string("Zelto Bookmarks")}, {type, typeList},
                                       {children, list.array({shared})}});
    const int root = list.dictionary({{type, typeList}, {children, list.array({shared, zelto})}});
    return list.bytes(root);
}

qint64 objectsOf(const QByteArray& binary)
{
    quint64 count = 0;
    for (qsizetype i = binary.size() - 24; i < binary.size() - 16; ++i)
        count = (count << 8) | quint8(binary.at(i));
    return qint64(count);
}

// Renames onto the file (as a whole-file write is made) while it lives.
class RenameCounter
{
public:
    explicit RenameCounter(const QString& file)
        : m_name(QFileInfo(file).fileName().toUtf8())
    {
        m_fd = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(file).absolutePath()).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~RenameCounter() { ::close(m_fd); }
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                return m_count;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && QByteArray(event->name) == m_name)
                    ++m_count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    int m_count = 0;
};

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

TEST_F(SafarletTest, aRunWithoutChangeLeavesTheFileAndOneWithAChangeWritesItOnce)
{
    phone.entries = {{10, QStringLiteral("Phone A"), QStringLiteral("http://a.example/"), 1}};
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "XML");
        QDir(homePath() + QStringLiteral("/state")).removeRecursively();
        const QVariantMap start{{"WebBookmarkFileVersion", 1},
                                {"Children", QVariantList{outsideFolder,
                                                          folder("Zelto Bookmarks", "ZELTO-UUID",
                                                                 {leaf("Phone A", "http://a.example/", "A-UUID")})}}};
        writeFile(binary ? toBinary(start) : *PropertyList::toXML(start));
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
        const auto setOld = [&] {
            QFile stamped(file);
            ASSERT_TRUE(stamped.open(QIODevice::ReadWrite));
            ASSERT_TRUE(stamped.setFileTime(old, QFileDevice::FileModificationTime));
        };
        setOld();
        const QByteArray before = bytes();
        RenameCounter writes(file);
        // The first pairing, then an incremental run: neither changes a bookmark.
        for (const qint64 rule : {2, 2}) {
            ASSERT_EQ(sync(rule), IQXSyncPlugin::statusRunning);
            EXPECT_EQ(bytes(), before);
            EXPECT_EQ(QFileInfo(file).lastModified().toUTC(), old) << "the file's time stays";
            EXPECT_EQ(writes.count(), 0);
        }

        // A title edited on the phone: one write, with the title and every
        // other key and entry as they were.
        phone.entries.first().title = QStringLiteral("Phone A2");
        ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
        EXPECT_EQ(writes.count(), 1);
        EXPECT_EQ(bytes().startsWith("bplist00"), binary);
        QVariantMap expected = start;
        expected.insert("Children", QVariantList{outsideFolder, folder("Zelto Bookmarks", "ZELTO-UUID",
                                                                       {leaf("Phone A2", "http://a.example/", "A-UUID")})});
        EXPECT_EQ(root(), expected);
    }
}

TEST_F(SafarletTest, aFileWhoseFoldersShareTheirEntriesIsRefusedBeforeItIsWalked)
{
    phone.entries = {{10, QStringLiteral("P"), QStringLiteral("http://p.example/"), 1}};
    const struct
    {
        const char* name;
        int levels;
    } cases[] = {
        // 2^10 bookmarks from 47 objects: within what the list reader lets
        // through for its size, past what the file holds.
        {"10 levels", 10},
        // 2^40: past the list reader's own bound.
        {"40 levels", 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray shared = sharedChildren(c.levels);
        writeFile(shared);
        const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
        {
            QFile stamped(file);
            ASSERT_TRUE(stamped.open(QIODevice::ReadWrite));
            ASSERT_TRUE(stamped.setFileTime(old, QFileDevice::FileModificationTime));
        }
        PCIO_Sub_SF store(nullptr);
        EXPECT_FALSE(store.f_GetEditList());
        // Eight key strings, the leaf, each level, the folder and the root.
        const qint64 objects = 8 + 4 + 3 * c.levels + 3 + 2;
        EXPECT_LE(store.containersWalked(), objects + 1) << "the walk stops at the file's own size";
        EXPECT_EQ(store.f_NotReadNames(), QStringList{file});

        // The whole run: failed, the file as it was, its name told.
        pub.notRead.clear();
        EXPECT_EQ(sync(), IQXSyncPlugin::statusFailed);
        EXPECT_EQ(bytes(), shared);
        EXPECT_EQ(QFileInfo(file).lastModified().toUTC(), old);
        EXPECT_EQ(pub.notRead, QStringList{file});
    }
}

TEST_F(SafarletTest, whatTheFileSharedIsWrittenOnceAgain)
{
    // Two folders outside the synchronised one hold one folder of three
    // bookmarks, as another program may write the file.
    BinaryList list;
    const int children = list.string("Children");
    const int title = list.string("Title");
    const int type = list.string("WebBookmarkType");
    const int uuid = list.string("WebBookmarkUUID");
    const int typeList = list.string("WebBookmarkTypeList");
    const int typeLeaf = list.string("WebBookmarkTypeLeaf");
    const int url = list.string("URLString");
    const int uri = list.string("URIDictionary");
    const int lower = list.string("title");
    QList<int> leaves;
    for (const char* name : {"one", "two", "three"}) {
        leaves << list.dictionary({{type, typeLeaf}, {uuid, list.string(QByteArray("UUID-") + name)},
                                   {url, list.string(QByteArray("http://") + name + ".example/")},
                                   {uri, list.dictionary({{lower, list.string(name)}})}});
    }
    const int shared = list.dictionary({{title, list.string("Shared")}, {type, typeList}, {uuid, list.string("SHARED")},
                                        {children, list.array(leaves)}});
    const auto outside = [&](const char* name) {
        return list.dictionary({{title, list.string(name)}, {type, typeList}, {uuid, list.string(QByteArray(name) + "-UUID")},
                                {children, list.array({shared})}});
    };
    const int a = outside("A");
    const int b = outside("B");
    const int zelto = list.dictionary({{title, list.string("Zelto Bookmarks")}, {type, typeList}, {uuid, list.string("ZELTO")}});
    const QByteArray start = list.bytes(list.dictionary({{type, typeList}, {children, list.array({a, b, zelto})}}));
    writeFile(start);
    const QVariantMap read = root();
    ASSERT_EQ(read.value("Children").toList().size(), 3);

    phone.entries = {{10, QStringLiteral("Phone"), QStringLiteral("http://phone.example/"), 1}};
    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
    const QByteArray written = bytes();
    ASSERT_TRUE(written.startsWith("bplist00"));
    const QVariantList top = root().value("Children").toList();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top.at(0), read.value("Children").toList().at(0));
    EXPECT_EQ(top.at(1), read.value("Children").toList().at(1));
    EXPECT_EQ(top.at(2).toMap().value("Children").toList().value(0).toMap().value("URLString"), "http://phone.example/");
    // The shared folder once, with its bookmarks: the added bookmark is the
    // file's only growth (its entry, title dictionary and four texts).
    EXPECT_LE(objectsOf(written), objectsOf(start) + 7);
    EXPECT_LT(objectsOf(written), objectsOf(toBinary(root()))) << "libplist writes each place its own copy";
}

TEST_F(SafarletTest, entriesWrittenFromOneReadEntryReadAgain)
{
    // Forty bookmarks of one UUID (as a careless copy leaves them): each is
    // written from the one entry of that UUID, keeping its keys.
    QVariantList same;
    for (int i = 0; i < 40; ++i)
        same << leaf("Same", "http://same.example/", "DUP-UUID");
    writeFile(toBinary(QVariantMap{{"Children", QVariantList{folder("Zelto Bookmarks", "ZELTO-UUID", same)}}}));
    phone.entries = {{10, QStringLiteral("Phone"), QStringLiteral("http://phone.example/"), 1}};
    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
    ASSERT_EQ(zeltoFolder().value("Children").toList().size(), 41);
    PCIO_Sub_SF again(nullptr);
    EXPECT_TRUE(again.f_GetEditList()) << "what was written is never refused";
    EXPECT_TRUE(again.f_NotReadNames().isEmpty());
}

TEST(SafarletFile, theSettingChoosesTheFile)
{
    OBLTemporaryHome home;
    EXPECT_EQ(PCIO_Sub_SF::bookmarkFilePath(), home.path() + QStringLiteral("/Library/Safari/Bookmarks.plist"));
    QSettings().setValue(QLatin1String(PCIO_Sub_SF::fileSettingKey), QStringLiteral("/chosen/Bookmarks.plist"));
    EXPECT_EQ(PCIO_Sub_SF::bookmarkFilePath(), QStringLiteral("/chosen/Bookmarks.plist"));
    QSettings().remove(QLatin1String(PCIO_Sub_SF::fileSettingKey));
}
