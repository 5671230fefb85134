// Whole runs of the real Pimora loading Foxlet, Safarlet and Chromlet in
// turn from a plug-ins folder of the tests' own, against the emulated phone
// with folders: a first sync of a small tree with a nested folder, an edit
// and a deletion on each side, a run without change that writes nothing,
// and everything outside "Zelto Bookmarks" left as it was.
#include "BookmarkPhone.h"
#include "PimoraManager.h"
#include "QXBookmarkIO.h"

#include "DCTestDevice.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"
#include "PCLogControl.h"
#include "PropertyList.h"
#include "TervaneHostRunner.h"

#include "WSBrowserBookmark.h"
#include "WSBrowserBookmarkZelto.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

const QString testPlugIns = QStringLiteral(BOOKMARKS_TEST_PLUGINS_DIR);
const QString zeltoFolder = QStringLiteral("Zelto Bookmarks");
constexpr qint64 phoneRoot = 1;

// The synchronised tree as "path|address" lines (a folder has no address),
// sorted.
using Tree = QStringList;

Tree sorted(Tree tree)
{
    tree.sort();
    return tree;
}

// Lines read well in a failure.
std::string text(const Tree& tree)
{
    return tree.join(u'\n').toStdString();
}

const Tree firstTree = sorted({QStringLiteral("A|http://a.example/"), QStringLiteral("C|http://c.example/"), QStringLiteral("Nested|"),
                     QStringLiteral("Nested/B|http://b.example/"), QStringLiteral("Nested/D|http://d.example/")});

// One browser's store on the PC, as the tests seed, read and change it.
class BrowserStore
{
public:
    virtual ~BrowserStore() = default;
    virtual void seed(const QString& home) = 0;
    virtual Tree inside() = 0;
    // Everything outside the synchronised folder, in a comparable form.
    virtual QByteArray outside() = 0;
    virtual void rename(const QString& title, const QString& to) = 0;
    virtual void remove(const QString& title) = 0;
    QByteArray bytes() const
    {
        QFile in(m_file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

protected:
    QString m_file;
};

// A tree of nodes in a JSON-like form shared by the Safari and Chrome stores.
void collect(const QVariantList& children, const QString& prefix, const std::function<QString(const QVariantMap&)>& title,
             const std::function<QString(const QVariantMap&)>& url, const QString& childrenKey, Tree& tree)
{
    for (const QVariant& child : children) {
        const QVariantMap node = child.toMap();
        const QString path = prefix + title(node);
        tree.append(path + u'|' + url(node));
        if (node.contains(childrenKey))
            collect(node.value(childrenKey).toList(), path + u'/', title, url, childrenKey, tree);
    }
}

// Applies change to every node below children (in depth order); a node for
// which change answers false is dropped.
QVariantList edited(const QVariantList& children, const QString& childrenKey, const std::function<bool(QVariantMap&)>& change)
{
    QVariantList kept;
    for (const QVariant& child : children) {
        QVariantMap node = child.toMap();
        if (!change(node))
            continue;
        if (node.contains(childrenKey))
            node.insert(childrenKey, edited(node.value(childrenKey).toList(), childrenKey, change));
        kept.append(node);
    }
    return kept;
}

class FirefoxStore : public BrowserStore
{
public:
    void seed(const QString& home) override
    {
        const QString firefox = home + QStringLiteral("/.mozilla/firefox");
        ASSERT_TRUE(QDir().mkpath(firefox + QStringLiteral("/ab12.default-esr")));
        QFile ini(firefox + QStringLiteral("/profiles.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Profile0]\nName=default-esr\nIsRelative=1\nPath=ab12.default-esr\nDefault=1\n\n"
                  "[General]\nStartWithLastProfile=1\nVersion=2\n");
        ini.close();
        m_file = firefox + QStringLiteral("/ab12.default-esr/places.sqlite");
        QFile schema(QStringLiteral(FOXLET_PLACES_SCHEMA));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        exec(schema.readAll());
        exec("INSERT INTO moz_bookmarks(id, type, parent, position, title, guid) VALUES"
             "(1, 2, 0, 0, '', 'root________'), (2, 2, 1, 0, 'menu', 'menu________'),"
             "(3, 2, 1, 1, 'toolbar', 'toolbar_____'), (4, 2, 1, 2, 'tags', 'tags________'),"
             "(5, 2, 1, 3, 'unfiled', 'unfiled_____'), (6, 2, 1, 4, 'mobile', 'mobile______');"
             "INSERT INTO moz_places(id, url, guid) VALUES (1, 'http://outside.example/', 'placeOut____'),"
             "(2, 'http://a.example/', 'placeA______'), (3, 'http://b.example/', 'placeB______'),"
             "(4, 'http://c.example/', 'placeC______'), (5, 'http://d.example/', 'placeD______');"
             "INSERT INTO moz_bookmarks(id, type, fk, parent, position, title, guid, dateAdded, lastModified) VALUES"
             "(1000, 1, 1, 3, 0, 'Outside', 'outside_____', 1, 1),"
             "(1001, 2, NULL, 3, 1, 'Zelto Bookmarks', 'zelto_______', 1, 1),"
             "(1002, 1, 2, 1001, 0, 'A', 'bookmarkA___', 1, 1),"
             "(1003, 1, 4, 1001, 1, 'C', 'bookmarkC___', 1, 1),"
             "(1004, 2, NULL, 1001, 2, 'Nested', 'nested______', 1, 1),"
             "(1005, 1, 3, 1004, 0, 'B', 'bookmarkB___', 1, 1),"
             "(1006, 1, 5, 1004, 1, 'D', 'bookmarkD___', 1, 1);");
        ASSERT_TRUE(bookmarks_test::installBrowser(QStringLiteral("firefox-esr")));
    }
    Tree inside() override
    {
        Tree tree;
        walk(folderId(), QString(), tree);
        tree.sort();
        return tree;
    }
    QByteArray outside() override
    {
        // The rows inside are those of the folder as it stands now.
        inside();
        QByteArray rows;
        query("SELECT b.id, b.type, b.parent, b.position, b.title, b.guid, b.lastModified, p.url FROM moz_bookmarks b "
              "LEFT JOIN moz_places p ON b.fk = p.id ORDER BY b.id",
              [&](sqlite3_stmt* row) {
                  QStringList fields;
                  for (int i = 0; i < 8; ++i)
                      fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, i)));
                  if (!m_inside.contains(sqlite3_column_int64(row, 0)))
                      rows += fields.join(u',').toUtf8() + '\n';
              });
        return rows;
    }
    void rename(const QString& title, const QString& to) override
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000 + 1000000;
        exec(QStringLiteral("UPDATE moz_bookmarks SET title = '%1', lastModified = %2 WHERE title = '%3' AND id > 1001")
                 .arg(to)
                 .arg(now)
                 .arg(title)
                 .toUtf8());
    }
    void remove(const QString& title) override
    {
        exec(QStringLiteral("DELETE FROM moz_bookmarks WHERE title = '%1' AND id > 1001").arg(title).toUtf8());
    }

