// The tiles of the music page's grids: their two lines, their covers, the
// play button's request and hover, and the selection frame.
#include "OBLControlsTestKit.h"
#include "OBLTemporaryHome.h"
#include "PCHoverButton.h"
#include "QVArtistsCellViewController.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVGenreCellViewController.h"
#include "QVImageView.h"
#include "QVMouseTrackingView.h"
#include "QVThumbnailCache.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

QVMusicGroupContentPtr group(int type, const QString& uuid, qint64 albums, qint64 songs, QStringList posters = {})
{
    auto made = std::make_shared<QVMusicGroupContent>();
    made->setGroupType(type);
    made->setUuid(uuid);
    switch (type) {
    case QVMusicGroupContent::TypeArtist:
        made->setMusicArtist(uuid);
        break;
    case QVMusicGroupContent::TypeAlbum:
        made->setMusicAlbum(uuid);
        made->setMusicArtist(QStringLiteral("Édith"));
        break;
    case QVMusicGroupContent::TypePlaylist:
        made->setMusicPlaylist(QStringLiteral("Road trip"));
        break;
    case QVMusicGroupContent::TypeGenre:
        made->setMusicGenre(uuid);
        break;
    default:
        break;
    }
    made->setMusicAlbumCount(albums);
    made->setMusicSongCount(songs);
    *made->posterMediaFileUUIDS() = posters;
    return made;
}

QColor centreOf(QWidget* view)
{
    const QImage image = view->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

class musicPageTiles : public OBLHomeTest
{
protected:
    OBLFlatArtwork artwork;
};

} // namespace

