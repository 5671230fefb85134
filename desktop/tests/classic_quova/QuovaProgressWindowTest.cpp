// The older tree's self-contained highlight player and its floating
// progress window offscreen, over scripted movie ports on a manual clock:
// where the window goes and follows, when it shows, its times and the
// movie moved by its slider, the sliders' clamping, margins and markers,
// and a second movie that starts unfinished.
#include "FakeMoviePlayerPort.h"
#include "HubrixNotifications.h"
#include "MediaFixtures.h"
#include "OBLManualClock.h"
#include "OBLNotificationCenter.h"
#include "OBLScriptedPresenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "OBLViewFrame.h"
#include "PCQuovaNotifications.h"
#include "PCQuovaPlayerSlider.h"
#include "PCQuovaVideoProcessSlider.h"
#include "PCQuovaVideoViewController.h"
#include "PCQuovaVideoWindow.h"

#include <QCursor>
#include <QLabel>
#include <QTest>

#include <optional>

namespace {

using namespace std::chrono_literals;

class RecordingPhotoPage : public PCQuovaVideoViewControllerDelegate
{
public:
    void hideEditView() override { ++hidden; }
    void showQuovaButton() override { ++buttonShown; }
    void quovaVideoViewRightClick(PCQuovaMovieView*, QMouseEvent*) override { ++rightClicks; }
    int hidden = 0;
    int buttonShown = 0;
    int rightClicks = 0;
};

QImage solidImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(classicQuovaProgressWindow, frameFromTheWindowTheSuperviewAndTheView)
{
    EXPECT_EQ(PCQuovaVideoViewController::progressWindowFrame(QRectF(100, 200, 800, 700), QRectF(0, 50, 600, 400),
                                                              QRectF(10, 20, 400, 300)),
              QRectF(110, 600, 400, 20));
}

TEST(classicQuovaProgressWindow, slidersClampKeepTheirMarginsAndDrawTheirMarkers)
{
    PCQuovaVideoWindow window;
    window.resize(400, 20);
    PCQuovaVideoProcessSlider* slider = window.quovaVideoProcessSlider();
    slider->setFixedSize(108, 20); // a track of 100 between the 4-point margins
    int sent = 0;
    slider->setSelector([&sent](PCQuovaSlider*) { ++sent; }, &window);

    for (const auto& [value, stored] : {std::pair{1.7, 1.0}, std::pair{-0.2, 0.0}, std::pair{0.25, 0.25}}) {
        slider->setDoubleValue(value);
        EXPECT_EQ(slider->doubleValue(), stored);
    }
    // Inside the left margin a press changes nothing and sends nothing.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(2, 10));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(2, 10));
    EXPECT_EQ(slider->doubleValue(), 0.25);
    EXPECT_EQ(sent, 0);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(54, 10));
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0.5);
    EXPECT_EQ(sent, 1);
    // Dragged beyond the right end the last value stays and nothing is sent.
    QMouseEvent beyond(QEvent::MouseMove, QPointF(130, 10), slider->mapToGlobal(QPointF(130, 10)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &beyond);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0.5);
    EXPECT_EQ(sent, 1);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(54, 10));

    // The window's slider always draws its round marker; a player slider
    // laid out in a window has none until an image is set, and then only
    // while the pointer is over it.
    EXPECT_TRUE(slider->drawsMarker());
    PCQuovaPlayerSlider fromFile(nullptr, PCQuovaPlayerSlider::Origin::InterfaceFile);
    fromFile.setIsMouseOver(true);
    EXPECT_FALSE(fromFile.drawsMarker());
    fromFile.setThumbImage(solidImage(6, 6));
    EXPECT_TRUE(fromFile.drawsMarker());
    fromFile.setIsMouseOver(false);
    EXPECT_FALSE(fromFile.drawsMarker());
    EXPECT_EQ(PCQuovaPlayerSlider::playedRect(QSizeF(116, 20), 0.5), QRectF(8, 6, 50, 8));
    EXPECT_EQ(PCQuovaPlayerSlider::markerRect(QSizeF(116, 20), QSizeF(6, 6), 0.5, 2), QRectF(50, 12, 6, 6));
}

TEST(classicQuovaProgressWindow, theSliderMovesTheTimesAndTellsWhere)
{
    PCQuovaVideoWindow window;
    window.setTotalValue(10);
    QVariantMap told;
    const quint64 id = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(QUOVAVIDEOPROCESSDRAG), [&told](const OBLNotification& n) { told = n.userInfo(); });
    window.quovaVideoProcessSlider()->setDoubleValue(0.25);
    window.quovaProcess();
    OBLNotificationCenter::defaultCenter()->removeObserver(id);
    EXPECT_EQ(window.leftTime()->text(), QStringLiteral("00:02"));
    EXPECT_EQ(window.rightTime()->text(), QStringLiteral("-00:08"));
    EXPECT_EQ(window.quovaVideoProcessSlider()->currentTime(), 2.5);
    EXPECT_EQ(told.value(QStringLiteral("currentProcess")).toDouble(), 0.25);

    // The player's reports move it back.
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(
        QString::fromLatin1(QUOVAVIDEOPROCESS), {{QStringLiteral("CurrentTime"), 75.9f},
                                                 {QStringLiteral("TotalTime"), 130.0f}}));
    EXPECT_EQ(window.totalValue(), 130.0);
    EXPECT_EQ(window.leftTime()->text(), QStringLiteral("01:15"));
    EXPECT_EQ(window.rightTime()->text(), QStringLiteral("-00:54"));
    EXPECT_NEAR(window.quovaVideoProcessSlider()->doubleValue(), 75.9 / 130, 1e-6);
}

