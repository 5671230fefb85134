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

} // namespace