private:
    void exec(const QByteArray& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(m_file).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    void query(const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& each)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(m_file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            each(stmt);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    qint64 folderId()
    {
        qint64 id = 0;
        query("SELECT id FROM moz_bookmarks WHERE type = 2 AND title = 'Zelto Bookmarks'",
              [&](sqlite3_stmt* row) { id = sqlite3_column_int64(row, 0); });
        m_inside = {id};
        return id;
    }
    void walk(qint64 parent, const QString& prefix, Tree& tree)
    {
        QList<std::tuple<qint64, QString, QString>> children;
        query(QStringLiteral("SELECT b.id, b.title, p.url FROM moz_bookmarks b LEFT JOIN moz_places p ON b.fk = p.id "
                             "WHERE b.parent = %1")
                  .arg(parent)
                  .toUtf8(),
              [&](sqlite3_stmt* row) {
                  children.append({sqlite3_column_int64(row, 0),
                                   QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, 1))),
                                   QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)))});
              });
        for (const auto& [id, title, url] : children) {
            m_inside.insert(id);
            tree.append(prefix + title + u'|' + url);
            walk(id, prefix + title + u'/', tree);
        }
    }
    QSet<qint64> m_inside;
};

class SafariStore : public BrowserStore
{
public:
    void seed(const QString& home) override
    {
        m_file = home + QStringLiteral("/Library/Safari/Bookmarks.plist");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_file).absolutePath()));
        const QVariantList nested{leaf("B", "http://b.example/", "B-UUID"), leaf("D", "http://d.example/", "D-UUID")};
        const QVariantList zelto{leaf("A", "http://a.example/", "A-UUID"), leaf("C", "http://c.example/", "C-UUID"),
                                 folder("Nested", "N-UUID", nested)};
        const QVariantMap root{{"Title", ""},
                               {"WebBookmarkType", "WebBookmarkTypeList"},
                               {"WebBookmarkUUID", "ROOT-UUID"},
                               {"WebBookmarkFileVersion", 1},
                               {"Children", QVariantList{folder("BookmarksBar", "BAR-UUID", {leaf("Outside", "http://outside.example/", "OUT-UUID")}),
                                                         folder("Zelto Bookmarks", "Z-UUID", zelto)}}};
        ASSERT_TRUE(PropertyList::write(m_file, root));
    }
    Tree inside() override
    {
        Tree tree;
        collect(zelto().value("Children").toList(), QString(), &title, [](const QVariantMap& node) { return node.value("URLString").toString(); },
                QStringLiteral("Children"), tree);
        tree.sort();
        return tree;
    }
    QByteArray outside() override
    {
        QVariantMap top = root();
        QVariantList children;
        for (const QVariant& child : top.value("Children").toList()) {
            if (child.toMap().value("Title") != zeltoFolder)
                children.append(child);
        }
        top.insert("Children", children);
        return PropertyList::toXML(top).value_or(QByteArray());
    }
    void rename(const QString& from, const QString& to) override
    {
        change([&](QVariantMap& node) {
            if (title(node) == from) {
                QVariantMap uri = node.value("URIDictionary").toMap();
                uri.insert("title", to);
                node.insert("URIDictionary", uri);
            }
            return true;
        });
    }
    void remove(const QString& title) override
    {
        change([&](QVariantMap& node) { return SafariStore::title(node) != title; });
    }