class classicQuovaVideoView : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        ports.emplace();
        // A window 800 x 700, a superview at (0, 50) and the player's view
        // at (10, 20) in it, 400 x 300, all y-up.
        host = std::make_unique<QWidget>();
        host->resize(800, 700);
        superview = new QWidget(host.get());
        OBLViewFrame::setFrame(superview, QRectF(0, 50, 600, 400));
        player = OBLViewController::make<PCQuovaVideoViewController>();
        player->setQuovaVideoViewControllerDelegate(&page);
        player->view()->setParent(superview);
        OBLViewFrame::setFrame(player->view(), QRectF(10, 20, 400, 300));
        host->show();
        QCursor::setPos(host->mapToGlobal(QPoint(790, 690)));
    }
    void TearDown() override
    {
        player.reset();
        host.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ports.reset();
        OBLSingleton<OBLClock>::replace(nullptr);
        OBLHomeTest::TearDown();
    }
    QString video(const QString& name)
    {
        const QString path = homePath() + QLatin1Char('/') + name;
        EXPECT_TRUE(MediaFixtures::makeVideo(path, 64, 48, 30));
        return path;
    }
    void sendTo(QWidget* widget, QEvent::Type type)
    {
        QEvent event(type);
        QCoreApplication::sendEvent(widget, &event);
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<OBLManualClock> clock;
    std::optional<FakeMoviePlayerPorts> ports;
    std::unique_ptr<QWidget> host;
    QWidget* superview = nullptr;
    RecordingPhotoPage page;
    std::shared_ptr<PCQuovaVideoViewController> player;
};

TEST_F(classicQuovaVideoView, theProgressWindowShowsOverTheMovieAndStaysAfterTheEnd)
{
    ASSERT_TRUE(player->loadMovie(video(QStringLiteral("first.mp4"))));
    FakeMoviePlayerPort* movie = ports->last;
    ASSERT_NE(movie, nullptr);
    EXPECT_TRUE(movie->isPlaying());
    EXPECT_EQ(player->quovaing(), 1);
    EXPECT_TRUE(player->hasMovieTimer());
    PCQuovaVideoWindow* window = player->quovaVideoWindow();
    EXPECT_TRUE(window->isHidden());

    // The pointer over the movie: the window in the host, 30 above the
    // view's top (y-up 400 in a 700 high window), the view's width.
    sendTo(player->movieView(), QEvent::Enter);
    EXPECT_EQ(window->parentWidget(), host.get());
    EXPECT_EQ(OBLViewFrame::frame(window), QRectF(10, 400, 400, 20));
    EXPECT_FALSE(window->isHidden());
    // Leaving onto the window's slider keeps it; elsewhere it goes.
    window->quovaVideoProcessSlider()->setIsMouseOver(true);
    sendTo(player->movieView(), QEvent::Leave);
    EXPECT_FALSE(window->isHidden());
    window->quovaVideoProcessSlider()->setIsMouseOver(false);
    sendTo(player->movieView(), QEvent::Leave);
    EXPECT_TRUE(window->isHidden());

    // The window's slider moves the movie.
    clock->advance(PCQuovaVideoViewController::ProgressInterval);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification(QString::fromLatin1(QUOVAVIDEOPROCESSDRAG), {{QStringLiteral("currentProcess"), 0.5}}));
    EXPECT_NEAR(movie->position(), player->movieDuration() / 2, 1e-9);

    // The window follows the host's size while in highlight mode only.
    host->resize(800, 800);
    EXPECT_EQ(OBLViewFrame::frame(window), QRectF(10, 500, 400, 20));

    const int hidden = page.hidden;
    movie->end();
    EXPECT_GT(page.hidden, hidden);
    EXPECT_TRUE(player->isPlayFinished());
    EXPECT_TRUE(player->movieView()->isPlayFinished());
    EXPECT_FALSE(player->hasMovieTimer());
    EXPECT_FALSE(window->isHidden());
    sendTo(player->movieView(), QEvent::Leave);
    EXPECT_FALSE(window->isHidden());

    // Leaving highlight mode hides it and stops the following.
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_QUOVA_BUTTON));
    EXPECT_EQ(player->quovaing(), 0);
    EXPECT_TRUE(window->isHidden());
    const QRect placed = window->geometry();
    host->resize(800, 700);
    EXPECT_EQ(window->geometry(), placed);
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_QUOVA_ACTIVE));
    EXPECT_EQ(player->quovaing(), 1);
}

TEST_F(classicQuovaVideoView, aSecondMovieStartsUnfinishedAndAFileThatIsNoMovieShowsNoWindow)
{
    ASSERT_TRUE(player->loadMovie(video(QStringLiteral("first.mp4"))));
    // Loaded while the first still plays.
    ASSERT_TRUE(player->loadMovie(video(QStringLiteral("second.mp4"))));
    EXPECT_EQ(ports->made, 2);
    EXPECT_FALSE(player->isPlayFinished());
    EXPECT_TRUE(player->quovaVideoWindow()->isHidden());
    EXPECT_TRUE(player->hasMovieTimer());

    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), player->movieView()->mapToGlobal(QPointF(5, 5)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(player->movieView(), &right);
    EXPECT_EQ(page.rightClicks, 1);

    const QString junk = homePath() + QStringLiteral("/junk.mp4");
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie at all");
    file.close();
    EXPECT_FALSE(player->loadMovie(junk));
    EXPECT_EQ(player->isSupport(), 0);
    EXPECT_EQ(ports->made, 2);
    sendTo(player->movieView(), QEvent::Enter);
    QTest::mouseClick(player->movieView(), Qt::LeftButton);
    EXPECT_TRUE(player->quovaVideoWindow()->isHidden());
}