TEST_F(musicPageTiles, eachTileNamesItsGroupAndCountsIt)
{
    struct Case
    {
        QVMusicGroupContentPtr shown;
        const char* name;
        const char* second;
    };
    const Case cases[] = {
        {group(0, QStringLiteral("Ada"), 1, 1), "Ada", "1 Album, 1 Song"},
        {group(0, QStringLiteral("Bob"), 2, 12), "Bob", "2 Albums, 12 Songs"},
        {group(1, QStringLiteral("Blue"), 1, 9), "Blue", "Édith"},
        {group(3, QStringLiteral("PL-1"), 1, 1), "Road trip", "1 Album, 1 Song"},
        {group(4, QStringLiteral("Jazz"), 3, 40), "Jazz", "3 Albums, 40 Songs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool grid4 = c.shown->groupType() >= 3;
        std::shared_ptr<QVArtistsCellViewController> cell =
            grid4 ? OBLViewController::make<QVGenreCellViewController>()
                  : OBLViewController::make<QVArtistsCellViewController>();
        cell->setMusicContent(c.shown);
        cell->loadContentViews();
        EXPECT_EQ(cell->nameLabel()->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(cell->discripLabel()->text(), QString::fromUtf8(c.second));
        EXPECT_EQ(cell->rootView()->size(), QSize(QVArtistsCellViewController::tileWidth,
                                                  QVArtistsCellViewController::tileHeight));
        cell->clearContentViews();
        EXPECT_TRUE(cell->nameLabel()->text().isEmpty());
        EXPECT_TRUE(cell->discripLabel()->text().isEmpty());
    }
}

// A group read from a dictionary has no poster list: the tile is left alone.
TEST_F(musicPageTiles, aGroupWithoutPosterListLeavesTheTileAlone)
{
    auto cell = OBLViewController::make<QVArtistsCellViewController>();
    cell->view();
    cell->setMusicContent(QVMusicGroupContent::initWithDict(group(0, QStringLiteral("Ada"), 1, 1)->infoForMusicGroup()));
    cell->loadContentViews();
    EXPECT_TRUE(cell->nameLabel()->text().isEmpty());
}

TEST_F(musicPageTiles, coversComeInPosterOrderAndTheRestShowTheDefaultPicture)
{
    const auto thumbnails = QVThumbnailCache::sharedQVThumbnailCache();
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(QColor(200, 30, 30));
    QImage green(40, 40, QImage::Format_RGB32);
    green.fill(QColor(30, 200, 30));
    ASSERT_TRUE(thumbnails->syncAddThumbnail(red, QStringLiteral("S1"), 0));
    ASSERT_TRUE(thumbnails->syncAddThumbnail(green, QStringLiteral("S2"), 0));
    // A sync add drops the ID's other types: the big cover has an ID of its own.
    ASSERT_TRUE(thumbnails->syncAddThumbnail(green, QStringLiteral("S3"), 1));

    auto genre = OBLViewController::make<QVGenreCellViewController>();
    genre->setMusicContent(group(4, QStringLiteral("Jazz"), 1, 2, {QStringLiteral("S1"), QStringLiteral("S2")}));
    genre->loadContentViews();
    const QColor fallback = OBLFlatArtwork::colourOf(QStringLiteral("music_default_cover"));
    EXPECT_TRUE(OBLFlatArtwork::near(centreOf(genre->posterView1()), QColor(200, 30, 30), 12));
    EXPECT_TRUE(OBLFlatArtwork::near(centreOf(genre->posterView2()), QColor(30, 200, 30), 12));
    EXPECT_TRUE(OBLFlatArtwork::near(centreOf(genre->posterView3()), fallback));
    EXPECT_TRUE(OBLFlatArtwork::near(centreOf(genre->posterView4()), fallback));

    auto artist = OBLViewController::make<QVArtistsCellViewController>();
    artist->setMusicContent(group(0, QStringLiteral("Ada"), 1, 2, {QStringLiteral("S3"), QStringLiteral("S1")}));
    artist->loadContentViews();
    EXPECT_TRUE(OBLFlatArtwork::near(centreOf(artist->posterView()), QColor(30, 200, 30), 12));
    artist->setMusicContent(group(0, QStringLiteral("Bob"), 1, 2));
    artist->loadContentViews();
    EXPECT_TRUE(OBLFlatArtwork::near(centreOf(artist->posterView()), fallback));
}

TEST_F(musicPageTiles, playAsksForTheGroupAndHoverHidesPlayWithoutSongs)
{
    auto artist = OBLViewController::make<QVArtistsCellViewController>();
    artist->setMusicContent(group(1, QStringLiteral("Blue"), 1, 0));
    EXPECT_EQ(artist->playDictionary(), (QVariantMap{{QStringLiteral("PC_Group_Name"), QStringLiteral("Blue")},
                                                     {QStringLiteral("PC_Group_Type"), 1}}));
    artist->loadContentViews();
    artist->showHover(false);
    EXPECT_FALSE(artist->darkView()->isHidden());
    EXPECT_TRUE(artist->playButn()->isHidden()) << "an empty group has nothing to play";
    artist->setMusicContent(group(1, QStringLiteral("Blue"), 1, 3));
    artist->showHover(false);
    EXPECT_FALSE(artist->playButn()->isHidden());
    artist->showHover(true);
    EXPECT_TRUE(artist->darkView()->isHidden());

    auto playlist = OBLViewController::make<QVGenreCellViewController>();
    playlist->setMusicContent(group(3, QStringLiteral("PL-1"), 1, 1));
    EXPECT_EQ(playlist->playDictionary(), (QVariantMap{{QStringLiteral("PC_Group_Name"), QStringLiteral("PL-1")},
                                                       {QStringLiteral("PC_Group_Type"), 3},
                                                       {QStringLiteral("PC_Group_ID"), QStringLiteral("PL-1")}}));
}

TEST_F(musicPageTiles, theSelectionFrameIsDrawnInTheHighlightColour)
{
    auto cell = OBLViewController::make<QVArtistsCellViewController>();
    cell->setMusicContent(group(0, QStringLiteral("Ada"), 1, 1));
    cell->loadContentViews();
    EXPECT_TRUE(cell->selectionView()->isHidden());
    cell->showHideSelectionView(false);
    EXPECT_FALSE(cell->selectionView()->isHidden());
    const QImage frame = cell->selectionView()->grab().toImage();
    EXPECT_EQ(frame.pixelColor(1, 1), QColor(40, 175, 225));
    cell->showHideSelectionView(true);
    EXPECT_TRUE(cell->selectionView()->isHidden());
}
