// The album tile and the rating control: a tile without album shows
// nothing; a tile shows cover, names and the indicator by the album's
// status; the rating control's star clicks. Offscreen, with made-up
// albums.
#include "MusicItemsTestSupport.h"

#include "LibraryCollections.h"
#include "PCCheckBox.h"
#include "PCMediaCollection.h"
#include "PCHoverButton.h"
#include "PCImageView.h"
#include "PCMouseDownTextField.h"
#include "PCMusicAlbumItem.h"
#include "PCMusicRatingViewController.h"
#include "PCTextColours.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

using namespace musicitemstest;

void clearLibraryCollections()
{
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    collection->clearMediaCollection(0);
    collection->clearMediaCollection(1);
}

namespace {

PCGroupContentPtr makeAlbum(qint64 mapStatus)
{
    auto album = std::make_shared<PCGroupContent>();
    album->setGroupType(PCGroupContent::TypeMusicAlbum);
    album->setGroupName(QStringLiteral("Album A"));
    album->setGroupArtist(QStringLiteral("Zoë"));
    album->setGroupUUID(QStringLiteral("AL-1"));
    album->setGroupMapStatus(mapStatus);
    QImage cover(100, 100, QImage::Format_ARGB32);
    cover.fill(QColor(10, 120, 230));
    album->setGroupThumbnail(cover);
    return album;
}

struct RatingRecorder : PCMusicRatingDelegate
{
    QList<qint64> told;
    void musicRatingChanged(qint64 rating) override { told.append(rating); }
};

bool near(QRgb pixel, QRgb expected)
{
    return std::abs(qRed(pixel) - qRed(expected)) < 10 && std::abs(qGreen(pixel) - qGreen(expected)) < 10
           && std::abs(qBlue(pixel) - qBlue(expected)) < 10;
}

class classicAlbumTile : public MusicItemsTest
{
};

} // namespace

TEST_F(classicAlbumTile, aTileWithoutAlbumShowsNothing)
{
    auto tile = OBLViewController::make<PCMusicAlbumItem>();
    QWidget* view = tile->view();
    ASSERT_TRUE(view);
    EXPECT_FALSE(tile->albumEditViewController());
    EXPECT_FALSE(tile->artistViewController());
    EXPECT_TRUE(tile->albumImageView()->image().isNull());
    EXPECT_FALSE(tile->phoneIndicatorButn()->isVisibleTo(view));
    // The name fields take no change and the tile keeps no rating.
    EXPECT_FALSE(tile->editDidCommit(nullptr, QStringLiteral("x")));
    tile->musicRatingChanged(4);
}

TEST_F(classicAlbumTile, coverNamesAndTheIndicatorByTheAlbumsStatus)
{
    auto album = makeAlbum(PCGroupContent::MapNotOnPhone);
    auto tile = OBLViewController::make<PCMusicAlbumItem>();
    tile->setRepresentedObject(album);
    QWidget* view = tile->view();
    view->resize(180, 270);
    view->show();
    EXPECT_EQ(tile->albumEditViewController()->stringField()->text(), QStringLiteral("Album A"));
    EXPECT_EQ(tile->artistViewController()->stringField()->text(), QStringLiteral("Zoë"));
    EXPECT_FALSE(tile->albumEditViewController()->editable());
    EXPECT_EQ(tile->artistViewController()->stringField()->palette().color(QPalette::Text), PCTextColours::grey());
    EXPECT_EQ(tile->albumEditViewController()->view()->width(), tile->albumView()->width() - 20);
    EXPECT_EQ(tile->artistViewController()->view()->width(), tile->albumView()->width() - 20);

    struct Case
    {
        qint64 status;
        bool shown;
        const char* picture;
    };
    for (const Case& c : {Case{PCGroupContent::MapNotOnPhone, true, "addPhone_inDetail"},
                          Case{PCGroupContent::MapOnPhone, true, "removePhone_inDetail"},
                          Case{PCGroupContent::MapNoPhone, false, ""}, Case{PCGroupContent::MapNoStatus, false, ""}}) {
        SCOPED_TRACE(c.status);
        album->setGroupMapStatus(c.status);
        EXPECT_TRUE(until([&] { return tile->phoneIndicatorButn()->isVisibleTo(view) == c.shown; }));
        EXPECT_EQ(pictureName(tile->phoneIndicatorButn()->image()), QString::fromLatin1(c.picture));
    }

    // The screenshot: the cover in its area, the indicator over its corner.
    album->setGroupMapStatus(PCGroupContent::MapOnPhone);
    ASSERT_TRUE(until([&] { return tile->phoneIndicatorButn()->isVisibleTo(view); }));
    const QImage shot = view->grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    shot.save(folder + QStringLiteral("/classic_music_album_tile.png"));
    const QPoint coverCentre = tile->albumImageView()->geometry().center();
    EXPECT_TRUE(near(shot.pixel(coverCentre), qRgb(10, 120, 230)));
    const QPoint indicatorCentre = tile->phoneIndicatorButn()->geometry().center();
    EXPECT_TRUE(near(shot.pixel(indicatorCentre), qRgb(200, 0, 200)));
}

TEST_F(classicAlbumTile, ratingStarClicks)
{
    struct Case
    {
        const char* name;
        qint64 rating;
        int clickedStar;
        qint64 after;
        QList<qint64> told;
    };
    const Case cases[] = {
        {"the current star keeps the rating", 3, 3, 3, {}},
        {"a higher star", 3, 5, 5, {5}},
        {"a lower star", 4, 2, 2, {2}},
        {"the single first star clears", 1, 1, 0, {0}},
        {"the first star from none", 0, 1, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RatingRecorder recorder;
        auto control = OBLViewController::make<PCMusicRatingViewController>();
        control->setRatingDelegate(&recorder);
        QWidget* view = control->view();
        view->show();
        control->setRating(c.rating);
        PCCheckBox* star = control->ratingCheck(c.clickedStar);
        ASSERT_TRUE(star);
        QTest::mouseClick(star, Qt::LeftButton, {}, QPoint(PCMusicRatingViewController::starSide / 2, 8));
        EXPECT_EQ(control->rating(), c.after);
        EXPECT_EQ(recorder.told, c.told);
        for (int position = 1; position <= PCMusicRatingViewController::starCount; ++position) {
            SCOPED_TRACE(position);
            PCCheckBox* check = control->ratingCheck(position);
            EXPECT_EQ(check->state(), position <= c.after ? 1 : 0);
            EXPECT_EQ(check->isChecked(), position <= c.after);
            EXPECT_EQ(pictureName(check->checkedImage()), QStringLiteral("icon_star_check"));
            EXPECT_EQ(pictureName(check->uncheckedImage()), QStringLiteral("icon_star_uncheck"));
        }
        view->hide();
    }
    auto control = OBLViewController::make<PCMusicRatingViewController>();
    control->view();
    control->setRating(4);
    control->setRating(0);
    for (int position = 1; position <= PCMusicRatingViewController::starCount; ++position)
        EXPECT_EQ(control->ratingCheck(position)->state(), 0);
}

TEST_F(classicAlbumTile, theItemsPicturesShipWithTheProgram)
{
    setImageNamedSource({});
    for (const auto& [name, colour] : kPictures) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(imageNamed_2(QString::fromLatin1(name)).isNull());
    }
}
