// What the user does in the music page's grids, apart from the page: the
// shared selection the tiles write, what may be dragged, what the grids
// carry away, which group drops a playlist grid takes, the detail page a
// group opens, and the file drops of both grids.
#include "DCCollectionView.h"
#include "OBLMainThread.h"
#include "OBLTemporaryHome.h"
#include "QVArtistsCVUILogic.h"
#include "QVGenreCVUILogic.h"
#include "OBLSingleton.h"
#include "QVMainViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicPasteboard.h"
#include "QVViewPathMgr.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QVMusicGroupContentPtr group(int type, const QString& uuid, qint64 songs = 1)
{
    auto made = std::make_shared<QVMusicGroupContent>();
    made->setGroupType(type);
    made->setUuid(uuid);
    if (type == QVMusicGroupContent::TypePlaylist)
        made->setMusicPlaylist(uuid + QStringLiteral(" name"));
    made->setMusicSongCount(songs);
    return made;
}

QVariantList items(const QVMusicGroupList& groups)
{
    QVariantList list;
    for (const auto& g : groups)
        list.append(QVariant::fromValue(g));
    return list;
}

bool spinUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

// A window that takes every path as it is.
class AcceptingMainViewController : public QVMainViewController
{
public:
    bool setViewPath() override { return true; }
};

class musicPageGridLogic : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        OBLSingleton<QVMainViewController>::replace(OBLViewController::make<AcceptingMainViewController>());
        selection()->clearSelection();
    }
    static std::shared_ptr<QVMediaSelectionCenter> selection()
    {
        return QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    }
    void show(const QVMusicGroupList& groups)
    {
        grid.reloadDataWithItems(items(groups), {}, true);
    }
    DCCollectionView grid;
};

} // namespace

TEST_F(musicPageGridLogic, selectedTilesAreTheSharedGroupSelectionInIndexOrder)
{
    const QVMusicGroupList shown{group(0, QStringLiteral("Ada")), group(0, QStringLiteral("Bob")),
                                 group(0, QStringLiteral("Cy"))};
    QVArtistsCVUILogic::updateMediaSelectionCenter({2, 0}, items(shown));
    EXPECT_TRUE(selection()->isMediaSelected());
    EXPECT_TRUE(selection()->isGroup());
    EXPECT_EQ(selection()->selectedMediaType(), 24);
    EXPECT_EQ(selection()->selectedMediaCount(), 2);
    EXPECT_EQ(selection()->getSelection(), (QVariantList{shown[0]->infoForMusicGroup(), shown[2]->infoForMusicGroup()}));
    EXPECT_EQ(selection()->getSelectionDictAllKeys(), (QStringList{QStringLiteral("Ada"), QStringLiteral("Cy")}));

    QVArtistsCVUILogic::removeMediaSelectionCenter(shown[0]);
    EXPECT_EQ(selection()->getSelection(), QVariantList{shown[2]->infoForMusicGroup()});
    EXPECT_EQ(selection()->selectedMediaCount(), 1);
    QVArtistsCVUILogic::removeMediaSelectionCenter(shown[1]);
    EXPECT_EQ(selection()->selectedMediaCount(), 1) << "a group not selected changes nothing";
    QVArtistsCVUILogic::removeMediaSelectionCenter(shown[2]);
    EXPECT_FALSE(selection()->isMediaSelected());
    EXPECT_TRUE(selection()->getSelection().isEmpty());

    QVArtistsCVUILogic::updateMediaSelectionCenter({}, items(shown));
    EXPECT_FALSE(selection()->isMediaSelected());
}

TEST_F(musicPageGridLogic, onlyDragsOfEmptyPlaylistsAreRefused)
{
    struct Case
    {
        const char* name;
        QVMusicGroupList shown;
        QList<int> dragged;
        bool artistGrid;
        bool allowed;
    };
    const Case cases[] = {
        {"empty artist", {group(0, QStringLiteral("A"), 0)}, {0}, true, true},
        {"empty genres", {group(4, QStringLiteral("G1"), 0), group(4, QStringLiteral("G2"), 0)}, {0, 1}, false, true},
        {"empty playlist", {group(3, QStringLiteral("P1"), 0)}, {0}, false, false},
        {"empty playlists", {group(3, QStringLiteral("P1"), 0), group(3, QStringLiteral("P2"), 0)}, {0, 1}, false, false},
        {"one with songs", {group(3, QStringLiteral("P1"), 0), group(3, QStringLiteral("P2"), 4)}, {0, 1}, false, true},
    };
    QVArtistsCVUILogic artists;
    QVGenreCVUILogic genres;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.shown);
        QVArtistsCVUILogic& logic = c.artistGrid ? artists : genres;
        EXPECT_EQ(logic.collectionViewCanDragItemsAtIndexes(&grid, c.dragged), c.allowed);
    }
}

