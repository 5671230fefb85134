// The detail page's rows: their order, heights and title, the partial
// publications of a long artist, search, the playing song's scroll, and the
// playlist notifications.
#include "MusicDetailTestSupport.h"

#include "OBLNotification.h"
#include "QVMusicPasteboard.h"
#include "QVMusicTexts.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

using namespace detailtest;

namespace {

QStringList rowUUIDs(const QVMusicDetailCVDataSource& source)
{
    QStringList out;
    for (const auto& row : source.albumContents())
        out.append(row->uuid());
    return out;
}

// Counts a data source's partial reports.
class ReportCounter : public QVCollectionViewDataSourceObserver
{
public:
    void queryResultUpdated(QVCollectionViewDataSource*) override { ++updates; }
    void queryEnded(QVCollectionViewDataSource*) override { ended = true; }
    std::atomic<int> updates{0};
    std::atomic<bool> ended{false};
};

// Runs the rows' query of a group to its end, counting its reports.
bool queryRows(QVMusicDetailCVDataSource& source, ReportCounter& counter, int groupType, const QString& uuid)
{
    auto group = std::make_shared<QVMusicGroupContent>();
    group->setGroupType(groupType);
    group->setUuid(uuid);
    source.setMusicContent(group);
    source.setObserver(&counter);
    source.query();
    const bool ended = spinUntil([&] { return counter.ended.load(); });
    source.setObserver(nullptr);
    return ended;
}

} // namespace

