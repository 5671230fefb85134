// The gallery's action lists: for every view of the gallery the buttons,
// what enables each of them and the one page class a press goes to; the
// buttons following their sources; the phone buttons leaving with the
// phone, held while a photo is cropped and dropped by the re-check after
// the crop.
#include "GalleryActionsFixture.h"

#include "OBLNotification.h"
#include "QVActionListViewController.h"
#include "QVCheckButn.h"
#include "QVEnabledBinding.h"
#include "QVGalleryPhoneViewController.h"
#include "QVGalleryViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVPVIconsViewController.h"
#include "QVPVMediaContent.h"
#include "QVPhonePhotoDetailViewController.h"
#include "QVPhotoDetailViewController.h"
#include "QVVideoDetailViewController.h"

#include <QMap>

namespace {

using Split = QVNaviActionSplitViewController;
using queuetest::spinUntil;

// The entry types a photo detail page may show.
constexpr int kPhoto = 0;
constexpr int kQuova = 1;
constexpr int kBurst = 2;

struct Recorder
{
    QList<quint64> actions;
};

// A page that records its presses. Without a meta-object of its own it is,
// to the meta-object system, the page class it derives from.
template<class Page>
struct Recording : Page, Recorder
{
    using Page::Page;
    void doAction(quint64 code) override { actions.append(code); }
};

std::shared_ptr<QVPVMediaContent> entryOfType(int type)
{
    auto entry = std::make_shared<QVPVMediaContent>();
    entry->setType(type);
    return entry;
}

template<class Page, class... Args>
std::pair<std::shared_ptr<OBLViewController>, Recorder*> recordingPage(Args&&... args)
{
    const auto page = OBLViewController::make<Recording<Page>>(std::forward<Args>(args)...);
    return {page, page.get()};
}

// Page classes derived from gallery pages: other pages, not theirs.
class IconsLikePage : public QVPVIconsViewController
{
    Q_OBJECT
public:
    QList<quint64> actions;
    void doAction(quint64 code) override { actions.append(code); }
};

class PhotoLikePage : public QVPhotoDetailViewController
{
    Q_OBJECT
public:
    PhotoLikePage() : QVPhotoDetailViewController(nullptr, entryOfType(kPhoto)) {}
    QList<quint64> actions;
    void doAction(quint64 code) override { actions.append(code); }
};

class galleryActionLists : public GalleryActionsTest
{
protected:
    void SetUp() override
    {
        GalleryActionsTest::SetUp();
        // A plain pane in the outline's place: these cases are about the
        // buttons, not the navigation beside them.
        Split::setNaviPaneMaker([] { return OBLViewController::make<OBLViewController>(); });
        split()->view()->resize(274, 600);
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    }

    void TearDown() override
    {
        Split::setNaviPaneMaker({});
        GalleryActionsTest::TearDown();
    }

    static std::shared_ptr<Split> split() { return Split::sharedQVNaviActionSplitViewController(); }

    static void show(qint64 code, const QString& category = {})
    {
        QString path = QStringLiteral("QVVP_L0,4,nil,QVVP_L1,%1,nil").arg(code);
        if (!category.isEmpty())
            path += QStringLiteral(",QVVP_L2,64,") + category;
        paths()->initCurrentViewPath(path);
        split()->setViewPath();
    }

    static QList<int> codes() { return split()->actionListVC() ? split()->actionListVC()->listArr() : QList<int>{}; }
    static bool paneShown() { return !split()->isRightOrBottomHidden(); }
    static QVCheckButn* button(int tag) { return split()->actionListVC()->buttonForCode(tag); }

