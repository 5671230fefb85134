// The older window's gallery album page on a generated library: three
// albums of photos in the real media store and media database, the album
// tiles, an album's contents and a photo, each switch one Back step; the
// placeholder while every album is empty; videos refused or shown at their
// size; Back from a video when the page is shown again.
#include "GalleryPagesTestSupport.h"

#include "MediaFixtures.h"
#include "PCContentsViewController.h"
#include "PCGalleryAlbumGroupViewController.h"
#include "PCGalleryAlbumViewController.h"
#include "PCGalleryGroupViewController.h"
#include "PCGalleryPhotoController.h"
#include "PCGalleryVideoController.h"
#include "PCGenerallyButton.h"
#include "PCMediaEmptyLibraryViewController.h"

#include <QFile>
#include <QLabel>

using namespace gallerypages;

namespace {

class GalleryAlbumPageTest : public GalleryPagesTest
{
protected:
    void SetUp() override
    {
        GalleryPagesTest::SetUp();
        page = OBLViewController::make<PCGalleryAlbumViewController>();
    }
    void TearDown() override
    {
        page.reset();
        window.reset();
        GalleryPagesTest::TearDown();
    }

    void addThreeAlbums()
    {
        addAlbum(QStringLiteral("Beach"), QStringLiteral("album-beach"), 3);
        addAlbum(QStringLiteral("Zoo"), QStringLiteral("album-zoo"), 2);
        addAlbum(QStringLiteral("Alps"), QStringLiteral("album-alps"), 4);
        save();
    }
    void open()
    {
        showPage(page->view());
        page->setActivateStatus(0);
        page->activate();
        settle();
    }
    PCGalleryAlbumGroupViewController* groups() const { return page->albumGroupViewController(); }
    PCContentsViewController* contents() const
    {
        return qobject_cast<PCContentsViewController*>(page->contentsViewController());
    }
    PCGroupContentPtr album(const QString& name) const
    {
        for (const PCGroupContentPtr& group : groups()->tileViewController()->tileArrayController()->arrangedObjects())
            if (group->groupName() == name)
                return group;
        return nullptr;
    }
    // The album opened from its tile, as a double click does.
    void openAlbum(const QString& name)
    {
        const PCGroupContentPtr group = album(name);
        ASSERT_TRUE(group);
        groups()->groupTileViewExpand(groups()->tileViewController().get(), group);
        settle();
    }

    std::shared_ptr<PCGalleryAlbumViewController> page;
};

} // namespace

TEST_F(GalleryAlbumPageTest, anAlbumThenAPhotoThenBackTwiceReturnsStepByStep)
{
    addThreeAlbums();
    open();
    ASSERT_TRUE(groups());
    EXPECT_EQ(page->activeViewController(), groups());
    EXPECT_TRUE(shown(groups()));
    EXPECT_EQ(groups()->groupType(), PCGroupContent::TypeGalleryAlbum);
    EXPECT_EQ(groups()->tileViewController()->tileArrayController()->arrangedObjects().size(), 3);
    EXPECT_FALSE(navigation()->canUndo());

    openAlbum(QStringLiteral("Alps"));
    ASSERT_TRUE(contents());
    EXPECT_EQ(page->activeViewController(), contents());
    EXPECT_TRUE(shown(contents()));
    EXPECT_FALSE(shown(groups()));
    EXPECT_EQ(contents()->groupContent()->groupUUID(), QStringLiteral("album-alps"));
    ASSERT_EQ(contents()->contentsArray().size(), 4);

    // A plain photo: no burst, no highlight video.
    posted.clear();
    page->contentsBrowserViewExpand(contents(), contents()->contentsArray(), 2);
    settle();
    auto* photo = qobject_cast<PCGalleryPhotoController*>(page->photoViewController());
    ASSERT_TRUE(photo);
    EXPECT_EQ(page->activeViewController(), photo);
    EXPECT_TRUE(shown(photo));
    EXPECT_FALSE(shown(contents()));
    EXPECT_EQ(photo->superClassName(), QStringLiteral("PCGalleryAlbumViewController"));
    EXPECT_EQ(photo->contents().size(), 4);
    EXPECT_EQ(photo->index(), 2);
    EXPECT_EQ(photo->groupContent(), contents()->groupContent());
    // Told by the album page as the photo opens, and by the photo page for
    // each selection of its strip: no highlight either way.
    EXPECT_GE(countOf(QStringLiteral("PC_NOTIFICATION_QUOVA_EDIT_STATE")), 1);
    EXPECT_EQ(lastObject(QStringLiteral("PC_NOTIFICATION_QUOVA_EDIT_STATE")), QVariant(QVariantList{false, false}));
    EXPECT_EQ(page->lastSelectGroupArray(), (QList<int>{1, 2, 3}));

    posted.clear();
    navigation()->undo();
    settle();
    EXPECT_EQ(page->activeViewController(), contents());
    EXPECT_TRUE(shown(contents()));
    EXPECT_FALSE(shown(photo));
    EXPECT_EQ(countOf(QStringLiteral("PC_NOTIFICATION_QUOVA_BUTTON")), 1);

    navigation()->undo();
    settle();
    EXPECT_EQ(page->activeViewController(), groups());
    EXPECT_TRUE(shown(groups()));
    EXPECT_FALSE(shown(contents()));
    EXPECT_FALSE(navigation()->canUndo());
}

