// Foxlet's whole run over a real places.sqlite built from a fresh Firefox
// profile's schema, against an in-memory phone with and without folders:
// both ways, edits, folder deletes, rows outside the folder untouched, and
// a profile in use left as it was.
#include "BookmarkPhone.h"
#include "OBLTemporaryHome.h"
#include "MemoryStoreIO.h"
#include "PCIO_Sub_FF.h"
#include "PHIO_Sub_FF.h"
#include "Plugin_Sub_FF.h"
#include "WSBrowserBookmark.h"
#include "WSBrowserBookmarkZelto.h"


#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using bookmarks_test::BookmarkPhone;
using bookmarks_test::PhoneEntry;

// A row of moz_bookmarks as the tests compare them.
struct Row
{
    qint64 id;
    qint64 type;
    qint64 parent;
    QString title;
    QString url;
    QString guid;
    bool operator==(const Row&) const = default;
};

class Places
{
public:
    explicit Places(const QString& path)
    {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &m_db), SQLITE_OK);
    }
    ~Places() { sqlite3_close(m_db); }
    Places(const Places&) = delete;
    Places& operator=(const Places&) = delete;

    sqlite3* db() const { return m_db; }
    void exec(const QByteArray& sql) { ASSERT_EQ(sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sql.constData(); }
    QString text(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        QString value;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return value;
    }
    QList<Row> rows()
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(m_db,
                           "SELECT b.id, b.type, b.parent, b.title, p.url, b.guid FROM moz_bookmarks b "
                           "LEFT JOIN moz_places p ON b.fk = p.id ORDER BY b.id",
                           -1, &stmt, nullptr);
        QList<Row> all;
        auto textAt = [&](int column) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            return value ? QString::fromUtf8(value) : QString();
        };
        while (sqlite3_step(stmt) == SQLITE_ROW)
            all.append({sqlite3_column_int64(stmt, 0), sqlite3_column_int64(stmt, 1), sqlite3_column_int64(stmt, 2), textAt(3),
                        textAt(4), textAt(5)});
        sqlite3_finalize(stmt);
        return all;
    }

private:
    sqlite3* m_db = nullptr;
};

class FoxletTest : public OBLHomeTest
{
public:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        const QString firefox = homePath() + QStringLiteral("/.mozilla/firefox");
        profile = firefox + QStringLiteral("/ab12.default-esr");
        ASSERT_TRUE(QDir().mkpath(profile));
        QFile ini(firefox + QStringLiteral("/profiles.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Profile1]\nName=other\nIsRelative=1\nPath=zz99.other\n\n"
                  "[Profile0]\nName=default-esr\nIsRelative=1\nPath=ab12.default-esr\nDefault=1\n\n"
                  "[General]\nStartWithLastProfile=1\nVersion=2\n");
        ini.close();
        database = profile + QStringLiteral("/places.sqlite");
        QFile schema(QStringLiteral(FOXLET_PLACES_SCHEMA));
        ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
        Places places(database);
        places.exec(schema.readAll());
        // Firefox's own roots, and a bookmark of the toolbar outside the
        // synchronised folder whose address the folder will share; its row
        // comes last, so a rewrite chosen by address would hit it.
        places.exec("INSERT INTO moz_bookmarks(id, type, parent, position, title, guid) VALUES"
                    "(1, 2, 0, 0, '', 'root________'), (2, 2, 1, 0, 'menu', 'menu________'),"
                    "(3, 2, 1, 1, 'toolbar', 'toolbar_____'), (4, 2, 1, 2, 'tags', 'tags________'),"
                    "(5, 2, 1, 3, 'unfiled', 'unfiled_____'), (6, 2, 1, 4, 'mobile', 'mobile______');"
                    "INSERT INTO moz_places(id, url, guid) VALUES (1, 'http://a.example/', 'placeA______');"
                    "INSERT INTO moz_bookmarks(id, type, fk, parent, position, title, guid) VALUES"
                    "(1000, 1, 1, 3, 0, 'Outside A', 'outsideA____');");

        ASSERT_TRUE(bookmarks_test::installBrowser(QStringLiteral("firefox-esr")));
        pub.fileDB.setDBFolder(QDir(homePath()).filePath(QStringLiteral("state")));
        plugin = std::make_unique<Plugin_Sub_FF>();
        plugin->initPlugin(&phone, &pub);
    }
    void TearDown() override
    {
        plugin.reset();
        OBLHomeTest::TearDown();
    }

