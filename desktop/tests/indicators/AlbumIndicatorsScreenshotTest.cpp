// The music page's album tiles with their on-phone indicators drawn from
// the shipped artwork, offscreen over a real store: a kept screenshot, and
// probes of each indicator against the image it should show.
#include "DCCollectionView.h"
#include "NSImage_Utility.h"
#include "QVArtistsCellViewController.h"
#include "QVCollectionViewController.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVMainTabBarViewController.h"
#include "QVMusicUniversalDataSource.h"
#include "QVMusicViewController.h"
#include "routing/RoutingTestSupport.h"

#include <QDir>

using namespace routingtest;

class albumIndicatorsScreenshot : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        tabBar = OBLViewController::make<QVMainTabBarViewController>();
        tabBar->view();
        mainView->setLeftOrTopVC(tabBar);
    }
    void TearDown() override
    {
        if (page)
            page->viewCtrlWillDisappear();
        page.reset();
        split()->setCenterVC(OBLViewController::make<OBLViewController>());
        QVMusicViewController::waitForBackgroundWork();
        RoutingTest::TearDown();
        QVMainViewController::setMonitorsDevicesOnLoad(true);
    }

    std::shared_ptr<QVMainTabBarViewController> tabBar;
    std::shared_ptr<QVMusicViewController> page;
};

// Whether the middle of what the indicator draws is the middle of the
// shipped image.
static bool drawsShipped(QVDeviceIndicatorImageView* indicator, const QImage& shot, QWidget* shotOf, const char* name)
{
    const QImage shipped = resourceImageNamed(QString::fromLatin1(name));
    if (shipped.isNull())
        return false;
    // The middle and the middle of the left edge: a framed image and the
    // page behind it may share the middle's colour.
    const QPoint at[] = {indicator->rect().center(), QPoint(0, indicator->height() / 2)};
    const QPoint in[] = {QPoint(shipped.width() / 2, shipped.height() / 2), QPoint(0, shipped.height() / 2)};
    for (int i = 0; i < 2; ++i) {
        const QColor drawn = shot.pixelColor(indicator->mapTo(shotOf, at[i]));
        const QColor expected = shipped.pixelColor(in[i]);
        if (qAbs(drawn.red() - expected.red()) > 8 || qAbs(drawn.green() - expected.green()) > 8
            || qAbs(drawn.blue() - expected.blue()) > 8)
            return false;
    }
    return true;
}

TEST_F(albumIndicatorsScreenshot, albumTilesDrawTheirIndicatorsWithTheShippedArtwork)
{
    addRecords({song(QStringLiteral("S1"), QStringLiteral("Ada"), QStringLiteral("Blue"), QStringLiteral("Jazz")),
                song(QStringLiteral("S2"), QStringLiteral("Ada"), QStringLiteral("Green"), QStringLiteral("Jazz")),
                song(QStringLiteral("S3"), QStringLiteral("Bob"), QStringLiteral("Red"), QStringLiteral("Rock"))});
    page = OBLViewController::make<QVMusicViewController>();
    page->view()->resize(900, 600);
    split()->setCenterVC(page);
    paths()->resetCurrentViewPath(QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil,QVVP_L2,64,Category_MusicAlbum"), false);
    ASSERT_TRUE(page->setViewPath());
    split()->view()->resize(900, 700);
    split()->view()->show();
    DCCollectionView* grid = page->collectionVC()->collectionView();
    const auto indicators = [grid] {
        QList<QVDeviceIndicatorImageView*> shown;
        for (OBLViewController* controller : grid->visibleViewControllerArray()) {
            if (auto* cell = qobject_cast<QVArtistsCellViewController*>(controller))
                shown.append(cell->indicatorImageView());
        }
        return shown;
    };
    ASSERT_TRUE(spinUntil([&] { return indicators().size() == 3; }));
    // No phone: every tile answers "noPhone".
    ASSERT_TRUE(spinUntil([&] {
        for (QVDeviceIndicatorImageView* indicator : indicators()) {
            if (indicator->mapStatus() != -1)
                return false;
        }
        return true;
    }));
    // The other two pictures, as a phone's answers would give them.
    const QList<QVDeviceIndicatorImageView*> tiles = indicators();
    tiles.at(0)->showMapStatus(1);
    tiles.at(1)->showMapStatus(0);
    drainMainThread();

    QWidget* window = split()->view();
    const QImage shot = window->grab().toImage();
    const QString kept = QStringLiteral(ORBILO_INDICATOR_SCREENSHOTS);
    QDir().mkpath(kept);
    EXPECT_TRUE(shot.save(kept + QStringLiteral("/music-album-indicators.png")));
    EXPECT_TRUE(drawsShipped(tiles.at(0), shot, window, "phone-green"));
    EXPECT_TRUE(drawsShipped(tiles.at(1), shot, window, "phone-white"));
    EXPECT_TRUE(drawsShipped(tiles.at(2), shot, window, "noPhone"));
    // The probes tell the images apart.
    EXPECT_FALSE(drawsShipped(tiles.at(2), shot, window, "phone-green"));
    EXPECT_FALSE(drawsShipped(tiles.at(1), shot, window, "noPhone"));
}