TEST_F(GalleryAlbumPageTest, aPhotoOpenedFromTheContentsTellsWhetherItIsABurstOrAHighlight)
{
    addThreeAlbums();
    open();
    openAlbum(QStringLiteral("Zoo"));
    const QString stillVideo = homePath() + QStringLiteral("/still.mp4"); // no frames table
    struct Case
    {
        const char* name;
        bool burst;
        bool highlight;
        const char* notification;
        QVariant object;
    };
    const Case cases[] = {
        {"plain", false, false, "PC_NOTIFICATION_QUOVA_EDIT_STATE", QVariantList{false, false}},
        {"highlight without frames", false, true, "PC_NOTIFICATION_QUOVA_EDIT_STATE", QVariantList{true, false}},
        {"burst", true, false, "PC_NOTIFICATION_BURST_EDIT_STATE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PCGalleryContentPtr photo = content(QStringLiteral("photo-%1").arg(QLatin1String(c.name)), 1, {});
        if (c.burst)
            photo->setBurstFiles(PCGalleryContentList{content(QStringLiteral("shot-2"), 1, {})});
        if (c.highlight)
            photo->setQuovaFiles(PCGalleryContentList{content(QStringLiteral("clip"), 2, stillVideo)});
        const PCGalleryContentList items{content(QStringLiteral("first"), 1, {}), photo};
        notes.clear();
        page->contentsBrowserViewExpand(contents(), items, 1);
        settle();
        EXPECT_EQ(lastObject(QString::fromLatin1(c.notification)), c.object);
        auto* viewer = qobject_cast<PCGalleryPhotoController*>(page->photoViewController());
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->index(), 1);
        EXPECT_EQ(page->activeViewController(), viewer);
        navigation()->undo();
        settle();
        EXPECT_EQ(page->activeViewController(), contents());
    }
}

TEST_F(GalleryAlbumPageTest, everyAlbumEmptyShowsThePlaceholderWhoseButtonOpensTheSettings)
{
    addAlbum(QStringLiteral("Empty"), QStringLiteral("album-empty"), 0);
    addAlbum(QStringLiteral("Bare"), QStringLiteral("album-bare"), 0);
    save();
    open();
    PCMediaEmptyLibraryViewController* placeholder = page->noAlbumViewController();
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(shown(placeholder));
    EXPECT_EQ(placeholder->view()->parentWidget(), page->view());
    EXPECT_FALSE(shown(groups()));
    EXPECT_EQ(placeholder->emptyDescriptorFiled()->text(), text("NoData_GelleryLibrary"));
    EXPECT_EQ(placeholder->emptyTotorField()->text(), text("IMPORTSETTING_GALLERY"));
    EXPECT_EQ(placeholder->emptyWizardButn()->text(), text("ADDPHOTOBTNTEXT"));

    posted.clear();
    placeholder->emptyWizardButn()->click();
    EXPECT_EQ(countOf(QStringLiteral("PC_NOTIFICATIONENTERGALLERYSETTINGS")), 1);

    // A photo filed in an album: the next album change shows the tiles.
    addAlbum(QStringLiteral("Beach"), QStringLiteral("album-beach"), 1);
    save();
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_CREATEALBUM"), QStringLiteral("album-beach")));
    settle();
    EXPECT_FALSE(shown(placeholder));
    EXPECT_NE(placeholder->view()->parentWidget(), page->view());
    EXPECT_TRUE(shown(groups()));
}