TEST_F(musicPageGridLogic, draggedGroupsTravelInIndexOrderWithOnePlaylistsID)
{
    struct Case
    {
        const char* name;
        QVMusicGroupList shown;
        QList<int> dragged;
        bool genreGrid;
        QStringList carried;
        const char* playlistID;
    };
    const Case cases[] = {
        {"artists", {group(0, QStringLiteral("A")), group(0, QStringLiteral("B"))}, {1, 0}, false,
         {QStringLiteral("A"), QStringLiteral("B")}, ""},
        {"one playlist", {group(3, QStringLiteral("P1")), group(3, QStringLiteral("P2"))}, {1}, true,
         {QStringLiteral("P2")}, "P2"},
        {"two playlists", {group(3, QStringLiteral("P1")), group(3, QStringLiteral("P2"))}, {0, 1}, true,
         {QStringLiteral("P1"), QStringLiteral("P2")}, ""},
        {"one genre", {group(4, QStringLiteral("Jazz"))}, {0}, true, {QStringLiteral("Jazz")}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.shown);
        std::unique_ptr<QVArtistsCVUILogic> logic = c.genreGrid ? std::make_unique<QVGenreCVUILogic>()
                                                                : std::make_unique<QVArtistsCVUILogic>();
        QMimeData data;
        ASSERT_TRUE(logic->collectionViewWriteItemsAtIndexes(&grid, c.dragged, &data));
        QStringList carried;
        for (const auto& g : QVMusicPasteboard::groups(data))
            carried.append(g->uuid());
        EXPECT_EQ(carried, c.carried);
        EXPECT_EQ(QVMusicPasteboard::playlistID(data), QString::fromLatin1(c.playlistID));
    }
}

TEST_F(musicPageGridLogic, aPlaylistGridTakesGroupsOntoAnotherPlaylistOnly)
{
    const QVariantList playlists = items({group(3, QStringLiteral("P1")), group(3, QStringLiteral("P2"))});
    const QVariantList genres = items({group(4, QStringLiteral("Jazz")), group(4, QStringLiteral("Rock"))});
    struct Case
    {
        const char* name;
        const QVariantList* shown;
        int index;
        const char* dragged; // the playlist ID the drag carries
        bool accepted;
    };
    const Case cases[] = {
        {"artists onto a playlist", &playlists, 1, "", true},
        {"a playlist onto another", &playlists, 1, "P1", true},
        {"a playlist onto itself", &playlists, 0, "P1", false},
        {"onto no playlist", &playlists, 2, "", false},
        {"onto nothing", &playlists, -1, "", false},
        {"onto a genre", &genres, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QVGenreCVUILogic::acceptsGroupDrop(*c.shown, c.index, QString::fromLatin1(c.dragged)), c.accepted);
    }
}

TEST_F(musicPageGridLogic, aGroupOpensItsDetailPageThroughLevelOne)
{
    struct Case
    {
        int type;
        QStringList keys;
    };
    const Case cases[] = {
        {0, {QStringLiteral("1"), QStringLiteral("131072")}},
        {1, {QStringLiteral("1"), QStringLiteral("262144")}},
        {3, {QStringLiteral("1"), QStringLiteral("8")}},
        {4, {QStringLiteral("1"), QStringLiteral("524288")}},
        {2, {}},
    };
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(QVArtistsCVUILogic::detailKeysForGroup(c.type), c.keys);
        paths->initCurrentViewPath(QStringLiteral("QVVP_L0,2,nil"));
        QVArtistsCVUILogic::enterDetailVC(group(c.type, QStringLiteral("Ädam & Co")));
        bool drained = false;
        OBLMainThread::async([&drained] { drained = true; });
        ASSERT_TRUE(spinUntil([&] { return drained; }));
        if (c.keys.isEmpty()) {
            EXPECT_EQ(paths->currentViewPath(), QStringLiteral("QVVP_L0,2,nil"));
            continue;
        }
        ASSERT_TRUE(spinUntil([&] { return paths->level1Keys() == c.keys; }));
        EXPECT_EQ(paths->level1Values(), (QStringList{QStringLiteral("nil"), QStringLiteral("Ädam & Co")}));
    }
}

TEST_F(musicPageGridLogic, fileDropsAreTakenForFoldersAndMusicFilesOnly)
{
    const QDir home(homePath());
    ASSERT_TRUE(home.mkpath(QStringLiteral("Tunes")));
    for (const char* name : {"Tunes/a.mp3", "notes.txt"}) {
        QFile file(home.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    struct Case
    {
        const char* name;
        QStringList paths;
        bool accepted;
    };
    const Case cases[] = {
        {"folder", {home.filePath(QStringLiteral("Tunes"))}, true},
        {"mp3", {home.filePath(QStringLiteral("Tunes/a.mp3"))}, true},
        {"text", {home.filePath(QStringLiteral("notes.txt"))}, false},
        {"missing", {home.filePath(QStringLiteral("gone.mp3"))}, false},
        {"text then folder", {home.filePath(QStringLiteral("notes.txt")), home.filePath(QStringLiteral("Tunes"))}, true},
    };
    QVArtistsCVUILogic artists;
    QVGenreCVUILogic genres;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : c.paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, {});
        EXPECT_EQ(artists.collectionViewValidateDrop(&grid, &drop, 0), c.accepted);
        EXPECT_EQ(genres.collectionViewValidateDrop(&grid, &drop, 0), c.accepted);
    }
}