private:
    static QString title(const QVariantMap& node)
    {
        return node.contains("URIDictionary") ? node.value("URIDictionary").toMap().value("title").toString() : node.value("Title").toString();
    }
    static QVariantMap leaf(const char* title, const char* url, const char* uuid)
    {
        return {{"URIDictionary", QVariantMap{{"title", title}}}, {"URLString", url}, {"WebBookmarkType", "WebBookmarkTypeLeaf"},
                {"WebBookmarkUUID", uuid}};
    }
    static QVariantMap folder(const char* title, const char* uuid, const QVariantList& children)
    {
        return {{"Title", title}, {"WebBookmarkType", "WebBookmarkTypeList"}, {"WebBookmarkUUID", uuid}, {"Children", children}};
    }
    QVariantMap root() const { return PropertyList::fromBytes(bytes()).value_or(QVariant()).toMap(); }
    QVariantMap zelto() const
    {
        for (const QVariant& child : root().value("Children").toList()) {
            if (child.toMap().value("Title") == zeltoFolder)
                return child.toMap();
        }
        return {};
    }
    void change(const std::function<bool(QVariantMap&)>& each)
    {
        QVariantMap top = root();
        QVariantList children = top.value("Children").toList();
        for (QVariant& child : children) {
            QVariantMap node = child.toMap();
            if (node.value("Title") == zeltoFolder) {
                node.insert("Children", edited(node.value("Children").toList(), QStringLiteral("Children"), each));
                child = node;
            }
        }
        top.insert("Children", children);
        ASSERT_TRUE(PropertyList::write(m_file, top));
    }
};