TEST_F(GalleryAlbumPageTest, aVideoIsRefusedUnlessItPlaysAndIsShownAtItsSizeOtherwise)
{
    addThreeAlbums();
    open();
    openAlbum(QStringLiteral("Beach"));
    const QString broken = homePath() + QStringLiteral("/broken.mp4");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie");
    file.close();
    const QString clip = homePath() + QStringLiteral("/clip.mp4");
    ASSERT_TRUE(MediaFixtures::makeVideo(clip, 64, 48, 10));
    const PCGalleryContentList items = {contents()->contentsArray().first(),
                                        content(QStringLiteral("video-broken"), 2, broken),
                                        content(QStringLiteral("video-clip"), 2, clip)};

    presenter->answer(text("IDS_MediaPlayFailed"), 1);
    page->contentsBrowserViewExpand(contents(), items, 1);
    settle();
    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_EQ(presenter->requests().back().title, text("Video_Resolution_Not_Support_Title"));
    EXPECT_EQ(page->activeViewController(), contents());
    EXPECT_FALSE(page->videoViewController());

    page->contentsBrowserViewExpand(contents(), items, 2);
    settle();
    auto* video = qobject_cast<PCGalleryVideoController*>(page->videoViewController());
    ASSERT_TRUE(video);
    EXPECT_EQ(page->activeViewController(), video);
    EXPECT_TRUE(shown(video));
    // Smaller than the page both ways: centred at its natural size.
    EXPECT_EQ(video->view()->geometry(), QRect(368, 226, 64, 48));
    EXPECT_EQ(video->index(), 1);
    EXPECT_EQ(video->contents().size(), 2);
    EXPECT_EQ(presenter->requests().size(), 1u);
    // The page plays it.
    ASSERT_NE(moviePorts->last, nullptr);
    EXPECT_EQ(moviePorts->last->path(), clip);
    EXPECT_EQ(video->videoView()->movie(), moviePorts->last);

    // The gallery is left on the video and comes back to the page by Back:
    // the page steps off the video once more, after its activation, to the
    // contents (its own Back steps went when it was left).
    page->deactivate();
    page->updateBackState(1);
    page->activate();
    EXPECT_EQ(page->activeViewController(), video);
    settle();
    EXPECT_EQ(page->activeViewController(), contents());
    EXPECT_TRUE(shown(contents()));
    EXPECT_FALSE(shown(video));
}

TEST_F(GalleryAlbumPageTest, aVideoOfTheAlbumListNotAmongItsMembersIsRefused)
{
    addThreeAlbums();
    open();
    presenter->answer(text("IDS_MediaPlayFailed"), 1);
    page->openGroupItem(groups(), album(QStringLiteral("Zoo")),
                        content(QStringLiteral("elsewhere"), 2, homePath() + QStringLiteral("/clip.mp4")));
    settle();
    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_EQ(presenter->requests().back().key, text("IDS_MediaPlayFailed"));
    EXPECT_EQ(page->activeViewController(), groups());
}

TEST_F(GalleryAlbumPageTest, leavingOrRestoringDropsThePageBackStepsAndComingBackByBackKeepsTheLevel)
{
    addThreeAlbums();
    open();
    openAlbum(QStringLiteral("Zoo"));
    ASSERT_TRUE(navigation()->canUndo());

    // The contents were loaded; a dirty gallery asks them for new states.
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"), 3));
    EXPECT_EQ(contents()->contentType(), 3);

    page->deactivate();
    EXPECT_FALSE(navigation()->canUndo());
    page->updateBackState(1);
    page->activate();
    settle();
    EXPECT_EQ(page->activeViewController(), contents());
    EXPECT_TRUE(shown(contents()));
    EXPECT_FALSE(shown(groups()));

    // Restored to the album tiles: no step leads back into the album.
    openAlbum(QStringLiteral("Alps"));
    ASSERT_TRUE(navigation()->canUndo());
    page->restore();
    settle();
    EXPECT_EQ(page->activeViewController(), groups());
    EXPECT_TRUE(shown(groups()));
    EXPECT_FALSE(shown(contents()));
    EXPECT_FALSE(navigation()->canUndo());
}
