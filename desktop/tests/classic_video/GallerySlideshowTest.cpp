// The gallery slideshow over the shared slideshow, offscreen on a manual
// clock: it starts at the index asked, moves on every slideshow duration
// (one second when none is stored) and starts again after the last picture;
// a second start replaces the items and the index; no items show nothing;
// Escape closes it. The photo page starts it from its photo, the contents
// page with its photos only.
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "OBLSlideshow.h"
#include "OBLTemporaryHome.h"
#include "PCContentsViewController.h"
#include "PCGalleryPhotoController.h"
#include "PCGallerySlideshow.h"
#include "PCSettings.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <optional>

namespace {

using namespace std::chrono_literals;

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class classicVideoSlideshow : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        // Pictures in colours the window's centre can tell apart.
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
        for (qsizetype i = 0; i < colours.size(); ++i) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(colours.at(i));
            const QString path = homePath() + QStringLiteral("/photo%1.png").arg(i);
            ASSERT_TRUE(picture.save(path));
            auto item = std::make_shared<PCGalleryContent>();
            item->setGalleryPath(path);
            item->setGalleryType(1);
            photos.append(item);
        }
    }
    void TearDown() override
    {
        slideshow.reset();
        OBLSlideshow::sharedSlideshow()->stopSlideshow();
        settle();
        OBLSingleton<OBLClock>::replace(nullptr);
        OBLHomeTest::TearDown();
    }

    static std::shared_ptr<OBLSlideshow> shared() { return OBLSlideshow::sharedSlideshow(); }
    QColor centre() const
    {
        QWidget* window = shared()->window();
        return window ? window->grab().toImage().pixelColor(window->width() / 2, window->height() / 2) : QColor();
    }
    // The index shown after each of the steps on the clock.
    QList<qsizetype> indexesAfter(std::chrono::milliseconds step, int steps)
    {
        QList<qsizetype> shown;
        for (int i = 0; i < steps; ++i) {
            clock->advance(step);
            settle();
            shown << shared()->indexOfCurrentSlideshowItem();
        }
        return shown;
    }

    std::shared_ptr<OBLManualClock> clock;
    PCGalleryContentList photos;
    std::optional<PCGallerySlideshow> slideshow{std::in_place};
};

TEST_F(classicVideoSlideshow, advancesEverySlideshowDurationFromTheStartIndexAndWraps)
{
    struct Case
    {
        std::optional<int> stored;
        std::chrono::milliseconds period;
    };
    for (const Case& c : {Case{std::nullopt, 1000ms}, Case{5, 5000ms}}) {
        SCOPED_TRACE(c.period.count());
        if (c.stored)
            PCSettings::setSlideshowDuration(*c.stored);
        slideshow->startSlideshow(photos, 1);
        settle();
        ASSERT_TRUE(shared()->isRunning());
        EXPECT_EQ(shared()->dataSource(), &*slideshow);
        EXPECT_DOUBLE_EQ(shared()->autoPlayDelay(), double(c.period.count()) / 1000.0);
        EXPECT_EQ(shared()->indexOfCurrentSlideshowItem(), 1);
        EXPECT_EQ(shared()->currentPath(), photos.at(1)->galleryPath());
        EXPECT_EQ(centre(), QColor(Qt::green));
        EXPECT_TRUE(shared()->window()->isFullScreen());

        // Just short of a period nothing moves; then one step a period,
        // round to the first after the last.
        clock->advance(c.period - 1ms);
        settle();
        EXPECT_EQ(shared()->indexOfCurrentSlideshowItem(), 1);
        EXPECT_EQ(indexesAfter(1ms, 1), QList<qsizetype>{2});
        EXPECT_EQ(centre(), QColor(Qt::blue));
        EXPECT_EQ(indexesAfter(c.period, 2), (QList<qsizetype>{0, 1}));
        EXPECT_EQ(centre(), QColor(Qt::green));
        shared()->stopSlideshow();
    }
}