class ChromeStore : public BrowserStore
{
public:
    void seed(const QString& home) override
    {
        const QString profile = home + QStringLiteral("/.config/google-chrome/Default");
        ASSERT_TRUE(QDir().mkpath(profile));
        m_file = profile + QStringLiteral("/Bookmarks");
        QFile out(m_file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(R"({
 "checksum": "0123456789abcdef0123456789abcdef",
 "roots": {
  "bookmark_bar": {"children": [
    {"date_added": "13300000000000001", "guid": "g-5", "id": "5", "meta_info": {"k": "v"}, "name": "Outside", "type": "url", "url": "http://outside.example/"},
    {"children": [
      {"date_added": "13300000000000002", "guid": "g-7", "id": "7", "name": "A", "type": "url", "url": "http://a.example/"},
      {"date_added": "13300000000000002", "guid": "g-10", "id": "10", "name": "C", "type": "url", "url": "http://c.example/"},
      {"children": [
        {"date_added": "13300000000000003", "guid": "g-9", "id": "9", "name": "B", "type": "url", "url": "http://b.example/"},
        {"date_added": "13300000000000003", "guid": "g-11", "id": "11", "name": "D", "type": "url", "url": "http://d.example/"}
      ], "date_added": "13300000000000004", "guid": "g-8", "id": "8", "name": "Nested", "type": "folder"}
    ], "date_added": "13300000000000005", "guid": "g-6", "id": "6", "name": "Zelto Bookmarks", "type": "folder"}
  ], "date_added": "13300000000000000", "guid": "bar", "id": "1", "name": "Bookmarks bar", "type": "folder"},
  "other": {"children": [
    {"date_added": "13300000000000006", "guid": "g-20", "id": "20", "name": "Other", "type": "url", "url": "http://other.example/"}
  ], "date_added": "13300000000000000", "guid": "other", "id": "2", "name": "Other bookmarks", "type": "folder"},
  "synced": {"children": [], "date_added": "13300000000000000", "guid": "synced", "id": "3", "name": "Mobile bookmarks", "type": "folder"}
 },
 "version": 1
})");
        out.close();
        ASSERT_TRUE(bookmarks_test::installBrowser(QStringLiteral("google-chrome")));
    }
    Tree inside() override
    {
        Tree tree;
        collect(zelto().value("children").toList(), QString(), [](const QVariantMap& node) { return node.value("name").toString(); },
                [](const QVariantMap& node) { return node.value("url").toString(); }, QStringLiteral("children"), tree);
        tree.sort();
        return tree;
    }
    QByteArray outside() override
    {
        QJsonObject roots = document().value("roots").toObject();
        QJsonObject bar = roots.value("bookmark_bar").toObject();
        QJsonArray kept;
        for (const QJsonValue& child : bar.value("children").toArray()) {
            if (child.toObject().value("name") != zeltoFolder)
                kept.append(child);
        }
        bar.insert("children", kept);
        roots.insert("bookmark_bar", bar);
        return QJsonDocument(roots).toJson(QJsonDocument::Compact);
    }
    void rename(const QString& from, const QString& to) override
    {
        change([&](QVariantMap& node) {
            if (node.value("name") == from)
                node.insert("name", to);
            return true;
        });
    }
    void remove(const QString& title) override
    {
        change([&](QVariantMap& node) { return node.value("name") != title; });
    }

private:
    QJsonObject document() const { return QJsonDocument::fromJson(bytes()).object(); }
    QVariantMap zelto() const
    {
        for (const QJsonValue& child : document().value("roots").toObject().value("bookmark_bar").toObject().value("children").toArray()) {
            if (child.toObject().value("name") == zeltoFolder)
                return child.toObject().toVariantMap();
        }
        return {};
    }
    void change(const std::function<bool(QVariantMap&)>& each)
    {
        QJsonObject top = document();
        QJsonObject roots = top.value("roots").toObject();
        QJsonObject bar = roots.value("bookmark_bar").toObject();
        QJsonArray children = bar.value("children").toArray();
        for (qsizetype i = 0; i < children.size(); ++i) {
            QVariantMap node = children.at(i).toObject().toVariantMap();
            if (node.value("name") == zeltoFolder) {
                node.insert("children", edited(node.value("children").toList(), QStringLiteral("children"), each));
                children.replace(i, QJsonObject::fromVariantMap(node));
            }
        }
        bar.insert("children", children);
        roots.insert("bookmark_bar", bar);
        top.insert("roots", roots);
        QFile out(m_file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QJsonDocument(top).toJson());
    }
};

struct Browser
{
    const char* name;
    IPimora::Module module;
    std::function<std::unique_ptr<BrowserStore>()> make;
};

const Browser browsers[] = {
    {"Firefox", IPimora::FirefoxBookmarks, [] { return std::make_unique<FirefoxStore>(); }},
    {"Safari", IPimora::SafariBookmarks, [] { return std::make_unique<SafariStore>(); }},
    {"Chrome", IPimora::ChromeBookmarks, [] { return std::make_unique<ChromeStore>(); }},
};

// The emulated phone with the UI version of a phone whose bookmarks carry
// folders.
class FolderPhoneDevice : public DCTestDevice
{
public:
    explicit FolderPhoneDevice(const QString& address) : DCTestDevice(address) { setDeviceVeldraVersion(QStringLiteral("6.0")); }
};