TEST_F(MusicDetailTest, artistRowsFollowAlbumNamesWithoutCaseAndEachTableListsItsAlbum)
{
    addAlbum(QStringLiteral("beta"), 4);
    addAlbum(QStringLiteral("Alpha"), 5);
    addAlbum(QStringLiteral("gamma"), 3);
    addAlbum(QStringLiteral("other"), 2, QStringLiteral("Someone else"));
    open(QVMusicGroupContent::TypeArtist, QStringLiteral("Artist"));

    EXPECT_EQ(rowUUIDs(*page->musicDetailCVDataSource()),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    ASSERT_NE(cell(QStringLiteral("Alpha")), nullptr);
    EXPECT_EQ(cell(QStringLiteral("Alpha"))->songsArr().size(), 5);
    EXPECT_EQ(cell(QStringLiteral("gamma"))->songsArr().size(), 3);
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Artist"));
    EXPECT_EQ(cell(QStringLiteral("beta"))->detailField(1)->text(), QStringLiteral("beta"));
}

TEST_F(MusicDetailTest, rowHeightsFollowSongCountsAndAPlaylistFillsTheWaterfall)
{
    struct Case
    {
        int type;
        qint64 songs;
        double height;
    };
    const double waterfall = 480;
    for (const Case& c : {Case{1, 6, QVMusicDetailCellViewController::cellHeight}, Case{1, 7, 220}, Case{0, 20, 610},
                          Case{3, 2, waterfall}, Case{3, 40, waterfall}}) {
        QVMusicGroupContent group;
        group.setGroupType(c.type);
        group.setMusicSongCount(c.songs);
        EXPECT_EQ(QVMusicDetailCVDataSource::rowHeight(group, QVMusicDetailCellViewController::cellHeight, waterfall),
                  c.height)
            << c.type << " " << c.songs;
    }
}

TEST_F(MusicDetailTest, rowPositionsAreTheTrackTableRowsAndThePlayingSongScrollsIntoView)
{
    const QStringList songs = addAlbum(QStringLiteral("Long"), 20);
    addAlbum(QStringLiteral("Before"), 6);
    open(QVMusicGroupContent::TypeArtist, QStringLiteral("Artist"));
    QVMusicDetailCellViewController* long20 = cell(QStringLiteral("Long"));
    ASSERT_NE(long20, nullptr);
    QVTableView* table = long20->tableView();
    for (const int row : {0, 1, 19}) {
        const QRect rect = table->visualRect(table->model()->index(row, 2));
        const QPoint top = table->viewport()->mapTo(long20->view(), rect.topLeft());
        EXPECT_EQ(top.y(), int(QVMusicDetailViewController::positionFromRow(row))) << row;
        EXPECT_EQ(rect.height(), 30);
    }

    // The 20th song plays: it comes wholly into the waterfall's view.
    page->view()->resize(900, 400);
    ASSERT_TRUE(settled());
    auto playing = std::make_shared<PCMusicContent>();
    playing->setMusicUUID(songs.last());
    page->playingMusicChanged(playing);
    ASSERT_TRUE(spinUntil([&] { return cell(QStringLiteral("Long")) != nullptr; }));
    long20 = cell(QStringLiteral("Long"));
    DCWaterfallView* waterfall = page->waterfallController()->waterfallView();
    const QRect rect = long20->tableView()->visualRect(long20->tableView()->model()->index(19, 2));
    const QRect inWaterfall(long20->tableView()->viewport()->mapTo(waterfall->viewport(), rect.topLeft()), rect.size());
    EXPECT_TRUE(waterfall->viewport()->rect().contains(inWaterfall)) << inWaterfall.y() << " of "
                                                                     << waterfall->viewport()->height();
}

TEST_F(MusicDetailTest, aLongArtistPublishesAtDoublingSteps)
{
    struct Case
    {
        int albums;
        int updates;
    };
    for (const Case& c : {Case{5, 2}, Case{2, 0}}) {
        const QString artist = QStringLiteral("Publisher%1").arg(c.albums);
        for (int i = 0; i < c.albums; ++i)
            addAlbum(QStringLiteral("%1-album%2").arg(artist).arg(i), 1, artist);
        QVMusicDetailCVDataSource source;
        ReportCounter counter;
        ASSERT_TRUE(queryRows(source, counter, QVMusicGroupContent::TypeArtist, artist));
        EXPECT_EQ(counter.updates.load(), c.updates) << c.albums;
        EXPECT_EQ(source.albumContents().size(), c.albums);
    }
}

TEST_F(MusicDetailTest, aGenreRowTakesItsFirstSongsFactsItsFirstCoverAndCountsItsLiveSongs)
{
    using MusicModelsSupport::Song;
    const QString genre = QStringLiteral("Facts genre");
    // Written in this order: the row keys follow it.
    for (const Song& song : {Song(QStringLiteral("f1")).onAlbum(QStringLiteral("Facts")).by(QStringLiteral("First")),
                             Song(QStringLiteral("f2")).onAlbum(QStringLiteral("Facts")).by(QStringLiteral("Second"))
                                 .withThumbnail(true),
                             Song(QStringLiteral("f3")).onAlbum(QStringLiteral("Facts")).withThumbnail(true),
                             Song(QStringLiteral("f4")).onAlbum(QStringLiteral("Facts")).deleted(true),
                             Song(QStringLiteral("u1")).onAlbum(QStringLiteral("FACTS")).by(QStringLiteral("Upper")),
                             Song(QStringLiteral("n1")).by(QStringLiteral("Nameless")),
                             Song(QStringLiteral("n2")).onAlbum(QStringLiteral("")).withThumbnail(true),
                             Song(QStringLiteral("d1")).onAlbum(QStringLiteral("Deleted")).deleted(true),
                             Song(QStringLiteral("o1")).onAlbum(QStringLiteral("Facts")).inGenre(QStringLiteral("Other"))
                                 .withThumbnail(true)}) {
        Song inGenre = song;
        if (inGenre.genre.isNull())
            inGenre.inGenre(genre);
        MusicModelsSupport::addSong(inGenre);
    }
    MusicModelsSupport::save();
    QVMusicDetailCVDataSource source;
    ReportCounter counter;
    ASSERT_TRUE(queryRows(source, counter, QVMusicGroupContent::TypeGenre, genre));

    struct Row
    {
        QString album;
        qint64 songs;
        QString artist;
        QStringList posters;
    };
    // A song without an album and one with an empty album share a row; an
    // album name in other case is a row of its own.
    const QList<Row> expected{{QString(), 2, QStringLiteral("Nameless"), {QStringLiteral("n2")}},
                              {QStringLiteral("FACTS"), 1, QStringLiteral("Upper"), {}},
                              {QStringLiteral("Facts"), 3, QStringLiteral("First"), {QStringLiteral("f2")}}};
    const QVMusicGroupList rows = source.albumContents();
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->uuid(), expected[i].album) << i;
        EXPECT_EQ(rows[i]->musicAlbum(), expected[i].album) << i;
        EXPECT_EQ(rows[i]->musicSongCount(), expected[i].songs) << i;
        EXPECT_EQ(rows[i]->musicArtist(), expected[i].artist) << i;
        EXPECT_EQ(rows[i]->musicGenre(), genre) << i;
        EXPECT_EQ(*rows[i]->posterMediaFileUUIDS(), expected[i].posters) << i;
    }
}

