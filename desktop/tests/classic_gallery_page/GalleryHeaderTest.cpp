// The gallery page's header: what each sub-page's activation shows, hides
// and tells the toolbar; the photo tools' notifications and clicks; Edit
// and New album following the selection; a screenshot.
#include "GalleryPageTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "PCContentsViewController.h"
#include "PCGalleryAlbumGroupViewController.h"
#include "PCGalleryListViewController.h"
#include "PCGalleryPhotoController.h"
#include "PCGallerySettingsViewController.h"
#include "PCGalleryTimeGroupViewController.h"
#include "PCGalleryVideoController.h"

#include "controls_support/OBLControlsTestKit.h"
#include "OBLLocalization.h"
#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "ScriptedDevice.h"

#include <QDir>
#include <QImage>

using namespace gallerypage;

namespace {

class GalleryHeaderTest : public GalleryPageTest
{
protected:
    // What the header shows: check boxes, New album, Edit, Details (for the
    // photo tools), the search field; "-" hidden, "x" shown.
    QString visibleTools() const
    {
        QString marks;
        for (QWidget* control : {static_cast<QWidget*>(page->listChck()), static_cast<QWidget*>(page->newAlbumButn()),
                                 static_cast<QWidget*>(page->editButn()), static_cast<QWidget*>(page->detailButn()),
                                 static_cast<QWidget*>(page->cropButn()), static_cast<QWidget*>(page->searchField())})
            marks += shown(control) ? QLatin1Char('x') : QLatin1Char('-');
        return marks;
    }
};

TEST_F(GalleryHeaderTest, eachSubPageArrangesTheHeaderAndTheToolbar)
{
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<PCMediaViewController>()> make;
        qint64 mode; // gallery type shown
        const char* tools;
        bool searchEnabled;
        int toolbarMode; // 0: not told
    };
    const Case cases[] = {
        {"photo", [] { return OBLViewController::make<PCGalleryPhotoController>(); }, 5, "---xxx", false, 6},
        {"video", [] { return OBLViewController::make<PCGalleryVideoController>(); }, 6, "-----x", false, 7},
        {"album items", [] { return OBLViewController::make<PCContentsViewController>(); }, 5, "-xx--x", true, 4},
        {"event items", [] { return OBLViewController::make<PCContentsViewController>(); }, 6, "--x--x", true, 4},
        {"event groups", [] { return OBLViewController::make<PCGalleryTimeGroupViewController>(); }, 6, "x----x", true, 3},
        {"album groups", [] { return OBLViewController::make<PCGalleryAlbumGroupViewController>(); }, 5, "xx---x", true, 5},
        {"settings", [] { return OBLViewController::make<PCGallerySettingsViewController>(); }, 7, "------", true, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        page = OBLViewController::make<PCGalleryViewController>();
        page->setToolbarViewController(toolbar);
        toolbar->showToolsView(0, 0);
        page->setLastSelectedGalleryType(test.mode);
        page->toolBarBackUndo(test.mode == 7 ? 5 : test.mode);
        page->searchField()->setText(QStringLiteral("old"));
        const auto sub = test.make();
        page->mediaViewControllerActivate(sub.get());
        EXPECT_EQ(visibleTools(), QString::fromLatin1(test.tools));
        EXPECT_EQ(page->searchField()->isEnabled(), test.searchEnabled);
        EXPECT_EQ(toolbar->subViewMode(), test.toolbarMode);
        EXPECT_TRUE(page->searchField()->text().isEmpty());
    }
    // Settings marks its own mode button only.
    EXPECT_EQ(page->settingButn()->controlState(), 1);
    EXPECT_EQ(page->albumButn()->controlState(), 0);
}

TEST_F(GalleryHeaderTest, groupPagesChooseTheBoxesFromTheirDisplay)
{
    auto groups = OBLViewController::make<PCGalleryAlbumGroupViewController>();
    groups->view();
    groups->setDisplayMode(0);
    settle();
    page->mediaViewControllerActivate(groups.get());
    EXPECT_EQ(checks(), QStringLiteral("10"));
    groups->setDisplayMode(1);
    settle();
    page->mediaViewControllerActivate(groups.get());
    EXPECT_EQ(checks(), QStringLiteral("01"));
    // The list display reporting by the user's navigation chooses list and
    // leaves New album disabled until the next selection.
    auto list = OBLViewController::make<PCGalleryListViewController>();
    page->mediaViewControllerActivate(list.get());
    EXPECT_EQ(checks(), QStringLiteral("10"));
    EXPECT_FALSE(page->newAlbumButn()->isEnabled());
}

TEST_F(GalleryHeaderTest, toolClicksPostForTheModeShownAndCropHoldsTheTools)
{
    activate();
    QStringList posted;
    const auto center = OBLNotificationCenter::defaultCenter();
    QList<OBLNotificationCenter::ObserverId> ids;
    for (const char* name : {PC_NOTIFICATIONCROP, PC_NOTIFICATIONDELETE, PC_NOTIFICATION_THUMB})
        ids.append(center->addObserver(QString::fromLatin1(name), [&](const OBLNotification& n) {
            const QString* object = std::any_cast<QString>(&n.object());
            posted.append(n.name() + QLatin1Char(':') + (object ? *object : QString()));
        }));
    auto photo = OBLViewController::make<PCGalleryPhotoController>();
    page->mediaViewControllerActivate(photo.get());

    page->deleteButton()->click();
    page->thumbButn()->click();
    page->cropButn()->click();
    // The class name of the mode page shown lets only its photo page act.
    EXPECT_EQ(posted, (QStringList{QStringLiteral("PC_NOTIFICATIONDELETE:PCGalleryTimeViewController"),
                                   QStringLiteral("PC_NOTIFICATION_THUMB:"),
                                   QStringLiteral("PC_NOTIFICATIONCROP:PCGalleryTimeViewController")}));
    // The page hears its own crop: the tools wait for the crop's end.
    EXPECT_FALSE(page->detailButn()->isEnabled());
    EXPECT_FALSE(page->rotateLeftButn()->isEnabled());
    EXPECT_FALSE(page->deleteButton()->isEnabled());
    center->post(QString::fromLatin1(PC_NOTIFICATIONENDCROP));
    EXPECT_TRUE(page->detailButn()->isEnabled());
    EXPECT_TRUE(page->cropButn()->isEnabled());
    for (const auto id : ids)
        center->removeObserver(id);
}

TEST_F(GalleryHeaderTest, aHighlightItemShowsSaveFrameDisabledUntilItIsEnabled)
{
    auto photo = OBLViewController::make<PCGalleryPhotoController>();
    page->mediaViewControllerActivate(photo.get());
    const auto center = OBLNotificationCenter::defaultCenter();
    PCToolbarButton* saveFrame = page->quovaButton();

    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_QUOVA_EDIT_STATE), QVariantList{1, 1}));
    EXPECT_TRUE(shown(saveFrame));
    EXPECT_FALSE(saveFrame->isEnabled());
    EXPECT_FALSE(page->cropButn()->isEnabled());
    EXPECT_TRUE(page->detailButn()->isEnabled());
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_ISENABLE_QUOVA), 7));
    EXPECT_FALSE(saveFrame->isEnabled());
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_ISENABLE_QUOVA), 1));
    EXPECT_TRUE(saveFrame->isEnabled());

    // Without a phone the phone button stays hidden and Save frame sits
    // left of Details.
    page->buttonLocation({}, 6);
    EXPECT_FALSE(shown(page->indicatorButn()));
    EXPECT_EQ(saveFrame->x(), page->detailButn()->x() - (saveFrame->width() + 10));

    // A plain photo again: the rotation tools come back, Save frame goes.
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_QUOVA_EDIT_STATE), QVariantList{0, 0}));
    EXPECT_FALSE(shown(saveFrame));
    EXPECT_TRUE(page->cropButn()->isEnabled());
    // A short list counts as no highlight.
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_QUOVA_EDIT_STATE), QVariantList{1}));
    EXPECT_FALSE(shown(saveFrame));

    // The highlight flags of each mode, by the photo page's owner.
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_QUOVA),
                                       QStringLiteral("PCGalleryAlbumViewController-1")));
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_QUOVA),
                                       QStringLiteral("PCGalleryTimeViewController-0")));
    EXPECT_EQ(page->isAlbumQuova(), 1);
    EXPECT_EQ(page->isTimeQuova(), 0);
}