class BookmarksOnEmulatedPhoneTest : public OBLHomeTest, public ::testing::WithParamInterface<Browser>
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        if (qEnvironmentVariableIsSet("BOOKMARKS_TEST_LOG"))
            PCLogControl::setTestLineSink([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); });
        ASSERT_TRUE(host.start()) << host.log();
        device = std::make_shared<FolderPhoneDevice>(QString::fromStdString(host.baseURL()));
        device->setUUID(QStringLiteral("emulated-phone"));
        store = GetParam().make();
        store->seed(homePath());
        manager = std::make_unique<PimoraManager>(testPlugIns, homePath() + QStringLiteral("/Pimora"));
        manager->initWithID(device, QString(), false);
        phone = phonio::BookmarkIO5::initWithDevice(device);
    }
    void TearDown() override
    {
        manager.reset();
        phone.reset();
        device.reset();
        EXPECT_EQ(host.stop(), 0) << host.log();
        OBLHomeTest::TearDown();
    }

    bool run(int rule)
    {
        const IPimora::Module module = GetParam().module;
        manager->setSyncRules(module, rule);
        if (!manager->startSync(module)) {
            ADD_FAILURE() << "the run did not start";
            return false;
        }
        EXPECT_TRUE(obltest::spinUntil(
            [&] { return manager->getSyncProcess(module) == 100 || manager->getSyncStatus(module) == IPimora::Failed; }, 120000));
        const bool done = manager->getSyncProcess(module) == 100;
        manager->stopSync(module);
        return done;
    }

    QList<std::shared_ptr<WSBrowserBookmarkZelto>> phoneEntries()
    {
        return std::any_cast<phonio::BookmarkIO5::BookmarkList>(phone->getList());
    }

    // The phone's entries below its "Zelto Bookmarks" folder, or below its
    // root when it keeps none.
    Tree phoneTree()
    {
        const auto entries = phoneEntries();
        QHash<qint64, std::shared_ptr<WSBrowserBookmarkZelto>> byId;
        for (const auto& entry : entries)
            byId.insert(entry->_ID(), entry);
        Tree tree;
        for (const auto& entry : entries) {
            // Row 1 is the phone's root folder, which holds the tree.
            if (entry->_ID() == phoneRoot)
                continue;
            QString path = entry->title();
            bool inside = false;
            int depth = 0;
            for (auto parent = byId.value(entry->parent()); parent && parent->folder() && parent->_ID() != phoneRoot && ++depth < 16;
                 parent = byId.value(parent->parent())) {
                if (parent->title() == zeltoFolder) {
                    inside = true;
                    break;
                }
                path = parent->title() + u'/' + path;
            }
            if (inside || !hasZeltoFolder(entries))
                tree.append(path + u'|' + (entry->folder() ? QString() : entry->url()));
        }
        tree.sort();
        return tree;
    }
    static bool hasZeltoFolder(const QList<std::shared_ptr<WSBrowserBookmarkZelto>>& entries)
    {
        for (const auto& entry : entries) {
            if (entry->folder() && entry->title() == zeltoFolder)
                return true;
        }
        return false;
    }
    std::shared_ptr<WSBrowserBookmarkZelto> phoneEntry(const QString& title)
    {
        for (const auto& entry : phoneEntries()) {
            if (entry->title() == title)
                return entry;
        }
        return nullptr;
    }
    // The phone's list in full, ids included.
    QStringList phoneSnapshot()
    {
        QStringList lines;
        for (const auto& entry : phoneEntries())
            lines << QStringLiteral("%1,%2,%3,%4").arg(entry->_ID()).arg(entry->parent()).arg(entry->title(), entry->url());
        return lines;
    }

    zuza_test::TervaneHostRunner host;
    std::shared_ptr<DCTestDevice> device;
    std::unique_ptr<BrowserStore> store;
    std::unique_ptr<PimoraManager> manager;
    std::unique_ptr<phonio::BookmarkIO5> phone;
};

