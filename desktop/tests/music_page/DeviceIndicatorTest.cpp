// The on-phone indicator of the music tiles: what each status shows, the
// question it asks the state pool off the main thread, answers that come
// too late for the tile, and which clicks reach its action.
#include "OBLControlsTestKit.h"
#include "OBLTemporaryHome.h"
#include "QVDeviceIndicatorImageView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class musicPageDeviceIndicator : public OBLHomeTest
{
protected:
    static bool spinUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > 20000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    static QColor centre(QVDeviceIndicatorImageView& view)
    {
        view.resize(20, 20);
        return view.grab().toImage().pixelColor(10, 10);
    }

    OBLFlatArtwork artwork;
};

} // namespace

TEST_F(musicPageDeviceIndicator, eachStatusShowsItsPictureAndTip)
{
    struct Case
    {
        qint64 status;
        const char* image; // none: no picture
        const char* tip;   // none: no tool tip
    };
    const Case cases[] = {
        {1, "phone-green", "Tips_For_Removefromphone"},
        {0, "phone-white", "Tips_For_Sendtophone"},
        // The "no phone" picture says so in its tip too.
        {-1, "noPhone", "No_Phone"},
        {-2, "noPhone", "No_Phone"},
        {-400, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        QVDeviceIndicatorImageView view;
        view.setScaledContents(true);
        view.showMapStatus(c.status);
        EXPECT_EQ(view.mapStatus(), c.status);
        EXPECT_EQ(view.toolTip().isEmpty(), c.tip == nullptr);
        if (c.image)
            EXPECT_TRUE(OBLFlatArtwork::near(centre(view), OBLFlatArtwork::colourOf(QString::fromLatin1(c.image))));
        else
            EXPECT_TRUE(view.pixmap().isNull());
    }
}

TEST_F(musicPageDeviceIndicator, aQuestionWithoutPhoneShowsNoPhoneAndAnEmptyIDAsksNothing)
{
    QVDeviceIndicatorImageView group;
    QVDeviceIndicatorImageView playlist;
    EXPECT_EQ(group.mapStatus(), QVDeviceIndicatorImageView::unknownStatus);
    EXPECT_FALSE(group.asyncQueryDeviceIndicatorStatusByMusicGroupUUID(QString(), QString(), 2));
    EXPECT_FALSE(playlist.asyncQueryDeviceIndicatorStatusByPlaylistGroupUUID(QString()));
    EXPECT_TRUE(group.asyncQueryDeviceIndicatorStatusByMusicGroupUUID(QStringLiteral("Ada"), QString(), 2));
    EXPECT_TRUE(playlist.asyncQueryDeviceIndicatorStatusByPlaylistGroupUUID(QStringLiteral("PL-1")));
    ASSERT_TRUE(spinUntil([&] { return group.mapStatus() == -1 && playlist.mapStatus() == -1; }));
    EXPECT_TRUE(OBLFlatArtwork::near(centre(group), OBLFlatArtwork::colourOf(QStringLiteral("noPhone"))));
}

// A reused tile forgets the question it asked for its earlier group, and a
// view that goes away takes no answer.
TEST_F(musicPageDeviceIndicator, anAnswerForAnEarlierQuestionIsDropped)
{
    QVDeviceIndicatorImageView view;
    ASSERT_TRUE(view.asyncQueryDeviceIndicatorStatusByMusicGroupUUID(QStringLiteral("Ada"), QString(), 2));
    view.clearStatus();
    auto gone = std::make_unique<QVDeviceIndicatorImageView>();
    ASSERT_TRUE(gone->asyncQueryDeviceIndicatorStatusByMusicGroupUUID(QStringLiteral("Bob"), QString(), 3));
    gone.reset();
    QVDeviceIndicatorImageView later;
    ASSERT_TRUE(later.asyncQueryDeviceIndicatorStatusByMusicGroupUUID(QStringLiteral("Cy"), QString(), 4));
    ASSERT_TRUE(spinUntil([&] { return later.mapStatus() == -1; }));
    QVDeviceIndicatorImageView::waitForQueries();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.mapStatus(), QVDeviceIndicatorImageView::unknownStatus);
    EXPECT_TRUE(view.pixmap().isNull());
}

TEST_F(musicPageDeviceIndicator, onlyAClickOnAKnownStatusOfAnEnabledViewActs)
{
    struct Case
    {
        qint64 status;
        bool enabled;
        bool targetAlive;
        bool acts;
    };
    const Case cases[] = {
        {0, true, true, true},   {1, true, true, true},    {-1, true, true, false},
        {-2, true, true, false}, {-400, true, true, false}, {0, false, true, false},
        {0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " enabled " << c.enabled << " target " << c.targetAlive);
        QVDeviceIndicatorImageView view;
        view.resize(20, 20);
        auto target = std::make_unique<QObject>();
        int clicks = 0;
        view.setAction(target.get(), [&clicks, &view](QVDeviceIndicatorImageView* sender) {
            EXPECT_EQ(sender, &view);
            ++clicks;
        });
        if (!c.targetAlive)
            target.reset();
        view.showMapStatus(c.status);
        view.setEnabled(c.enabled);
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(clicks, c.acts ? 1 : 0);
    }
}
