// The older window's gallery time page on a generated library: events made
// through the event manager over photos in the real media store; the event
// tiles, an event's contents and a photo with Back; the placeholder without
// events, its picture hidden while a library task runs; leaving the page
// drops its children; the folder monitors paused while the event list is
// hidden behind an opened event.
#include "GalleryPagesTestSupport.h"

#include "PCContentsViewController.h"
#include "PCGalleryGroupViewController.h"
#include "PCGalleryPhotoController.h"
#include "PCGalleryTimeGroupViewController.h"
#include "PCGalleryTimeViewController.h"
#include "PCMediaEmptyLibraryViewController.h"
#include "PCMediaMonitor.h"

#include <QLabel>

using namespace gallerypages;

namespace {

class GalleryTimePageTest : public GalleryPagesTest
{
protected:
    void SetUp() override
    {
        GalleryPagesTest::SetUp();
        page = OBLViewController::make<PCGalleryTimeViewController>();
    }
    void TearDown() override
    {
        page.reset();
        window.reset();
        GalleryPagesTest::TearDown();
    }

    void addTwoEvents()
    {
        ASSERT_TRUE(addEvent(QStringLiteral("Picnic"), QDateTime(QDate(2020, 9, 13), QTime(12, 0), Qt::UTC), 3));
        ASSERT_TRUE(addEvent(QStringLiteral("Skiing"), QDateTime(QDate(2021, 2, 7), QTime(12, 0), Qt::UTC), 2));
    }
    void open()
    {
        showPage(page->view());
        page->setActivateStatus(0);
        page->activate();
        settle();
    }
    PCGalleryTimeGroupViewController* groups() const { return page->timeGroupViewController(); }
    PCContentsViewController* contents() const
    {
        return qobject_cast<PCContentsViewController*>(page->contentsViewController());
    }
    PCGroupContentList events() const
    {
        return groups()->tileViewController()->tileArrayController()->arrangedObjects();
    }
    void openFirstEvent()
    {
        ASSERT_FALSE(events().isEmpty());
        groups()->groupTileViewExpand(groups()->tileViewController().get(), events().first());
        settle();
    }
    static qint64 stops(int task)
    {
        return PCMediaMonitor::sharedPCMediaMonitor()->mediaMonitorTask(task)->stopCounterRemained();
    }

    std::shared_ptr<PCGalleryTimeViewController> page;
};

} // namespace

TEST_F(GalleryTimePageTest, theEventTilesComeNewestFirstAndAnEventOpensWithBack)
{
    addTwoEvents();
    open();
    ASSERT_TRUE(groups());
    EXPECT_EQ(page->activeViewController(), groups());
    EXPECT_TRUE(shown(groups()));
    EXPECT_FALSE(page->noGalleryViewController() && shown(page->noGalleryViewController()));
    ASSERT_EQ(events().size(), 2);
    EXPECT_EQ(events().first()->groupName(), QStringLiteral("Skiing"));

    openFirstEvent();
    ASSERT_TRUE(contents());
    EXPECT_EQ(page->activeViewController(), contents());
    EXPECT_TRUE(shown(contents()));
    EXPECT_FALSE(shown(groups()));
    EXPECT_EQ(contents()->contentsArray().size(), 2);

    page->contentsBrowserViewExpand(contents(), contents()->contentsArray(), 1);
    settle();
    auto* photo = qobject_cast<PCGalleryPhotoController*>(page->photoViewController());
    ASSERT_TRUE(photo);
    EXPECT_EQ(page->activeViewController(), photo);
    EXPECT_EQ(photo->superClassName(), QStringLiteral("PCGalleryTimeViewController"));
    EXPECT_EQ(photo->index(), 1);

    navigation()->undo();
    settle();
    EXPECT_EQ(page->activeViewController(), contents());
    navigation()->undo();
    settle();
    EXPECT_EQ(page->activeViewController(), groups());
    EXPECT_TRUE(shown(groups()));
}