// The photo page's six tools show only pictures: each is named and draws a
// symbol; once the photo is on the phone the phone tool says it removes it
// and shows a phone (with a minus), not a bare dash.
TEST_F(GalleryHeaderTest, thePhotoToolsAreNamedAndDrawnAndASentPhotoShowsItIsOnThePhone)
{
    auto device = std::make_shared<ScriptedDevice>();
    device->setIdentity(QStringLiteral("UUID-G"), QStringLiteral("Z1"), QStringLiteral("Zelto G"));
    device->setDeviceAvailable(true);
    auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceUUID(QStringLiteral("UUID-G"));
    phone->setDeviceState(3);
    phone->setDeviceStorage(QStringLiteral("internalStorage"));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});

    auto photo = OBLViewController::make<PCGalleryPhotoController>();
    page->mediaViewControllerActivate(photo.get());
    page->buttonLocation({}, 6);
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERY_INDICATOR_STATE), 0));
    const struct
    {
        const char* name;
        PCToolbarButton* button;
    } tools[] = {{"details", page->detailButn()},          {"rotate left", page->rotateLeftButn()},
                 {"delete", page->deleteButton()},         {"rotate right", page->rotateRightButn()},
                 {"crop", page->cropButn()},               {"phone", page->indicatorButn()}};
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.name);
        ASSERT_TRUE(shown(tool.button));
        EXPECT_FALSE(tool.button->toolTip().isEmpty());
        EXPECT_FALSE(tool.button->accessibleName().isEmpty());
        const OBLInk ink = inkOver(tool.button->grab().toImage(), QColor());
        EXPECT_TRUE(ink.isSymbol()) << ink.pixels << " ink pixels in " << ink.box.width() << "x" << ink.box.height();
    }
    EXPECT_EQ(page->indicatorButn()->toolTip(), OBLLocalization::localizedString(QStringLiteral("Tips_For_Sendtophone")));

    // Sent: the photo page tells the header it is on the phone.
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERY_INDICATOR_STATE), 1));
    PCToolbarButton* onPhone = page->indicatorButn();
    EXPECT_EQ(onPhone->toolTip(), OBLLocalization::localizedString(QStringLiteral("Tips_For_Removefromphone")));
    EXPECT_EQ(onPhone->accessibleName(), onPhone->toolTip());
    const OBLInk ink = inkOver(onPhone->grab().toImage(), QColor());
    EXPECT_TRUE(ink.isSymbol());
    EXPECT_GE(ink.box.height() * 2, onPhone->height()) << "a dash, not a phone";

    // The header with the photo tools, kept for a look.
    page->view()->resize(900, 500);
    const QImage shot = page->groupView()->grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("classic_photo_tools.png"))));
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
}