TEST_F(MusicDetailTest, aSearchKeepsTheMatchingAlbumsWithAllTheirSongsAndAnEmptyOneShowsTheLabel)
{
    addAlbum(QStringLiteral("Plain"), 3);
    MusicModelsSupport::addSong(MusicModelsSupport::Song(QStringLiteral("x1")).named(QStringLiteral("Endless LOVE"))
                                    .onAlbum(QStringLiteral("Loved")).by(QStringLiteral("Artist")));
    MusicModelsSupport::addSong(MusicModelsSupport::Song(QStringLiteral("x2")).named(QStringLiteral("Other"))
                                    .onAlbum(QStringLiteral("Loved")).by(QStringLiteral("Artist")));
    MusicModelsSupport::save();
    open(QVMusicGroupContent::TypeArtist, QStringLiteral("Artist"));

    EXPECT_TRUE(page->search(QStringLiteral("love")));
    ASSERT_TRUE(settled());
    const auto rows = page->musicDetailCVDataSource()->albumContents();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->uuid(), QStringLiteral("Loved"));
    EXPECT_EQ(rows.first()->musicSongCount(), 2);
    // The track table lists the matching songs only.
    ASSERT_TRUE(spinUntil([&] { return cell(QStringLiteral("Loved")) && cell(QStringLiteral("Loved"))->songsArr().size() == 1; }));

    EXPECT_TRUE(page->search(QStringLiteral("nothing like it")));
    ASSERT_TRUE(spinUntil([&] { return page->noItemLabel()->isVisible(); }));
    EXPECT_FALSE(page->waterfallController()->view()->isVisible());

    EXPECT_TRUE(page->cancelSearch());
    ASSERT_TRUE(spinUntil([&] { return page->waterfallController()->view()->isVisible(); }));
    EXPECT_FALSE(page->noItemLabel()->isVisible());
}

TEST_F(MusicDetailTest, thePlaylistTitleCountsTheMembersStillInTheLibrary)
{
    struct Case
    {
        QList<double> durations;
        bool withMissingMember;
        qint64 songs;
        qint64 minutes;
    };
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    int playlist = 0;
    for (const Case& c : {Case{{59000}, true, 1, 0}, Case{{60000, 60000}, false, 2, 2}}) {
        QStringList ids;
        for (const double duration : c.durations) {
            const QString id = QStringLiteral("t%1-%2").arg(playlist).arg(ids.size());
            MusicModelsSupport::addSong(MusicModelsSupport::Song(id).lasting(duration));
            ids.append(id);
        }
        MusicModelsSupport::save();
        if (c.withMissingMember)
            ids.append(QStringLiteral("gone"));
        const QString id = QStringLiteral("PL%1").arg(playlist++);
        MusicModelsSupport::addPlaylist(id, id, ids);
        PCMapPool::clearMediaCollection(0);
        const QString expected =
            QVMusicTexts::countText(c.songs < 2 ? QStringLiteral("Song") : QStringLiteral("Songs"), c.songs) +
            QStringLiteral(", %1 ").arg(c.minutes) + QVMusicTexts::text(c.minutes * 60000 < 120000 ? "Minute" : "Minutes");
        EXPECT_EQ(QVMusicDetailViewController::playlistSummary(id), expected);
    }
    (void)database;
}