TEST_F(GalleryTimePageTest, withoutEventsThePlaceholderHidesItsPictureWhileALibraryTaskRuns)
{
    open();
    PCMediaEmptyLibraryViewController* placeholder = page->noGalleryViewController();
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(shown(placeholder));
    EXPECT_FALSE(shown(groups()));
    EXPECT_TRUE(groups()->isEmpty());
    EXPECT_EQ(placeholder->emptyDescriptorFiled()->text(), text("NoData_GelleryLibrary"));
    EXPECT_EQ(placeholder->emptyTotorField()->text(), text("IMPORTSETTING_GALLERY"));

    struct Case
    {
        const char* busy; // the running task's name; none for null
        bool pictureHidden;
    };
    const Case cases[] = {
        {"Refresh_Library", true}, {"SETTING_IMPORT", true}, {"DEVICE_SYNC", true},
        {"RightMenu_SendToDevice", false}, {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busy ? c.busy : "no task");
        if (c.busy)
            OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), text(c.busy));
        else
            OBLUserDefaults::removeObject(QStringLiteral("kConflictMessageBody"));
        page->updateGalleryLibrary();
        EXPECT_TRUE(shown(placeholder));
        EXPECT_EQ(placeholder->imageView()->isHidden(), c.pictureHidden);
        EXPECT_EQ(placeholder->emptyDescriptorFiled()->text(), text("NoData_GelleryLibrary"));
    }

    posted.clear();
    page->importSetting();
    EXPECT_EQ(countOf(QStringLiteral("PC_NOTIFICATIONENTERGALLERYSETTINGS")), 1);

    // An event made meanwhile: the next library update shows the tiles.
    addTwoEvents();
    page->updateMedia({}, {}, {});
    page->activate();
    settle();
    EXPECT_FALSE(shown(placeholder));
    EXPECT_FALSE(groups()->isEmpty());
    EXPECT_TRUE(shown(groups()));
}

TEST_F(GalleryTimePageTest, deactivatingDropsEveryChildAndTheNextVisitStartsAtTheEvents)
{
    addTwoEvents();
    open();
    openFirstEvent();
    page->contentsBrowserViewExpand(contents(), contents()->contentsArray(), 0);
    settle();
    ASSERT_TRUE(page->photoViewController());
    const QPointer<PCMediaViewController> oldGroups = groups();

    page->deactivate();
    EXPECT_FALSE(page->timeGroupViewController());
    EXPECT_FALSE(page->contentsViewController());
    EXPECT_FALSE(page->photoViewController());
    EXPECT_FALSE(page->activeViewController());
    EXPECT_FALSE(navigation()->canUndo());
    EXPECT_FALSE(oldGroups);
    // The list went with the pause it held.
    EXPECT_EQ(stops(0), 0);
    EXPECT_EQ(stops(1), 0);

    page->updateBackState(1);
    page->activate();
    settle();
    ASSERT_TRUE(groups());
    EXPECT_EQ(page->activeViewController(), groups());
    EXPECT_TRUE(shown(groups()));
    EXPECT_EQ(events().size(), 2);
}

TEST_F(GalleryTimePageTest, anOpenedEventPausesTheFolderMonitorsOnceUntilTheListShowsAgain)
{
    addTwoEvents();
    open();
    ASSERT_TRUE(groups()->monitorArr().isEmpty());
    openFirstEvent();
    EXPECT_EQ(groups()->monitorArr(), QStringList{QStringLiteral("stopMonitor")});
    EXPECT_EQ(stops(0), 1);
    EXPECT_EQ(stops(1), 1);
    EXPECT_EQ(stops(2), 0);

    // Hidden again behind a photo: still the one pause.
    page->contentsBrowserViewExpand(contents(), contents()->contentsArray(), 0);
    settle();
    groups()->viewWillHidden();
    EXPECT_EQ(groups()->monitorArr().size(), 1);
    EXPECT_EQ(stops(0), 1);

    navigation()->undo();
    navigation()->undo();
    settle();
    EXPECT_TRUE(shown(groups()));
    EXPECT_TRUE(groups()->monitorArr().isEmpty());
    EXPECT_EQ(stops(0), 0);
    EXPECT_EQ(stops(1), 0);

    // No events: hiding the list pauses nothing.
    groups()->setEmptyMark(true);
    groups()->viewWillHidden();
    EXPECT_TRUE(groups()->monitorArr().isEmpty());
    EXPECT_EQ(stops(0), 0);
}
