// The gallery page's modes: the first activation, the switches with their
// Back steps, the second click on a mode button, the search field and the
// album the album mode shows.
#include "GalleryPageTestSupport.h"

#include "PCGallerySettingsViewController.h"

#include <QTest>

using namespace gallerypage;

namespace {

class GalleryModesTest : public GalleryPageTest
{
};

TEST_F(GalleryModesTest, theFirstActivationOpensTheEventsWhateverWasChosen)
{
    page->setLastSelectedGalleryType(PCGalleryViewController::albumsType);
    page->searchField()->setText(QStringLiteral("left over"));
    page->activate();
    settle();

    ASSERT_TRUE(page->timeViewController());
    EXPECT_EQ(page->activeViewController(), page->timeViewController());
    EXPECT_TRUE(page->timeViewController()->isActive());
    EXPECT_TRUE(shown(page->timeViewController()));
    EXPECT_FALSE(page->albumViewController());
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
    activateWithStandIns();
    page->galleryAlbumMode();
    // The old page goes at once, the new one comes a moment later.
    EXPECT_FALSE(shown(time.get()));
    EXPECT_FALSE(album->isActive());
    settle();
    EXPECT_EQ(page->activeViewController(), album.get());
    EXPECT_TRUE(album->isActive());
    EXPECT_TRUE(shown(album.get()));
    EXPECT_EQ(page->albumButn()->controlState(), 1);
    EXPECT_EQ(page->eventButn()->controlState(), 0);
    EXPECT_TRUE(shown(page->newAlbumButn()));
    EXPECT_TRUE(shown(page->listChck()));
    EXPECT_EQ(page->lastSelectedGalleryType(), PCGalleryViewController::albumsType);

    page->galleryEventMode();
    settle();
    EXPECT_EQ(page->activeViewController(), time.get());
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
    EXPECT_EQ(page->activeViewController(), time.get());
    EXPECT_TRUE(shown(time.get()));
    EXPECT_FALSE(shown(page->settingViewController()));
    EXPECT_TRUE(shown(page->searchField()));
    EXPECT_EQ(page->eventButn()->controlState(), 1);
    back();
    EXPECT_EQ(page->activeViewController(), album.get());
    EXPECT_TRUE(shown(album.get()));
    EXPECT_FALSE(shown(time.get()));
    back();
    EXPECT_EQ(page->activeViewController(), time.get());
    EXPECT_FALSE(navigation()->canUndo());
}

TEST_F(GalleryModesTest, aSecondAlbumClickFromAnAlbumsContentsReturnsToTheListAndBackShowsThem)
{
    activateWithStandIns();
    page->galleryAlbumMode();
    settle();
    album->open(album->contents.get());
    page->searchField()->setText(QStringLiteral("beach"));
    album->calls.clear();

    page->galleryAlbumMode();
    EXPECT_TRUE(album->calls.contains(QStringLiteral("cancelSearchDefault")));
    EXPECT_TRUE(album->calls.contains(QStringLiteral("restore")));
    EXPECT_TRUE(album->calls.contains(QStringLiteral("updateAlbum")));
    EXPECT_EQ(album->activeViewController(), album->group.get());
    EXPECT_TRUE(page->searchField()->text().isEmpty());
    settle();
    // Still the album mode: a second click switches nothing.
    EXPECT_EQ(page->activeViewController(), album.get());
    EXPECT_EQ(page->albumButn()->controlState(), 1);

    back();
    EXPECT_EQ(album->activeViewController(), album->contents.get());
    EXPECT_TRUE(shown(album->contents.get()));
    EXPECT_FALSE(shown(album->group.get()));
    EXPECT_EQ(page->activeViewController(), album.get());
}

TEST_F(GalleryModesTest, everyEditSearchesEscapeClearsReturnAndAnEmptyMagnifierDoNothing)
{
    activateWithStandIns();
    time->calls.clear();
    PCSearchField* field = page->searchField();
    QTest::keyClicks(field, QStringLiteral("ab"));
    EXPECT_EQ(time->calls, (QStringList{QStringLiteral("search:a"), QStringLiteral("search:ab")}));

    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(time->calls.size(), 2);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(time->calls.last(), QStringLiteral("cancelSearch"));
    EXPECT_TRUE(field->text().isEmpty());

    // The magnifier: nothing for an empty field, the text 0.1 s later.
    time->calls.clear();
    page->search(QString());
    settle(std::chrono::milliseconds(50));
    EXPECT_TRUE(time->calls.isEmpty());
    page->search(QStringLiteral("sea"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(time->calls.isEmpty());
    clock->advance(std::chrono::milliseconds(100));
    settle();
    EXPECT_EQ(time->calls, QStringList{QStringLiteral("search:sea")});

    // A text the pages hand over becomes the field's, without a search.
    time->calls.clear();
    page->reloadSearchFiledValue(QStringLiteral("kept"));
    page->reloadSearchFiledValue(QVariant());
    EXPECT_EQ(field->text(), QStringLiteral("kept"));
    EXPECT_TRUE(time->calls.isEmpty());
}

TEST_F(GalleryModesTest, selectAlbumIdIsTheAlbumShownOrSelectedInTheAlbumModeOnly)
{
    activateWithStandIns();
    album->group->tileDisplay->selectedAlbum = QStringLiteral("TILE");
    album->group->listDisplay->selectedAlbum = QStringLiteral("LIST");
    auto group = std::make_shared<PCGroupContent>();
    group->setGroupUUID(QStringLiteral("SHOWN"));
    album->contents->group = group;
    EXPECT_TRUE(page->selectAlbumId().isEmpty()); // events

    page->galleryAlbumMode();
    settle();
    EXPECT_EQ(page->selectAlbumId(), QStringLiteral("TILE"));
    album->group->shown = album->group->listDisplay.get();
    EXPECT_EQ(page->selectAlbumId(), QStringLiteral("LIST"));
    album->open(album->contents.get());
    EXPECT_EQ(page->selectAlbumId(), QStringLiteral("SHOWN"));

    page->gallerySettingMode();
    settle();
    EXPECT_TRUE(page->selectAlbumId().isEmpty());
}

TEST_F(GalleryModesTest, theListAndGridBoxesChooseTheDisplayOfTheModeShown)
{
    activateWithStandIns();
    time->calls.clear();
    page->list();
    EXPECT_EQ(checks(), QStringLiteral("10"));
    EXPECT_FALSE(page->listChck()->isEnabled());
    EXPECT_EQ(time->calls, (QStringList{QStringLiteral("cancelSearch"), QStringLiteral("setDisplayMode:0")}));
    page->grid();
    EXPECT_EQ(checks(), QStringLiteral("01"));
    EXPECT_EQ(time->calls.last(), QStringLiteral("setDisplayMode:1"));
    // Other values change nothing.
    page->grid_list(7);
    EXPECT_EQ(checks(), QStringLiteral("01"));
}

TEST_F(GalleryModesTest, anEventsContentsLeftForAnotherModeResumeTheFolderMonitors)
{
    activateWithStandIns();
    time->open(time->contents.get());
    time->group->shouldStartMonitor(false);
    ASSERT_EQ(time->group->monitorArr().size(), 1);
    page->galleryAlbumMode();
    EXPECT_TRUE(time->group->monitorArr().isEmpty());
}

TEST_F(GalleryModesTest, backOntoAnEventShowingAVideoGoesOneStepFurther)
{
    activateWithStandIns();
    auto video = std::make_shared<PCGalleryVideoController>();
    video->view()->setParent(time->view());
    time->setVideoViewController(video);
    time->open(video.get());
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
    EXPECT_FALSE(navigation()->canUndo());
}

} // namespace

// The stand-ins of the shared header are moc-ed once, here.
#include "moc_GalleryPageTestSupport.cpp"