    qint64 sync(qint64 rule = 2)
    {
        plugin->setSyncRules(rule);
        plugin->startSync();
        EXPECT_TRUE(plugin->waitUntilIdle(std::chrono::seconds(300)));
        return plugin->getSyncStatus();
    }
    qint64 zeltoFolder() { return Places(database).text("SELECT id FROM moz_bookmarks WHERE type = 2 AND title = 'Zelto Bookmarks'").toLongLong(); }
    // Rows of the synchronised folder's subtree, and every other row.
    QList<Row> inside()
    {
        QList<Row> rows;
        const qint64 folder = zeltoFolder();
        QSet<qint64> ids{folder};
        for (const Row& row : Places(database).rows()) {
            if (ids.contains(row.parent)) {
                ids.insert(row.id);
                rows.append(row);
            }
        }
        return rows;
    }
    QList<Row> outside()
    {
        const QList<Row> in = inside();
        QList<Row> rows;
        for (const Row& row : Places(database).rows()) {
            if (!in.contains(row) && row.title != QLatin1String("Zelto Bookmarks"))
                rows.append(row);
        }
        return rows;
    }
    const Row* insideRow(const QString& title)
    {
        m_inside = inside();
        for (const Row& row : m_inside) {
            if (row.title == title)
                return &row;
        }
        return nullptr;
    }
    void expectSound()
    {
        Places places(database);
        EXPECT_EQ(places.text("PRAGMA integrity_check"), QStringLiteral("ok"));
        EXPECT_EQ(places.text("SELECT count(*) FROM moz_bookmarks b WHERE b.id > 1 AND NOT EXISTS "
                              "(SELECT 1 FROM moz_bookmarks p WHERE p.id = b.parent)"),
                  QStringLiteral("0"))
            << "every row has its parent";
    }
    QByteArray digest() const
    {
        QFile file(database);
        return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) : QByteArray();
    }

    QString profile;
    QString database;
    BookmarkPhone phone;
    TestPub pub;
    std::unique_ptr<Plugin_Sub_FF> plugin;
    QList<Row> m_inside;
};

} // namespace

TEST_F(FoxletTest, folderPhoneSyncsBothWaysAndLeavesTheRestOfFirefoxAlone)
{
    const QString quoted = QStringLiteral("Say \"hi\"'); DROP TABLE moz_places; --");
    phone.entries = {{10, QStringLiteral("Phone folder"), {}, 1},
                     {11, quoted, QStringLiteral("http://c.example/"), 10},
                     {12, QStringLiteral("A on the phone"), QStringLiteral("http://A.example/"), 1}};
    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning) << "first run";
    const QList<Row> before = outside();

    // The phone's entries reached Firefox, folder first, the quotes kept.
    const Row* folderRow = insideRow(QStringLiteral("Phone folder"));
    ASSERT_TRUE(folderRow);
    EXPECT_EQ(folderRow->type, 2);
    const qint64 folderId = folderRow->id;
    const Row* quotedRow = insideRow(quoted);
    ASSERT_TRUE(quotedRow);
    EXPECT_EQ(quotedRow->parent, folderId);
    EXPECT_EQ(quotedRow->url, QStringLiteral("http://c.example/"));
    expectSound();

    // Firefox's side: a folder with a bookmark added in Firefox reaches the phone.
    {
        Places places(database);
        const QByteArray folder = QByteArray::number(zeltoFolder());
        places.exec("INSERT INTO moz_places(id, url) VALUES (50, 'http://b.example/');"
                    "INSERT INTO moz_bookmarks(id, type, parent, position, title) VALUES (60, 2, " + folder + ", 2, 'Firefox folder');"
                    "INSERT INTO moz_bookmarks(id, type, fk, parent, position, title) VALUES (61, 1, 50, 60, 0, 'B');");
    }
    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
    const PhoneEntry* phoneFolder = phone.find(QStringLiteral("Firefox folder"));
    ASSERT_TRUE(phoneFolder);
    const PhoneEntry* phoneB = phone.find(QStringLiteral("http://b.example/"));
    ASSERT_TRUE(phoneB);
    EXPECT_EQ(phoneB->parent, phoneFolder->id);

    // A title edited on the phone rewrites that bookmark's own row only: the
    // toolbar's row with the same address stays.
    const qint64 aRow = insideRow(QStringLiteral("A on the phone"))->id;
    for (PhoneEntry& entry : phone.entries) {
        if (entry.id == 12)
            entry.title = QStringLiteral("A renamed");
    }
    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
    const Row* renamed = insideRow(QStringLiteral("A renamed"));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->id, aRow);

    // The phone deletes Firefox's folder and its bookmark: the whole subtree goes.
    phone.entries.removeIf([&](const PhoneEntry& entry) { return entry.id == phoneFolder->id || entry.parent == phoneFolder->id; });
    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
    EXPECT_FALSE(insideRow(QStringLiteral("Firefox folder")));
    EXPECT_EQ(Places(database).text("SELECT count(*) FROM moz_bookmarks WHERE id IN (60, 61)"), QStringLiteral("0"));

    EXPECT_EQ(outside(), before) << "rows outside the folder are untouched";
    expectSound();
    EXPECT_EQ(Places(database).text("SELECT title FROM moz_bookmarks WHERE id = 1000"), QStringLiteral("Outside A"));
}