TEST_P(BookmarksOnEmulatedPhoneTest, BothSidesStayInStepAndEverythingOutsideTheFolderIsLeftAlone)
{
    const QByteArray outside = store->outside();
    ASSERT_FALSE(outside.isEmpty());
    ASSERT_EQ(text(store->inside()), text(firstTree));

    ASSERT_TRUE(run(2));
    EXPECT_EQ(text(phoneTree()), text(firstTree));
    EXPECT_EQ(text(store->inside()), text(firstTree));
    ASSERT_FALSE(phoneSnapshot().isEmpty());
    EXPECT_EQ(phoneSnapshot().first(), QStringLiteral("1,0,Bookmarks,")) << "the phone's root folder stays as it was";

    // An edit and a deletion on each side.
    store->rename(QStringLiteral("A"), QStringLiteral("A on the PC"));
    store->remove(QStringLiteral("C"));
    const auto b = phoneEntry(QStringLiteral("B"));
    const auto d = phoneEntry(QStringLiteral("D"));
    ASSERT_TRUE(b && d);
    b->setTitle(QStringLiteral("B on the phone"));
    ASSERT_TRUE(phone->editRecord(b).has_value());
    ASSERT_TRUE(std::any_cast<bool>(phone->removeRecord(d->_ID())));

    ASSERT_TRUE(run(2));
    const Tree second = sorted({QStringLiteral("A on the PC|http://a.example/"),
                                QStringLiteral("Nested/B on the phone|http://b.example/"), QStringLiteral("Nested|")});
    EXPECT_EQ(text(store->inside()), text(second));
    EXPECT_EQ(text(phoneTree()), text(second));

    // No change: nothing written on either side.
    const QByteArray pcBytes = store->bytes();
    const QStringList phoneBefore = phoneSnapshot();
    ASSERT_TRUE(run(2));
    EXPECT_EQ(store->bytes(), pcBytes);
    EXPECT_EQ(phoneSnapshot(), phoneBefore);
    EXPECT_EQ(store->outside().toStdString(), outside.toStdString());
}

// A phone of an earlier UI version, as the emulated demo phone is: the
// manager's own road gives the plain bookmark IO, whose entries carry no
// folders. The run takes the flat road on both sides: the phone's bookmark
// lands in the browser's folder, the browser's bookmarks (those in its
// sub-folder too) land on the phone, and a second run changes nothing.
TEST_P(BookmarksOnEmulatedPhoneTest, APhoneOfAnEarlierUIVersionSyncsItsBookmarksFlatBothWays)
{
    auto plainDevice = std::make_shared<DCTestDevice>(QString::fromStdString(host.baseURL()));
    plainDevice->setUUID(QStringLiteral("emulated-plain-phone"));
    manager->initWithID(plainDevice, QString(), false);
    auto plain = phonio::QXBookmarkIO::initWithDevice(plainDevice);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isFolderSupported());
    auto made = std::make_shared<WSBrowserBookmark>();
    made->setTitle(QStringLiteral("Made on the phone"));
    made->setUrl(QStringLiteral("http://phone.example/"));
    made->setBitmap(1, made->bitmap(1) | 0x10 | 0x20);
    ASSERT_TRUE(plain->addRecord(made).has_value());
    const auto phoneUrls = [&] {
        QStringList urls;
        for (const auto& entry : std::any_cast<phonio::QXBookmarkIO::BookmarkList>(plain->getList()))
            urls << entry->url();
        urls.sort();
        return urls;
    };

    ASSERT_TRUE(run(2));
    const Tree inside = store->inside();
    EXPECT_TRUE(inside.contains(QStringLiteral("Made on the phone|http://phone.example/"))) << text(inside);
    EXPECT_EQ(phoneUrls(), (QStringList{QStringLiteral("http://a.example/"), QStringLiteral("http://b.example/"),
                                        QStringLiteral("http://c.example/"), QStringLiteral("http://d.example/"),
                                        QStringLiteral("http://phone.example/")}));
    // On the phone every bookmark is in the browser's root folder, row 1,
    // which its own bookmark list shows.
    QStringList outOfRoot;
    {
        sqlite3* db = nullptr;
        const std::string browser = host.phoneRoot() + "/data/databases/zuza.browser/browser.db";
        ASSERT_EQ(sqlite3_open_v2(browser.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK) << browser;
        sqlite3_stmt* rows = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT title, IFNULL(parent, 'none') FROM bookmarks WHERE _id <> 1", -1, &rows, nullptr),
                  SQLITE_OK);
        int count = 0;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            ++count;
            const QString parent = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 1)));
            if (parent != QLatin1String("1"))
                outOfRoot << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))) + u'@' + parent;
        }
        sqlite3_finalize(rows);
        sqlite3_close(db);
        EXPECT_EQ(count, 5);
    }
    EXPECT_TRUE(outOfRoot.isEmpty()) << outOfRoot.join(u' ').toStdString();

    const QByteArray pcBytes = store->bytes();
    ASSERT_TRUE(run(2));
    EXPECT_EQ(store->bytes(), pcBytes);
    EXPECT_EQ(phoneUrls().size(), 5);
}

INSTANTIATE_TEST_SUITE_P(Browsers, BookmarksOnEmulatedPhoneTest, ::testing::ValuesIn(browsers),
                         [](const ::testing::TestParamInfo<Browser>& info) { return std::string(info.param.name); });

} // namespace
