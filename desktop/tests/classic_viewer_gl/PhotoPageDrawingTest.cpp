// The older window's photo page shown in a window on an X server with
// Mesa's software renderer: the photo drawn by the viewer above the strip,
// whose white background runs on past its two items. The grab is kept.
#include "OBLTemporaryHome.h"
#include "PCGalleryContent.h"
#include "PCGalleryPhotoController.h"
#include "QVThumbnailCache.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

PCGalleryContentPtr photoItem(const QString& folder, const QString& name, const QColor& colour)
{
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = folder + u'/' + name;
    EXPECT_TRUE(picture.save(path));
    auto item = std::make_shared<PCGalleryContent>();
    item->setGallaryID(name);
    item->setGalleryType(1);
    item->setGalleryPath(path);
    item->setGalleryName(name);
    return item;
}

TEST(PhotoPageDrawingTest, thePhotoShowsAboveItsStrip)
{
    OBLTemporaryHome home;
    const PCGalleryContentList items{photoItem(home.path(), QStringLiteral("red.png"), Qt::red),
                                     photoItem(home.path(), QStringLiteral("blue.png"), Qt::blue)};
    auto page = OBLViewController::make<PCGalleryPhotoController>();
    page->setSuperClassName(QStringLiteral("PCGalleryAlbumViewController"));
    QWidget* view = page->view();
    view->resize(640, 480);
    page->loadContents(items, 0);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view, 60000));
    if (!page->editingImageView()->context() || page->editingImageView()->window() != view)
        GTEST_SKIP() << "no OpenGL context can be made here";
    QCoreApplication::processEvents();

    const QImage frame = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
#ifdef ORBILO_VIEWER_SCREENSHOTS
    QDir().mkpath(QStringLiteral(ORBILO_VIEWER_SCREENSHOTS));
    frame.save(QStringLiteral(ORBILO_VIEWER_SCREENSHOTS "/photo-page.png"));
#endif
    const QRect viewer = page->editingImageView()->geometry();
    const QRect strip = page->imageCollectionView()->geometry();
    // The viewer takes the height the strip leaves.
    EXPECT_EQ(strip.bottom(), view->height() - 1);
    EXPECT_GT(viewer.height(), view->height() / 2);
    ASSERT_GT(strip.top(), viewer.center().y());
    EXPECT_EQ(frame.pixel(viewer.center()), qRgb(255, 0, 0)) << "the photo";
    EXPECT_EQ(frame.pixel(QPoint(strip.right() - 20, strip.center().y())), qRgb(255, 255, 255))
        << "the strip past its items";

    page->stopQueryThread();
    page.reset();
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    cache->terminateLoadThumbnailOperations();
    cache->waitForWrites();
}

} // namespace