TEST_F(FoxletTest, aPhoneFolderNamedLikeTheSynchronisedOneStaysInsideItRunAfterRun)
{
    phone.entries = {{10, QStringLiteral("Zelto Bookmarks"), {}, 1},
                     {11, QStringLiteral("Inner"), QStringLiteral("http://inner.example/"), 10},
                     {12, QStringLiteral("Top"), QStringLiteral("http://top.example/"), 1}};
    const QList<PhoneEntry> onThePhone = phone.entries;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
        const QList<Row> rows = Places(database).rows();
        QList<Row> folders;
        for (const Row& row : rows) {
            if (row.type == 2 && row.title == QLatin1String("Zelto Bookmarks"))
                folders.append(row);
        }
        ASSERT_EQ(folders.size(), 2);
        const Row& outer = folders.at(0);
        const Row& inner = folders.at(1);
        EXPECT_EQ(outer.parent, 2) << "the synchronised folder stays in the menu";
        EXPECT_EQ(inner.parent, outer.id) << "the phone's folder lies inside it";
        QStringList placed;
        for (const Row& row : rows) {
            if (row.parent == outer.id || row.parent == inner.id)
                placed << QStringLiteral("%1 in %2").arg(row.title, row.parent == outer.id ? QStringLiteral("outer") : QStringLiteral("inner"));
        }
        placed.sort();
        EXPECT_EQ(placed, QStringList({"Inner in inner", "Top in outer", "Zelto Bookmarks in outer"}));
        EXPECT_EQ(phone.entries.size(), onThePhone.size()) << "nothing added to the phone or taken from it";
        for (const PhoneEntry& entry : onThePhone)
            EXPECT_TRUE(phone.find(entry.title)) << qPrintable(entry.title);
        expectSound();
    }
}

TEST_F(FoxletTest, aPhoneBookmarkCarryingTheRootsNumberIsNeverTakenForTheRoot)
{
    // A phone that keeps no root folder of its own gave its first bookmark
    // the number the root goes by.
    phone.listsRoot = false;
    phone.entries = {{1, QStringLiteral("One"), QStringLiteral("http://one.example/"), 1},
                     {2, QStringLiteral("Two"), QStringLiteral("http://two.example/"), 1}};
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
        EXPECT_TRUE(phone.find(QStringLiteral("One"))) << "kept on the phone";
        EXPECT_TRUE(insideRow(QStringLiteral("Two")));
        EXPECT_EQ(phone.entries.size(), 2);
    }
}

TEST_F(FoxletTest, flatPhoneGetsBookmarksOnlyAndFillsTheFolderItself)
{
    phone.folders = false;
    phone.entries = {{20, QStringLiteral("Flat"), QStringLiteral("http://flat.example/"), 0}};
    {
        // The folder exists from an earlier run with a sub-folder in it.
        Places places(database);
        places.exec("INSERT INTO moz_bookmarks(id, type, parent, position, title) VALUES (40, 2, 2, 1, 'Zelto Bookmarks'),"
                    "(41, 2, 40, 0, 'Sub');"
                    "INSERT INTO moz_places(id, url) VALUES (42, 'http://deep.example/');"
                    "INSERT INTO moz_bookmarks(id, type, fk, parent, position, title) VALUES (43, 1, 42, 41, 0, 'Deep');");
    }
    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
    const Row* flat = insideRow(QStringLiteral("Flat"));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->parent, 40) << "straight into the folder";
    EXPECT_FALSE(phone.find(QStringLiteral("Sub"))) << "no folders on a flat phone";
    ASSERT_TRUE(phone.find(QStringLiteral("http://deep.example/")));
    expectSound();
}

