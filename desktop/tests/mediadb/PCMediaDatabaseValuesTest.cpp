#include "OBLTemporaryHome.h"
#include "PCMediaDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace {

// A value with every character that pasted SQL trips over: an apostrophe,
// LIKE's two wildcards, a double quote and a newline.
const QString kHostile = QStringLiteral("Mum's 100%_mix \"best\"\nof");
// Its tail, so that a statement text holding the value shows.
const QString kMarker = QStringLiteral("Mum");

class StatementLog
{
public:
    explicit StatementLog(PCMediaDatabase& db) : m_db(db)
    {
        m_db.setStatementTrace([this](const QString& sql) {
            const std::scoped_lock lock(m_mutex);
            m_statements.append(sql);
        });
    }
    ~StatementLog() { m_db.setStatementTrace({}); }
    QStringList statements() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_statements;
    }
    qsizetype count(const QString& prefix) const
    {
        qsizetype n = 0;
        for (const QString& sql : statements())
            n += sql.startsWith(prefix) ? 1 : 0;
        return n;
    }
    void clear()
    {
        const std::scoped_lock lock(m_mutex);
        m_statements.clear();
    }

private:
    PCMediaDatabase& m_db;
    mutable std::mutex m_mutex;
    QStringList m_statements;
};

class desktopPCMediaDatabaseValues : public OBLHomeTest
{
protected:
    QString file(const QString& name) const { return homePath() + u'/' + name; }
};

struct ValueCase
{
    const char* what;
    // Stores v where the operation puts it and answers whether it is found again.
    std::function<bool(PCMediaDatabase& db, const QString& v)> storesAndFinds;
};


const ValueCase kValueCases[] = {
    {"playlist name",
     [](PCMediaDatabase& db, const QString& v) {
         const QString id = db.insertIntoPlaylist({}, v, PCMediaDatabase::defaultRootID, 0);
         return !id.isNull() && db.isPlaylistNameExisted(v) && db.queryMusicPlaylistWithPlaylistName(v, 0)
                && db.queryMusicPlaylistWithPlaylistID(id)->playlistName() == v
                && db.uniquePlaylistName(v) != v && db.uniquePlaylistName(v + u'x') == v + u'x'
                && db.updatePlaylistNameWithPlaylistName(v + u'2', v) && db.isPlaylistNameExisted(v + u'2')
                && !db.isPlaylistNameExisted(v) && db.updatePlaylistNameWithPlaylistID(v, id)
                && db.isPlaylistNameExisted(v);
     }},
    {"playlist and song IDs",
     [](PCMediaDatabase& db, const QString& v) {
         const QString song = v + QStringLiteral("-song");
         if (db.insertIntoPlaylist(v, QStringLiteral("n"), PCMediaDatabase::defaultRootID, 0) != v)
             return false;
         db.addMediaToPlaylist(song, v);
         db.addMediaToPlaylistUnq(song, v);
         const bool found = db.isMusicExisted(song, v) && db.fetchMusicPlaylistIDsWithPlaylistID(v).size() == 1
                            && db.fetchMusicPlaylistIDsWithMusicID(song).value(0).playlistID() == v
                            && db.updatePlaylistModifyDate(v, false);
         return found && db.removeMusicPlaylistIDsWithMusicID(song, v) && !db.isMusicExisted(song, v)
                && db.removeMusicPlaylistWithID(v) && !db.queryMusicPlaylistWithPlaylistID(v);
     }},
    {"album name, ID and path; member ID and name",
     [](PCMediaDatabase& db, const QString& v) {
         const QString path = QStringLiteral("/Users/a/") + v;
         if (!db.createPhotoAlbum(v, v, 0, path) || !db.insertPhotoAlbumIDs(v, v, v))
             return false;
         const auto album = db.fetchPhotoAlbumWithAlbumID(v);
         const bool found = album && album->albumName() == v && album->albumPath() == path
                            && db.queryAlbumIDWithPath(path.toUpper()) == v && db.isAlbumExistedByID(v)
                            && db.isPhotoExisted(v, v) && db.queryAlbumIDWithPhotoID(v) == v
                            && db.fetchPhotoAlbumIDsOrderByName(v).value(0).photoName() == v && db.updateAlbumDate(v);
         return found && db.removePhotoAlbumIDsWithPhotoIDs({v}) && db.queryPhotoCountWithAlbumID(v) == 0
                && db.removePhotoAlbum(v) && !db.isAlbumExistedByID(v);
     }},
    {"category name and path, sub-folder path",
     [](PCMediaDatabase& db, const QString& v) {
         const QString folder = QStringLiteral("/Users/a/") + v;
         const QString id = db.addMediaCategory(v, folder, 2, v, v, 0);
         if (id.isNull())
             return false;
         const bool found = db.queryCategoryIDWithFolderPath(folder + QStringLiteral("/x.jpg"), 2) == id
                            && db.fetchMediaCategorysWithCategoryPath(v, 2, folder).value(0).categoryName() == v
                            && db.queryCategoryPathWithSource(v, 2) == folder
                            && !db.isSubpathDirectory(QStringLiteral("/Users/a/Mum"), 2);
         const QString sub = folder + QStringLiteral("/'sub'");
         return found && db.setCategoryFolder(id, sub, 5) && db.getModifydate(id, sub) == 5
                && db.setCategoryFolder(id, sub, 6) && db.getModifydate(id, sub) == 6
                && db.deleteCategoryFolder(id, sub) && db.getModifydate(id, sub) == 0;
     }},
    {"album-cover song ID",
     [](PCMediaDatabase& db, const QString& v) {
         for (int i = 0; i < 4; ++i)
             db.addGracenoteQueryCount(v);
         QSet<QString> ids;
         db.getAllIDs(ids);
         if (!ids.contains(v) || db.getCountOfGetGracenote(v) != 4)
             return false;
         return db.insertThumbnail(v, 1) && db.isThumbnailExistedByID(v) && db.getCountOfGetGracenote(v) == 0
                && db.deleteThumbnails({v, QStringLiteral("other")}) && !db.isThumbnailExistedByID(v)
                && db.insertThumbnail(v, 2) && db.deleteThumbnail(v) && !db.isThumbnailExistedByID(v);
     }},
};

