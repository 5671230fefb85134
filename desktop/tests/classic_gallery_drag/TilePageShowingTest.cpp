// What the group tile page shows of its groups: the grid loads its tiles
// before it gives them a group, and such a tile shows the group's name,
// description and stacked pictures in the frame a tile given its group
// first has; the white behind the grid stays behind the tiles. Offscreen,
// with made-up groups, screenshots probed by pixel.
#include "NSImage_Utility.h"
#include "OBLTemporaryHome.h"
#include "PCEditViewController.h"
#include "PCGroupTileViewController.h"
#include "PCMouseDownTextField.h"
#include "PCMultiImageView.h"
#include "PCSelectedView.h"
#include "PCTileViewItem.h"
#include "QVThumbnailCache.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

#include <chrono>

namespace {

constexpr QRgb kFront = qRgb(200, 40, 40);
constexpr QRgb kBack = qRgb(40, 40, 200);

bool until(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

bool near(QRgb pixel, QRgb expected)
{
    return std::abs(qRed(pixel) - qRed(expected)) < 8 && std::abs(qGreen(pixel) - qGreen(expected)) < 8
           && std::abs(qBlue(pixel) - qBlue(expected)) < 8;
}

QImage solid(QRgb colour)
{
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

PCGroupContentPtr makeAlbum(int index)
{
    auto group = std::make_shared<PCGroupContent>();
    group->setGroupName(QStringLiteral("Album %1").arg(index));
    group->setGroupDescription(QStringLiteral("%1 items").arg(index + 2));
    group->setGroupUUID(QStringLiteral("A-%1").arg(index));
    group->setGroupType(PCGroupContent::TypeGalleryAlbum);
    group->setGroupContensCount(index + 2);
    group->setGroupMapStatus(PCGroupContent::MapNoPhone);
    group->setGroupThumbnails({solid(kFront), solid(kBack), solid(kBack)});
    return group;
}

void keepScreenshot(const QImage& image, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class TilePageShowingTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        setImageNamedSource([](const QString&) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(Qt::gray);
            return image;
        });
    }
    void TearDown() override
    {
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        setImageNamedSource({});
        OBLHomeTest::TearDown();
    }
};

TEST_F(TilePageShowingTest, aTileLoadedBeforeItsGroupShowsItAsOneGivenItFirst)
{
    const PCGroupContentPtr group = makeAlbum(1);
    auto first = OBLViewController::make<PCTileViewItem>();
    first->setRepresentedObject(group);
    first->view();
    auto later = OBLViewController::make<PCTileViewItem>();
    later->view();
    later->setRepresentedObject(group);

    ASSERT_NE(later->editViewController(), nullptr);
    EXPECT_EQ(later->editViewController()->stringField()->text(), QStringLiteral("Album 1"));
    EXPECT_EQ(later->descField()->text(), QStringLiteral("3 items"));
    EXPECT_EQ(later->thumbnailView()->drawMode(), PCMultiImageView::Stack);
    EXPECT_EQ(later->selectionView()->geometry(), first->selectionView()->geometry());
    EXPECT_EQ(later->phoneView()->pos(), first->phoneView()->pos());
    EXPECT_EQ(later->indicatorImageView()->pos(), first->indicatorImageView()->pos());

    // Another group for the same tile: the same editor shows the new name.
    PCEditViewController* editor = later->editViewController();
    later->setRepresentedObject(makeAlbum(2));
    EXPECT_EQ(later->editViewController(), editor);
    EXPECT_EQ(editor->stringField()->text(), QStringLiteral("Album 2"));
    EXPECT_EQ(later->selectionView()->geometry(), first->selectionView()->geometry());
}

TEST_F(TilePageShowingTest, thePagesTilesShowTheirNamesAndPicturesOnWhite)
{
    auto page = OBLViewController::make<PCGroupTileViewController>();
    page->tileArrayController()->setGroupType(PCGroupContent::TypeGalleryAlbum);
    QWidget* view = page->view();
    view->show();
    PCGroupContentList albums;
    for (int i = 0; i < 3; ++i)
        albums.append(makeAlbum(i));
    page->tileArrayController()->setContent(albums);
    ASSERT_TRUE(until([&] { return page->tileAt(2) != nullptr; }));

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        PCTileViewItem* tile = page->tileAt(i);
        ASSERT_NE(tile->editViewController(), nullptr);
        EXPECT_EQ(tile->editViewController()->stringField()->text(), albums.at(i)->groupName());
    }
    const QImage shot = view->grab().toImage();
    keepScreenshot(shot, QStringLiteral("classic_group_tile_page"));
    PCTileViewItem* tile = page->tileAt(1);
    // The front picture's middle, a back picture's band above it, and the
    // grid's white beside the tile's pictures.
    const PCMultiImageView* pictures = tile->thumbnailView();
    const QPoint front = pictures->mapTo(view, pictures->rect().center());
    EXPECT_TRUE(near(shot.pixel(front), kFront)) << std::hex << shot.pixel(front);
    const QPoint band = pictures->mapTo(view, QPoint(pictures->width() / 2, 4));
    EXPECT_TRUE(near(shot.pixel(band), kBack)) << std::hex << shot.pixel(band);
    const QPoint beside = tile->view()->mapTo(view, QPoint(2, tile->view()->height() - 2));
    EXPECT_TRUE(near(shot.pixel(beside), qRgb(255, 255, 255))) << std::hex << shot.pixel(beside);
}

} // namespace