TEST_F(MusicDetailTest, anAddedToPlaylistNotificationReloadsTheShownPlaylistByItsIDText)
{
    const QStringList songs = addAlbum(QStringLiteral("Members"), 2);
    MusicModelsSupport::addPlaylist(QStringLiteral("PL-9"), QStringLiteral("Nine"), songs);
    open(QVMusicGroupContent::TypePlaylist, QStringLiteral("PL-9"), QStringLiteral("Nine"));
    universalDS()->setIsDataDirtyForPlaylist(false);

    // The same ID in another string object reloads.
    QString equalID = QStringLiteral("PL-");
    equalID += u'9';
    const int before = page->waterfallController()->reloadCount();
    page->notifyMediaAddToPlayist(OBLNotification::make(QStringLiteral("PC_NOTIFICATIONADDMUSICTOPLAYLIST"), equalID));
    ASSERT_TRUE(spinUntil([&] { return page->waterfallController()->reloadCount() > before && settled(); }));
    EXPECT_FALSE(universalDS()->isDataDirtyForPlaylist());

    // Another playlist's only marks the music page's playlists.
    page->notifyCreatedPlaylist(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_CREATEPLAYLIST"),
                                                       QStringLiteral("PL-other")));
    EXPECT_TRUE(universalDS()->isDataDirtyForPlaylist());
}

TEST_F(MusicDetailTest, aPlaylistRowScrollsItsOwnTableOnceItsSongsFillTheRow)
{
    // A waterfall 610 points high: 20 rows of 30 points below the first 10.
    page = OBLViewController::make<QVMusicDetailViewController>();
    page->view()->resize(900, 610 + 40);
    page->view()->show();
    struct Case
    {
        int songs;
        Qt::ScrollBarPolicy scroller;
    };
    int number = 0;
    for (const Case& c : {Case{40, Qt::ScrollBarAlwaysOn}, Case{20, Qt::ScrollBarAlwaysOn}, Case{12, Qt::ScrollBarAlwaysOff}}) {
        const QString id = QStringLiteral("PL-S%1").arg(number++);
        MusicModelsSupport::addPlaylist(id, id, addAlbum(id, c.songs));
        open(QVMusicGroupContent::TypePlaylist, id, id);
        QVMusicDetailCellViewController* row = cell(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->view()->height(), 610) << c.songs;
        EXPECT_EQ(row->tableView()->verticalScrollBarPolicy(), c.scroller) << c.songs;
        EXPECT_TRUE(row->tableView()->isScroll());
    }
}

TEST_F(MusicDetailTest, aDroppedFolderIsImportedAndALoneTextFileRefused)
{
    addAlbum(QStringLiteral("Any"), 2);
    open(QVMusicGroupContent::TypeAlbum, QStringLiteral("Any"));
    const QString folder = homePath() + QStringLiteral("/Dropped");
    QDir().mkpath(folder);
    const QString text = writeFile(homePath(), QStringLiteral("notes.txt"), 10);
    QStringList imported;
    const auto previous = QVMusicPasteboard::setFolderImport([&](const QStringList& folders) {
        imported += folders;
        return true;
    });
    DCWaterfallViewController* controller = page->waterfallController();
    const auto dropOf = [](const QStringList& paths, QMimeData& data) {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        return std::make_unique<QDropEvent>(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    };
    QMimeData onlyText;
    auto refused = dropOf({text}, onlyText);
    EXPECT_EQ(controller->collectionViewDraggingEntered(controller->collectionView(), refused.get()), Qt::IgnoreAction);
    QMimeData both;
    auto accepted = dropOf({folder, text}, both);
    EXPECT_EQ(controller->collectionViewDraggingEntered(controller->collectionView(), accepted.get()), Qt::CopyAction);
    QMimeData onlyFolder;
    auto imports = dropOf({folder}, onlyFolder);
    EXPECT_TRUE(controller->collectionViewPerformDragOperation(controller->collectionView(), imports.get(), nullptr, {}));
    EXPECT_EQ(imported, QStringList{folder});
    QVMusicPasteboard::setFolderImport(previous);
}
