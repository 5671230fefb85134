// The gallery page's modes on its real mode pages: the first activation,
// the switches with their Back steps, the second click on a mode button,
// the search field, the album the album mode shows and the check boxes.
#include "GalleryPageTestSupport.h"

#include "PCContentsViewController.h"
#include "PCGalleryAlbumGroupViewController.h"
#include "PCGallerySettingsViewController.h"
#include "PCGalleryVideoController.h"

#include <QTest>

using namespace gallerypage;

namespace {

class GalleryModesTest : public GalleryPageTest
{
protected:
    PCGalleryTimeViewController* time() const { return page->timeViewController(); }
    PCGalleryAlbumViewController* album() const { return page->albumViewController(); }
};

TEST_F(GalleryModesTest, theFirstActivationOpensTheEventsWhateverWasChosen)
{
    page->setLastSelectedGalleryType(PCGalleryViewController::albumsType);
    page->searchField()->setText(QStringLiteral("left over"));
    activate();

    ASSERT_TRUE(time());
    EXPECT_EQ(page->activeViewController(), time());
    EXPECT_TRUE(time()->isActive());
    EXPECT_TRUE(shown(time()));
    EXPECT_FALSE(album());
    EXPECT_EQ(page->lastSelectedGalleryType(), PCGalleryViewController::eventsType);
    EXPECT_EQ(page->eventButn()->controlState(), 1);
    // Grid chosen; the search field shown and empty.
    EXPECT_EQ(checks(), QStringLiteral("01"));
    EXPECT_FALSE(page->gridChck()->isEnabled());
    EXPECT_TRUE(page->listChck()->isEnabled());
    EXPECT_TRUE(shown(page->searchField()));
    EXPECT_TRUE(page->searchField()->text().isEmpty());
    // Nothing to go back to.
    EXPECT_FALSE(navigation()->canUndo());
}

TEST_F(GalleryModesTest, eachSwitchIsOneBackStepAndSettingsClearsTheSelection)
{
    activate();
    page->galleryAlbumMode();
    // The old page goes at once, the new one comes a moment later.
    EXPECT_FALSE(shown(time()));
    ASSERT_TRUE(album());
    EXPECT_FALSE(album()->isActive());
    settle();
    EXPECT_EQ(page->activeViewController(), album());
    EXPECT_TRUE(album()->isActive());
    EXPECT_TRUE(shown(album()));
    EXPECT_EQ(page->albumButn()->controlState(), 1);
    EXPECT_EQ(page->eventButn()->controlState(), 0);
    EXPECT_TRUE(shown(page->newAlbumButn()));
    EXPECT_TRUE(shown(page->listChck()));
    EXPECT_EQ(page->lastSelectedGalleryType(), PCGalleryViewController::albumsType);

    page->galleryEventMode();
    settle();
    EXPECT_EQ(page->activeViewController(), time());
    EXPECT_FALSE(shown(page->newAlbumButn()));
    EXPECT_EQ(navigation()->groupCount(), 2);

    // Settings: the selection goes, the search field hides.
    const auto selection = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    selection->setSelectedMedia({QVariantMap{{QStringLiteral("PC_Media_ID"), QStringLiteral("m-1")}}});
    selection->setIsMediaSelected(true);
    page->gallerySettingMode();
    EXPECT_FALSE(selection->isMediaSelected());
    EXPECT_TRUE(selection->selectedMedia().isEmpty());
    EXPECT_FALSE(shown(page->searchField()));
    settle();
    ASSERT_TRUE(page->settingViewController());
    EXPECT_EQ(page->activeViewController(), page->settingViewController());
    EXPECT_TRUE(shown(page->settingViewController()));
    EXPECT_EQ(page->settingButn()->controlState(), 1);
    EXPECT_FALSE(shown(page->listChck()));
    EXPECT_FALSE(shown(page->newAlbumButn()));
    EXPECT_EQ(navigation()->groupCount(), 3);

    // Back walks the switches in reverse and records nothing.
    back();
    EXPECT_EQ(page->activeViewController(), time());
    EXPECT_TRUE(shown(time()));
    EXPECT_FALSE(shown(page->settingViewController()));
    EXPECT_TRUE(shown(page->searchField()));
    EXPECT_EQ(page->eventButn()->controlState(), 1);
    back();
    EXPECT_EQ(page->activeViewController(), album());
    EXPECT_TRUE(shown(album()));
    EXPECT_FALSE(shown(time()));
    back();
    EXPECT_EQ(page->activeViewController(), time());
    EXPECT_FALSE(navigation()->canUndo());
}

TEST_F(GalleryModesTest, aSecondAlbumClickFromAnAlbumsContentsReturnsToTheListAndBackShowsThem)
{
    const QString trip = makeAlbum(QStringLiteral("Trip"));
    activate();
    showAlbums();
    openAlbum(trip);
    PCMediaViewController* contents = album()->contentsViewController();
    ASSERT_TRUE(contents);
    ASSERT_EQ(album()->activeViewController(), contents);
    page->searchField()->setText(QStringLiteral("beach"));

    page->galleryAlbumMode();
    // The album list.
    EXPECT_EQ(album()->activeViewController(), album()->albumGroupViewController());
    EXPECT_FALSE(shown(contents));
    EXPECT_TRUE(page->searchField()->text().isEmpty());
    settle();
    // Still the album mode: a second click switches nothing.
    EXPECT_EQ(page->activeViewController(), album());
    EXPECT_EQ(page->albumButn()->controlState(), 1);

    back();
    EXPECT_EQ(album()->activeViewController(), contents);
    EXPECT_TRUE(shown(contents));
    EXPECT_FALSE(shown(album()->albumGroupViewController()));
    EXPECT_EQ(page->activeViewController(), album());
}

TEST_F(GalleryModesTest, everyEditSearchesEscapeClearsReturnAndAnEmptyMagnifierDoNothing)
{
    activate();
    // The searches the page hands on, seen on a page of our own in front.
    auto front = OBLViewController::make<RecordingPage>();
    page->setActiveViewController(front.get());
    PCSearchField* field = page->searchField();
    QTest::keyClicks(field, QStringLiteral("ab"));
    EXPECT_EQ(front->calls, (QStringList{QStringLiteral("search:a"), QStringLiteral("search:ab")}));

    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(front->calls.size(), 2);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(front->calls.last(), QStringLiteral("cancelSearch"));
    EXPECT_TRUE(field->text().isEmpty());

    // The magnifier: nothing for an empty field, the text 0.1 s later.
    front->calls.clear();
    page->search(QString());
    settle(std::chrono::milliseconds(50));
    EXPECT_TRUE(front->calls.isEmpty());
    page->search(QStringLiteral("sea"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(front->calls.isEmpty());
    clock->advance(std::chrono::milliseconds(100));
    settle();
    EXPECT_EQ(front->calls, QStringList{QStringLiteral("search:sea")});

    // A text the pages hand over becomes the field's, without a search.
    front->calls.clear();
    page->reloadSearchFiledValue(QStringLiteral("kept"));
    page->reloadSearchFiledValue(QVariant());
    EXPECT_EQ(field->text(), QStringLiteral("kept"));
    EXPECT_TRUE(front->calls.isEmpty());
}

TEST_F(GalleryModesTest, selectAlbumIdIsTheAlbumShownInTheAlbumModeOnly)
{
    const QString trip = makeAlbum(QStringLiteral("Trip"));
    activate();
    EXPECT_TRUE(page->selectAlbumId().isEmpty()); // events
    showAlbums();
    EXPECT_TRUE(page->selectAlbumId().isEmpty()); // no tile selected
    openAlbum(trip);
    EXPECT_EQ(page->selectAlbumId(), trip);
    page->gallerySettingMode();
    settle();
    EXPECT_TRUE(page->selectAlbumId().isEmpty());
}

TEST_F(GalleryModesTest, theListAndGridBoxesChooseTheDisplayOfTheModeShown)
{
    activate();
    PCGroupViewController* events = time()->timeGroupViewController();
    ASSERT_TRUE(events);
    page->list();
    settle();
    EXPECT_EQ(checks(), QStringLiteral("10"));
    EXPECT_FALSE(page->listChck()->isEnabled());
    EXPECT_EQ(events->displayMode(), 0);
    page->grid();
    settle();
    EXPECT_EQ(checks(), QStringLiteral("01"));
    EXPECT_EQ(events->displayMode(), 1);
    // Other values change nothing.
    page->grid_list(7);
    EXPECT_EQ(checks(), QStringLiteral("01"));
}

TEST_F(GalleryModesTest, anEventsContentsLeftForAnotherModeResumeTheFolderMonitors)
{
    activate();
    auto inside = OBLViewController::make<RecordingPage>();
    time()->setActiveViewController(inside.get());
    PCGalleryTimeGroupViewController* events = time()->timeGroupViewController();
    events->shouldStartMonitor(false);
    ASSERT_EQ(events->monitorArr().size(), 1);
    page->galleryAlbumMode();
    EXPECT_TRUE(events->monitorArr().isEmpty());
}

TEST_F(GalleryModesTest, backOntoAnEventShowingAVideoGoesOneStepFurther)
{
    activate();
    auto video = OBLViewController::make<PCGalleryVideoController>();
    video->view()->setParent(time()->view());
    time()->setVideoViewController(video);
    time()->setActiveViewController(video.get());
    video->view()->show();
    int furtherSteps = 0;
    navigation()->registerUndo(page.get(), [&] { ++furtherSteps; });
    settle();

    // The window shows the page again by a Back step.
    page->setActivateStatus(1);
    page->activate();
    EXPECT_FALSE(shown(video.get()));
    EXPECT_EQ(furtherSteps, 0);
    settle();
    EXPECT_EQ(furtherSteps, 1);
}

} // namespace

// The shared header's page is moc-ed once, here.
#include "moc_GalleryPageTestSupport.cpp"