TEST_F(desktopPCMediaDatabaseValues, everyValueIsBoundNeverPastedIntoTheStatement)
{
    PCMediaDatabase db(file(QStringLiteral("values.db3")));
    StatementLog log(db);
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.storesAndFinds(db, kHostile));
    }
    const QStringList statements = log.statements();
    EXPECT_GT(statements.size(), 50);
    for (const QString& sql : statements)
        EXPECT_FALSE(sql.contains(kMarker)) << sql.toStdString();
}

TEST_F(desktopPCMediaDatabaseValues, idListsRunInStatementsOfAtMostAThousandIDs)
{
    const auto ids = [](int n) {
        QStringList list;
        for (int i = 0; i < n; ++i)
            list.append(QStringLiteral("ID-%1").arg(i));
        return list;
    };
    const struct
    {
        int ids;
        qsizetype statements;
    } cases[] = {{2500, 3}, {1000, 1}, {1001, 2}, {0, 0}};

    PCMediaDatabase db(file(QStringLiteral("chunks.db3")));
    StatementLog log(db);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids);
        const QList<QStringList> chunks = PCMediaDatabase::sqlArrayForIDs(ids(c.ids));
        EXPECT_EQ(chunks.size(), c.statements);
        if (!chunks.isEmpty()) {
            EXPECT_EQ(chunks.first().first(), QStringLiteral("ID-0"));
            EXPECT_EQ(chunks.last().last(), QStringLiteral("ID-%1").arg(c.ids - 1));
            EXPECT_EQ(chunks.last().size(), c.ids - (c.statements - 1) * 1000);
        }

        // Every ID a member (and a settled song); one more that is not listed stays.
        ASSERT_TRUE(db.beginTransaction());
        for (const QString& id : ids(c.ids) + QStringList{QStringLiteral("kept")}) {
            db.insertPhotoAlbumIDs(id, id, QStringLiteral("A"));
            db.insertThumbnail(id, 1);
        }
        ASSERT_TRUE(db.commit());
        log.clear();
        EXPECT_TRUE(db.removePhotoAlbumIDsWithPhotoIDs(ids(c.ids)));
        EXPECT_TRUE(db.deleteThumbnails(ids(c.ids)));
        EXPECT_EQ(log.count(QStringLiteral("DELETE FROM photoAlbumIDs WHERE photoID IN (")), c.statements);
        EXPECT_EQ(log.count(QStringLiteral("DELETE FROM musicAlbumThumbnail WHERE (id) in (")), c.statements);
        EXPECT_EQ(db.queryPhotoCountWithAlbumID(QStringLiteral("A")), 1);
        EXPECT_TRUE(db.isThumbnailExistedByID(QStringLiteral("kept")));
        db.removeAllPhotoAlbums();
        db.deleteThumbnail(QStringLiteral("kept"));
    }
    EXPECT_EQ(PCMediaDatabase::sqlPlaceholders(3), QStringLiteral("?,?,?"));
    EXPECT_EQ(PCMediaDatabase::sqlPlaceholders(0), QString());
}

} // namespace