    // Tag -> the property its button follows ("" for none).
    static QMap<int, QByteArray> bindings()
    {
        QMap<int, QByteArray> bound;
        if (split()->actionListVC() && paneShown()) {
            for (QVCheckButn* b : split()->actionListVC()->butnArr())
                bound.insert(b->tag(), QVEnabledBinding::boundKeyPath(b));
        }
        return bound;
    }
};

TEST_F(galleryActionLists, everyCodeHasItsButtonsTheirBindingAndOnePageForPresses)
{
    const QMetaObject* gallery = &QVGalleryViewController::staticMetaObject;
    const QMetaObject* phoneGallery = &QVGalleryPhoneViewController::staticMetaObject;
    const QMetaObject* icons = &QVPVIconsViewController::staticMetaObject;
    const QMetaObject* phonePhoto = &QVPhonePhotoDetailViewController::staticMetaObject;
    const QMetaObject* photo = &QVPhotoDetailViewController::staticMetaObject;
    const QMetaObject* video = &QVVideoDetailViewController::staticMetaObject;
    const QByteArray selected = "isMediaSelected";
    const QByteArray crop = "isEnableImageCrop";
    struct Case
    {
        QList<qint64> codes;
        QString category; // level 2, key 64
        bool phone;
        QMap<int, QByteArray> buttons; // tag -> bound property; none: no list
        const QMetaObject* page;       // null: no page hears a press
        int entryType = -1;            // what the photo detail page shows
    };
    const QList<Case> cases{
        {{0, 1}, {}, false, {{0, selected}}, gallery},
        {{1}, QStringLiteral("Category_GalleryAlbum"), false, {{0, selected}}, gallery},
        {{1}, QStringLiteral("Category_GalleryTimeline"), false, {{0, selected}}, gallery},
        {{1}, QStringLiteral("Category_GalleryFolder"), false, {}, gallery},
        {{2, 6}, {}, true, {{0, selected}}, phoneGallery},
        {{3, 7}, {}, false, {{0, selected}}, icons},
        {{5, 0x8001}, {}, false, {{0, selected}}, icons},
        {{514}, {}, true, {{0, selected}}, phonePhoto},
        {{518}, {}, true, {{0, ""}}, phonePhoto},
        {{515, 517, 519, 0x8201}, {}, false, {{0, crop}, {6, crop}, {5, crop}, {4, crop}}, photo, kPhoto},
        {{1026, 1030}, {}, true, {}, phonePhoto},
        {{1027, 1029, 1031, 0x8401}, {}, false, {}, video},
        {{1027, 1029, 1031, 0x8401}, {}, true, {{2, ""}}, video},
        {{2051, 2053, 2055, 0x8801},
         {},
         false,
         {{0, crop}, {6, crop}, {5, crop}, {4, crop}, {8, crop}, {7, crop}},
         photo,
         kBurst},
        {{4099, 4101, 4103, 0x9001}, {}, false, {{0, "isQUOVADeleteEnable"}, {9, "isQUOVASaveFrameEnable"}}, photo,
         kQuova},
        {{0x200003, 0x200005, 0x200007, 0x208001}, {}, false, {}, video},
        {{0x200003, 0x200005, 0x200007, 0x208001}, {}, true, {{2, ""}}, video},
        {{4, 516, 1028, 0x8000, 0x200001}, {}, true, {}, nullptr},
    };

    // One recording page of each class a press may go to.
    const std::pair<std::shared_ptr<OBLViewController>, Recorder*> pages[] = {
        recordingPage<QVGalleryViewController>(),
        recordingPage<QVGalleryPhoneViewController>(),
        recordingPage<QVPVIconsViewController>(),
        recordingPage<QVPhonePhotoDetailViewController>(nullptr, QString()),
        recordingPage<QVVideoDetailViewController>(),
        recordingPage<QVPhotoDetailViewController>(nullptr, nullptr),
    };
    QVCheckButn pressed;
    pressed.setTag(Split::ActionCrop, QFont());

    for (const Case& c : cases) {
        for (const qint64 code : c.codes) {
            SCOPED_TRACE(QStringLiteral("code %1 %2 phone %3").arg(code).arg(c.category).arg(c.phone).toStdString());
            PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
            if (c.phone)
                connectPhone();
            // The detail bindings read the page in the centre when the list
            // is built.
            const auto detail = OBLViewController::make<Recording<QVPhotoDetailViewController>>(
                nullptr, c.entryType >= 0 ? entryOfType(c.entryType) : nullptr);
            media->setCenterVC(detail);
            show(code, c.category);
            EXPECT_EQ(paneShown(), !c.buttons.isEmpty());
            // The lists' order is another case's.
            EXPECT_EQ(bindings(), c.buttons);

            for (const auto& [page, recorder] : pages) {
                recorder->actions.clear();
                media->setCenterVC(page);
                split()->downInGallery(&pressed);
                const bool hears = page->metaObject() == c.page;
                EXPECT_EQ(recorder->actions, hears ? QList<quint64>{6} : QList<quint64>{})
                    << page->metaObject()->className();
            }
        }
    }
}

TEST_F(galleryActionLists, listsKeepTheirOrder)
{
    connectPhone();
    const struct
    {
        qint64 code;
        QList<int> list;
    } cases[] = {
        {515, {0, 6, 5, 4}},
        {2051, {0, 6, 5, 4, 8, 7}},
        {4099, {0, 9}},
        {1027, {2}},
        {0x208001, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        show(c.code);
        EXPECT_EQ(codes(), c.list);
        EXPECT_EQ(split()->configureListForGallery(), c.list);
    }
    paths()->close();
    EXPECT_TRUE(split()->configureListForGallery().isEmpty()) << "no path, no list";
}

TEST_F(galleryActionLists, buttonsFollowTheirSourcesAndLetGoOfThemWhenTheRuleSaysSo)
{
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    show(0x8001);
    QVCheckButn* remove = button(Split::ActionDelete);
    EXPECT_FALSE(remove->isEnabled());
    selection->setIsMediaSelected(true);
    ASSERT_TRUE(spinUntil([&] { return remove->isEnabled(); }));
    selection->setIsMediaSelected(false);
    ASSERT_TRUE(spinUntil([&] { return !remove->isEnabled(); }));

    // A Rename button in a library list needs exactly one item.
    show(1);
    split()->initActionVC({Split::ActionRename, Split::ActionDelete});
    split()->updateGalleryListState();
    EXPECT_EQ(QVEnabledBinding::boundKeyPath(button(Split::ActionRename)), "isSelectOne");

    // The photo's buttons follow the page's crop state.
    const auto photo = OBLViewController::make<QVPhotoDetailViewController>(nullptr, entryOfType(kPhoto));
    media->setCenterVC(photo);
    show(519);
    photo->setEnableImageCrop(false);
    ASSERT_TRUE(spinUntil([&] {
        for (QVCheckButn* b : split()->actionListVC()->butnArr())
            if (b->isEnabled())
                return false;
        return true;
    }));
    photo->setEnableImageCrop(true);
    ASSERT_TRUE(spinUntil([&] { return button(Split::ActionRotateLeft)->isEnabled(); }));

    // A burst's page under a photo code binds nothing.
    media->setCenterVC(OBLViewController::make<QVPhotoDetailViewController>(nullptr, entryOfType(kBurst)));
    show(515);
    EXPECT_EQ(bindings(), (QMap<int, QByteArray>{{0, ""}, {6, ""}, {5, ""}, {4, ""}}));

    // The highlight video's two flags, each on its own button.
    const auto quova = OBLViewController::make<QVPhotoDetailViewController>(nullptr, entryOfType(kQuova));
    media->setCenterVC(quova);
    show(0x9001);
    QVCheckButn* saveFrame = button(Split::ActionSaveFrame);
    quova->setQUOVADeleteEnable(true);
    ASSERT_TRUE(spinUntil([&] { return button(Split::ActionDelete)->isEnabled(); }));
    EXPECT_FALSE(saveFrame->isEnabled());
    quova->setQUOVASaveFrameEnable(true);
    ASSERT_TRUE(spinUntil([&] { return saveFrame->isEnabled(); }));

    // Save frame lets go of the page once another page is in the centre;
    // Delete keeps its binding, as the rule leaves it.
    media->setCenterVC(OBLViewController::make<QVVideoDetailViewController>());
    split()->updateGalleryListState();
    EXPECT_EQ(QVEnabledBinding::boundKeyPath(saveFrame), "");
    EXPECT_EQ(QVEnabledBinding::boundKeyPath(button(Split::ActionDelete)), "isQUOVADeleteEnable");
    // A highlight page showing a photo: only Save frame binds.
    media->setCenterVC(OBLViewController::make<QVPhotoDetailViewController>(nullptr, entryOfType(kPhoto)));
    show(4099);
    EXPECT_EQ(bindings(), (QMap<int, QByteArray>{{0, ""}, {9, "isQUOVASaveFrameEnable"}}));
}

TEST_F(galleryActionLists, aPageClassDerivedFromTheExpectedOneHearsNoPress)
{
    QVCheckButn pressed;
    pressed.setTag(Split::ActionDelete, QFont());
    const auto iconsLike = OBLViewController::make<IconsLikePage>();
    media->setCenterVC(iconsLike);
    show(5);
    split()->downInGallery(&pressed);
    EXPECT_TRUE(iconsLike->actions.isEmpty());

    const auto photoLike = OBLViewController::make<PhotoLikePage>();
    media->setCenterVC(photoLike);
    show(515);
    split()->downInGallery(&pressed);
    EXPECT_TRUE(photoLike->actions.isEmpty());

    const auto icons = OBLViewController::make<Recording<QVPVIconsViewController>>();
    media->setCenterVC(icons);
    show(5);
    split()->downAction(button(Split::ActionDelete));
    EXPECT_EQ(icons->actions, QList<quint64>{0}) << "the list's own press reaches the page";
    paths()->close();
    split()->downInGallery(&pressed);
    EXPECT_EQ(icons->actions, QList<quint64>{0}) << "nothing without a path";
}

TEST_F(galleryActionLists, aVanishedPhoneTakesThePhoneButtonsExceptWhileCroppingUntilTheRecheck)
{
    const auto vanish = [] {
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        split()->notifyDeviceVanished(OBLNotification::make(QStringLiteral("vanished"), 0));
    };
    const auto detail = OBLViewController::make<QVPhotoDetailViewController>(nullptr, entryOfType(kPhoto));
    media->setCenterVC(detail);

    struct Case
    {
        qint64 code;
        bool cropping;
        QList<int> afterVanish;
    };
    const Case cases[] = {
        {515, false, {0, 6, 5, 4}},
        {0x8201, true, {0, 6, 5, 4, 2}},
        {2055, true, {0, 6, 5, 4, 8, 7, 2}},
        {4103, false, {0, 9}},
        {0x200007, false, {}},
        {1031, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        connectPhone();
        detail->setImageCropping(false);
        show(c.code);
        // The item is not on the phone: Send joins the list.
        if (!split()->actionListVC()->listArr().contains(Split::ActionSendToPhone))
            split()->actionForDeviceIndicator(0);
        ASSERT_TRUE(codes().contains(Split::ActionSendToPhone));
        detail->setImageCropping(c.cropping);
        vanish();
        EXPECT_EQ(codes(), c.afterVanish);
        EXPECT_EQ(split()->rightOrBottomVCOffset(),
                  QVActionListViewController::paneHeightForCount(c.afterVanish.size()));

        // The crop ends; the re-check finds no phone.
        detail->setImageCropping(false);
        split()->configureListForGalleryCheckDevice();
        QList<int> rest = c.afterVanish;
        rest.removeAll(Split::ActionSendToPhone);
        EXPECT_EQ(codes(), rest);
    }

    // A phone still there keeps them through the re-check, and the buttons
    // are bound anew.
    connectPhone();
    show(515);
    split()->actionForDeviceIndicator(1);
    QVEnabledBinding::unbind(button(Split::ActionDelete));
    split()->configureListForGalleryCheckDevice();
    EXPECT_EQ(codes(), (QList<int>{0, 6, 5, 4, 3}));
    EXPECT_EQ(QVEnabledBinding::boundKeyPath(button(Split::ActionDelete)), "isEnableImageCrop");

    // Views without phone buttons lose nothing.
    show(5);
    split()->initActionVC({0, 2, 3});
    vanish();
    EXPECT_EQ(codes(), (QList<int>{0, 2, 3}));
}

} // namespace

#include "GalleryActionListsTest.moc"