// A phone whose service takes no new bookmark: on either road the run ends
// failed (it must not pass for synchronised), and keeps no state, so the
// next run tries again.
TEST_F(FoxletTest, aBookmarkThePhoneRefusesFailsTheRunAndKeepsNoState)
{
    {
        Places places(database);
        places.exec("INSERT INTO moz_bookmarks(id, type, parent, position, title) VALUES (40, 2, 2, 1, 'Zelto Bookmarks');"
                    "INSERT INTO moz_places(id, url) VALUES (42, 'http://made.example/');"
                    "INSERT INTO moz_bookmarks(id, type, fk, parent, position, title) VALUES (43, 1, 42, 40, 0, 'Made on the PC');");
    }
    phone.refusesAdds = true;
    for (const bool folders : {true, false}) {
        SCOPED_TRACE(folders ? "folders" : "flat");
        phone.folders = folders;
        EXPECT_EQ(sync(), IQXSyncPlugin::statusFailed);
        EXPECT_TRUE(phone.entries.isEmpty());
        EXPECT_TRUE(insideRow(QStringLiteral("Made on the PC")));
        EXPECT_TRUE(QDir(homePath() + QStringLiteral("/state")).entryList({QStringLiteral("*_V3.xml")}).isEmpty());
    }
    phone.refusesAdds = false;
    EXPECT_EQ(sync(), IQXSyncPlugin::statusRunning);
    EXPECT_TRUE(phone.find(QStringLiteral("http://made.example/")));
}

TEST_F(FoxletTest, aFolderThatIsItsOwnParentIsReadOnceAndTheRunEnds)
{
    // A damaged profile holding only its root: the new synchronised folder
    // is made below the menu's number, takes that number itself and so is
    // its own parent.
    Places(database).exec("DELETE FROM moz_bookmarks WHERE id > 1");
    phone.entries = {{20, QStringLiteral("Kept"), QStringLiteral("http://kept.example/"), 1}};
    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
    const qint64 folder = zeltoFolder();
    ASSERT_GT(folder, 0);
    EXPECT_EQ(Places(database).text("SELECT parent FROM moz_bookmarks WHERE title = 'Zelto Bookmarks'").toLongLong(),
              folder);
    EXPECT_EQ(Places(database).text("SELECT parent FROM moz_bookmarks WHERE title = 'Kept'").toLongLong(), folder);
    ASSERT_EQ(sync(), IQXSyncPlugin::statusRunning);
    EXPECT_EQ(Places(database).text("SELECT count(*) FROM moz_bookmarks WHERE title = 'Kept'"), QStringLiteral("1"));
}

