// The player pane offscreen: the pane of each view path, the music bar that
// comes back with its song after a video, an unknown pane that leaves only
// white, and the players' background with its grey top line.
#include "PlayerBarTestSupport.h"

#include "QVMediaPlayBackgroundView.h"
#include "QVMediaPlayerViewController.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVViewPathMgr.h"

#include <QLabel>

namespace {

using namespace playerbartest;

class playerPane : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        pane = OBLViewController::make<QVMediaRightOrBottomViewController>();
        pane->view()->resize(640, QVMediaRightOrBottomViewController::PaneHeight);
        pane->view()->show();
    }
    void TearDown() override
    {
        if (pane->mediaPlayerVC())
            pane->mediaPlayerVC()->waitForBackgroundWork();
        pane.reset();
        PlayerTest::TearDown();
    }

    static void goTo(const QString& path)
    {
        ASSERT_TRUE(QVViewPathMgr::sharedQVViewPathMgr()->resetCurrentViewPath(path, false)) << qPrintable(path);
    }
    // Which pane's view lies on top and shows.
    int shownPane() const
    {
        for (int each = 1; each <= 5; ++each) {
            const auto controller = pane->paneController(each);
            if (controller && controller->isViewLoaded() && controller->view()->parentWidget() == pane->view() &&
                controller->view()->isVisibleTo(pane->view()))
                return each;
        }
        return 0;
    }

    std::shared_ptr<QVMediaRightOrBottomViewController> pane;
};

TEST_F(playerPane, theViewPathChoosesThePane)
{
    EXPECT_EQ(pane->checkViewPath(), 0);
    EXPECT_FALSE(pane->setViewPath());
    struct Row
    {
        const char* path;
        int pane;
    };
    const QList<Row> rows{
        {"QVVP_L0,2,nil", 1},
        {"QVVP_L0,2,nil,QVVP_L1,2,NODE", 1},
        {"QVVP_L0,1,nil", 0},
        {"QVVP_L0,8,nil", 0},
        {"QVVP_L0,4,nil,QVVP_L1,1024,NODE", 2},
        {"QVVP_L0,4,nil,QVVP_L1,4096,NODE", 3},
        {"QVVP_L0,4,nil,QVVP_L1,2048,NODE", 4},
        {"QVVP_L0,4,nil,QVVP_L1,512,NODE", 5},
        {"QVVP_L0,4,nil,QVVP_L1,2097152,NODE", 2},
        {"QVVP_L0,4,nil,QVVP_L1,5120,NODE", 2}, // 1024 + 4096: the video first
        {"QVVP_L0,4,nil,QVVP_L1,1,NODE", 0},
    };
    for (const Row& row : rows) {
        goTo(QString::fromLatin1(row.path));
        EXPECT_EQ(pane->checkViewPath(), row.pane) << row.path;
        EXPECT_TRUE(pane->setViewPath()) << row.path;
        if (row.pane != 0) {
            EXPECT_EQ(shownPane(), row.pane) << row.path;
        }
    }
}

TEST_F(playerPane, theMusicBarComesBackWithItsSongAfterAVideo)
{
    goTo(QStringLiteral("QVVP_L0,2,nil"));
    ASSERT_TRUE(pane->setViewPath());
    const auto bar = pane->mediaPlayerVC();
    ASSERT_EQ(shownPane(), 1);
    engine->setPlaylist({song(QStringLiteral("a"))});
    ASSERT_TRUE(engine->play(0));
    ASSERT_TRUE(spinUntil([&] { return bar->songNameField()->text() == QLatin1String("Song a"); }));

    goTo(QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1024,NODE"));
    ASSERT_TRUE(pane->setViewPath());
    EXPECT_EQ(shownPane(), 2);
    goTo(QStringLiteral("QVVP_L0,2,nil"));
    ASSERT_TRUE(pane->setViewPath());
    EXPECT_EQ(shownPane(), 1);
    EXPECT_EQ(pane->mediaPlayerVC(), bar);
    EXPECT_EQ(bar->songNameField()->text(), QStringLiteral("Song a"));
    EXPECT_TRUE(bar->musicPlayingView()->isVisibleTo(bar->view()));
}

TEST_F(playerPane, anUnknownPaneLeavesOnlyWhite)
{
    pane->showRightOrBottomViewController(1);
    ASSERT_EQ(shownPane(), 1);
    pane->showRightOrBottomViewController(7);
    EXPECT_EQ(shownPane(), 0);
    const QImage shot = pane->view()->grab().toImage();
    for (const QPoint probe : {QPoint(2, 2), QPoint(320, 40), QPoint(630, 75), QPoint(40, 0)})
        EXPECT_EQ(shot.pixelColor(probe), QColor(Qt::white)) << probe.x() << "," << probe.y();
    // The background pane is white too.
    pane->addRightOrBottomViewController(5);
    EXPECT_EQ(shownPane(), 5);
    const QImage background = pane->view()->grab().toImage();
    EXPECT_EQ(background.pixelColor(320, 40), QColor(Qt::white));
    // 0 counts as the music bar.
    pane->addRightOrBottomViewController(0);
    EXPECT_EQ(shownPane(), 1);
}

TEST_F(playerPane, thePlayersBackgroundHasAGreyTopLine)
{
    QVMediaPlayBackgroundView background;
    background.resize(200, 80);
    const QImage shot = background.grab().toImage();
    for (const int x : {0, 100, 199}) {
        EXPECT_EQ(shot.pixelColor(x, 0), QColor(220, 220, 220)) << x;
        EXPECT_EQ(shot.pixelColor(x, 1), QColor(Qt::white)) << x;
        EXPECT_EQ(shot.pixelColor(x, 79), QColor(Qt::white)) << x;
    }
    // The bar stands on it: the line above its controls, white in its margin.
    const auto bar = pane->mediaPlayerVC();
    pane->showRightOrBottomViewController(1);
    const QImage barShot = bar->view()->grab().toImage();
    EXPECT_EQ(barShot.pixelColor(4, 0), QColor(220, 220, 220));
    EXPECT_EQ(barShot.pixelColor(4, 40), QColor(Qt::white));
}

} // namespace