TEST_F(GalleryHeaderTest, editFollowsAPhotoSelectionAndNewAlbumAnySelection)
{
    // The centre's changes reach the buttons by its notifier.
    const auto selection = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
    page->observeValueForKeyPath();
    EXPECT_FALSE(page->editButn()->isEnabled());
    EXPECT_FALSE(page->newAlbumButn()->isEnabled());
    selection->setIsMediaSelected(true);
    selection->setSelectedMediaType(PCMediaSelectionCenter::TypeGalleryVideo);
    EXPECT_FALSE(page->editButn()->isEnabled());
    EXPECT_TRUE(page->newAlbumButn()->isEnabled());
    selection->setSelectedMediaType(PCMediaSelectionCenter::TypeGalleryPhoto);
    EXPECT_TRUE(page->editButn()->isEnabled());
    selection->clearSelection();
    EXPECT_FALSE(page->editButn()->isEnabled());
    EXPECT_FALSE(page->newAlbumButn()->isEnabled());
}

TEST_F(GalleryHeaderTest, theHeaderIsDrawnWhiteWithItsModeTitles)
{
    activate();
    QWidget* view = page->view();
    view->resize(900, 500);
    const QImage shot = view->grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("classic_gallery_page.png"))));
    const QRect header = page->groupView()->geometry();
    EXPECT_EQ(shot.pixelColor(header.right() - 2, header.top() + 2), QColor(Qt::white));
    // The mode titles are drawn: dark pixels inside the Album button.
    const QRect albumTitle = page->albumButn()->geometry();
    int dark = 0;
    for (int y = albumTitle.top(); y <= albumTitle.bottom(); ++y)
        for (int x = albumTitle.left(); x <= albumTitle.right(); ++x)
            dark += shot.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 10);
    // The mode buttons: at least 100 wide, 20 apart, in a row.
    const QRect events = page->eventButn()->geometry();
    const QRect settings = page->settingButn()->geometry();
    EXPECT_GE(albumTitle.width(), 100);
    EXPECT_EQ(events.x(), albumTitle.x() + albumTitle.width() + 20);
    EXPECT_EQ(settings.x(), events.x() + events.width() + 20);
    EXPECT_EQ(events.y(), albumTitle.y());
}

} // namespace