TEST_F(FoxletTest, profileInUseFailsTheRunAndWritesNothing)
{
    phone.entries = {{30, QStringLiteral("New"), QStringLiteral("http://new.example/"), 1}};
    struct Case
    {
        const char* name;
        std::function<void(FoxletTest&)> hold;
    };
    const Case cases[] = {
        {"its lock names a live process",
         [](FoxletTest& t) {
             ASSERT_TRUE(QFile::link(QStringLiteral("127.0.0.1:+%1").arg(::getpid()), t.profile + QStringLiteral("/lock")));
         }},
        {"the database is locked", [](FoxletTest&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hold(*this);
        const bool lockDatabase = std::string(c.name) == "the database is locked";
        std::optional<Places> holder;
        if (lockDatabase) {
            holder.emplace(database);
            holder->exec("BEGIN EXCLUSIVE");
        }
        const QByteArray was = lockDatabase ? QByteArray() : digest();
        EXPECT_EQ(sync(), IQXSyncPlugin::statusFailed);
        if (lockDatabase)
            holder->exec("ROLLBACK");
        else
            EXPECT_EQ(digest(), was);
        holder.reset();
        EXPECT_FALSE(insideRow(QStringLiteral("New")));
        EXPECT_EQ(phone.entries.size(), 1);
        QFile::remove(profile + QStringLiteral("/lock"));
    }
    // With the profile free again the run goes through.
    EXPECT_EQ(sync(), IQXSyncPlugin::statusRunning);
    EXPECT_TRUE(insideRow(QStringLiteral("New")));
}

TEST(FoxletProfile, installSectionThenDefaultThenFirstThenTheSetting)
{
    OBLTemporaryHome home;
    const QString firefox = home.path() + QStringLiteral("/.mozilla/firefox");
    ASSERT_TRUE(QDir().mkpath(firefox));
    struct Case
    {
        const char* ini;
        QString expected;
    };
    const Case cases[] = {
        {"[Install4F96D1932A9F858E]\nDefault=inst.default-esr\n[Profile0]\nPath=def.default\nDefault=1\n", firefox + "/inst.default-esr"},
        {"[Profile1]\nPath=first\n[Profile0]\nPath=def.default\nDefault=1\n", firefox + "/def.default"},
        {"[Profile0]\nPath=/abs/elsewhere\nIsRelative=0\n", QStringLiteral("/abs/elsewhere")},
        {"", QString()},
    };
    for (const Case& c : cases) {
        QFile ini(firefox + QStringLiteral("/profiles.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.ini);
        ini.close();
        EXPECT_EQ(PCIO_Sub_FF::profileFolder(), c.expected) << c.ini;
    }
    QSettings().setValue(QLatin1String(PCIO_Sub_FF::profileSettingKey), QStringLiteral("/chosen/profile"));
    EXPECT_EQ(PCIO_Sub_FF::profileFolder(), QStringLiteral("/chosen/profile"));
    QSettings().remove(QLatin1String(PCIO_Sub_FF::profileSettingKey));
}

// The folder look-up of an add walks only the branches along the folder's
// place; it must answer what the whole-tree walk answers, duplicates and
// look-alikes included.
TEST(FoxletFolderLookup, answersWhatTheWholeTreeWalkAnswers)
{
    struct Entry
    {
        const char* path; // folders joined by '/', the last one the entry
        bool folder;
        qint64 sameItemIndex;
    };
    // Each entry hangs below the last folder of its path's names (index 1).
    auto build = [](const QList<Entry>& entries) {
        BookmarkTreeNodePtr root = BookmarkTreeNode::initWithBookMark();
        qint64 id = 100;
        for (const Entry& entry : entries) {
            const QStringList names = QString::fromUtf8(entry.path).split(QLatin1Char('/'));
            BookmarkTreeNodePtr at = root;
            for (qsizetype i = 0; i + 1 < names.size(); ++i) {
                BookmarkTreeNodePtr next;
                for (const BookmarkTreeNodePtr& child : at->children()) {
                    if (child->isFolder && child->title() == names.at(i) && child->sameItemIndex == 1)
                        next = child;
                }
                at = next;
            }
            auto bookmark = std::make_shared<WSBrowserBookmarkZelto>();
            bookmark->setTitle(names.last());
            bookmark->setFolder(entry.folder);
            if (!entry.folder)
                bookmark->setUrl(QStringLiteral("http://example.org/") + names.last());
            bookmark->set_ID(id++);
            bookmark->setParent(at->nId);
            at->addSubNode(bookmark, entry.sameItemIndex);
        }
        return root;
    };
    // Two folders "A" of one index (the second holds what the first lacks),
    // a second "X" told apart by its index, a bookmark titled like a folder,
    // a flat entry and the same names one level deeper.
    const BookmarkTreeNodePtr phone = build({{"A", true, 1},
                                            {"A/X", false, 1},
                                            {"A/X", true, 2},
                                            {"A/X", true, 1},
                                            {"A", true, 1},
                                            {"A/Y", true, 1},
                                            {"A/X", true, 1},
                                            {"B", true, 1},
                                            {"B/A", true, 1},
                                            {"B/A/X", true, 1},
                                            {"B/A/X/Y", true, 1},
                                            {"C", true, 3}});
    phone->children().first()->addSubNode(std::make_shared<WSBrowserBookmark>());
    const BookmarkTreeNodePtr mac = build({{"A", true, 1},
                                          {"A/X", true, 1},
                                          {"A/X", true, 2},
                                          {"A/Y", true, 1},
                                          {"A/Z", true, 1},
                                          {"A/url", false, 1},
                                          {"B", true, 1},
                                          {"B/A", true, 1},
                                          {"B/A/X", true, 1},
                                          {"B/A/X/Y", true, 1},
                                          {"B/X", true, 1},
                                          {"C", true, 1},
                                          {"C", true, 3},
                                          {"X", true, 1}});
    int found = 0;
    for (const BookmarkTreeNodePtr& probe : mac->descendants()) {
        SCOPED_TRACE(probe->title().toStdString() + " at depth " + std::to_string(probe->indexPathLength()));
        const BookmarkTreeNodePtr expected = BookmarkTreeNode::findNodeSame(phone, probe);
        EXPECT_EQ(BookmarkTreeNode::findFolderSame(phone, probe), expected);
        found += expected ? 1 : 0;
    }
    // Matches below both folders "A", three deep and by index.
    EXPECT_EQ(found, 9);
    const BookmarkTreeNodePtr secondA = phone->children().at(1);
    const BookmarkTreeNodePtr probeY = mac->children().first()->children().at(2);
    ASSERT_EQ(probeY->title(), QStringLiteral("Y"));
    EXPECT_EQ(BookmarkTreeNode::findFolderSame(phone, probeY), secondA->children().first());
}