TEST_F(classicVideoSlideshow, aSecondStartReplacesTheItemsAndTheIndex)
{
    slideshow->startSlideshow(photos, 2);
    settle();
    ASSERT_EQ(shared()->indexOfCurrentSlideshowItem(), 2);
    QWidget* first = shared()->window();
    ASSERT_NE(first, nullptr);

    const PCGalleryContentList two{photos.at(0), photos.at(1)};
    slideshow->startSlideshow(two, 1);
    settle();
    EXPECT_EQ(slideshow->galleryArray(), two);
    EXPECT_EQ(slideshow->startIndex(), 1);
    EXPECT_EQ(slideshow->numberOfSlideshowItems(), 2);
    EXPECT_EQ(shared()->indexOfCurrentSlideshowItem(), 1);
    EXPECT_EQ(centre(), QColor(Qt::green));
    // One timer only, over the two items: 1, 0, 1.
    EXPECT_EQ(indexesAfter(1000ms, 2), (QList<qsizetype>{0, 1}));
}

TEST_F(classicVideoSlideshow, noItemsShowNothingAndEscapeOrTheItemsGoingEndIt)
{
    slideshow->startSlideshow({}, 0);
    settle();
    EXPECT_EQ(shared()->dataSource(), &*slideshow);
    EXPECT_EQ(shared()->dataSource()->numberOfSlideshowItems(), 0);
    EXPECT_FALSE(shared()->isRunning());
    EXPECT_EQ(shared()->window(), nullptr);
    clock->advance(3000ms);
    settle();
    EXPECT_FALSE(shared()->isRunning());

    // An index past the items starts at the first; Escape ends it on the
    // next pass, and its timer with it.
    slideshow->startSlideshow(photos, 7);
    settle();
    ASSERT_TRUE(shared()->isRunning());
    EXPECT_EQ(shared()->indexOfCurrentSlideshowItem(), 0);
    EXPECT_EQ(slideshow->slideshowItemAtIndex(7), QString());
    QTest::keyClick(shared()->window(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(shared()->isRunning());
    EXPECT_EQ(shared()->dataSource(), nullptr);
    clock->advance(1000ms);
    settle();
    EXPECT_EQ(shared()->indexOfCurrentSlideshowItem(), -1);

    // The items' owner going ends a slideshow still running over them.
    slideshow->startSlideshow(photos, 0);
    settle();
    ASSERT_TRUE(shared()->isRunning());
    slideshow.reset();
    EXPECT_FALSE(shared()->isRunning());
}

TEST_F(classicVideoSlideshow, thePagesStartItOverTheirItems)
{
    auto photoPage = OBLViewController::make<PCGalleryPhotoController>();
    photoPage->loadContents(photos, 2);
    photoPage->slideshow();
    settle();
    ASSERT_TRUE(shared()->isRunning());
    EXPECT_EQ(shared()->dataSource()->numberOfSlideshowItems(), 3);
    EXPECT_EQ(shared()->indexOfCurrentSlideshowItem(), 2);
    EXPECT_EQ(centre(), QColor(Qt::blue));
    // Its one slideshow again, from where the page is now.
    const OBLSlideshowDataSource* first = shared()->dataSource();
    photoPage->loadContents(photos, 0);
    photoPage->slideshow();
    settle();
    EXPECT_EQ(shared()->dataSource(), first);
    EXPECT_EQ(shared()->indexOfCurrentSlideshowItem(), 0);
    photoPage.reset();
    EXPECT_FALSE(shared()->isRunning());

    // A contents page that holds nothing (yet) has no photos to show.
    auto contentsPage = OBLViewController::make<PCContentsViewController>();
    contentsPage->slideshow();
    settle();
    ASSERT_NE(shared()->dataSource(), nullptr);
    EXPECT_EQ(shared()->dataSource()->numberOfSlideshowItems(), 0);
    EXPECT_FALSE(shared()->isRunning());
}
