// The gallery's action lists of the navigation and action split: which
// buttons each gallery page offers, what enables them, and which page a
// press goes to. One table by level-1 key code decides all three.
#include "QVNaviActionSplitViewController.h"

#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "QVActionListViewController.h"
#include "QVCheckButn.h"
#include "QVGalleryPhoneViewController.h"
#include "QVGalleryViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMediaSplitViewController.h"
#include "QVPVIconsViewController.h"
#include "QVPVMediaContent.h"
#include "QVPhonePhotoDetailViewController.h"
#include "QVPhotoDetailViewController.h"
#include "QVVideoDetailViewController.h"
#include "QVViewPathMgr.h"

#include <QHash>

namespace {

using Split = QVNaviActionSplitViewController;

// What decides the buttons' enabled states.
enum class Binding {
    None,
    AlbumsOrTimeline, // the shared selection; Rename needs exactly one
    Selection,        // the shared selection
    PhotoDetail,      // the photo detail page's crop state
    BurstDetail,
    QuovaDetail,      // the highlight video's frame and delete states
};

// How the phone's disappearance touches the list.
enum class PhoneButtons {
    Kept,
    Removed,              // Send and Remove go
    RemovedUnlessCropping // ... except while the photo detail page crops
};

struct GalleryView
{
    // Appends the list; the library gallery's list also depends on level 2.
    void (*list)(QList<int>&);
    Binding binding;
    // The page class a press is for.
    const QMetaObject* page;
    PhoneButtons phoneButtons = PhoneButtons::Kept;
};

void libraryGalleryList(QList<int>& list)
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    const QStringList keys = paths->level2Keys();
    const QStringList values = paths->level2Values();
    const qsizetype at = keys.indexOf(QStringLiteral("64"));
    const QString category = at >= 0 && at < values.size() ? values.at(at) : QString();
    if (category == QLatin1String("Category_GalleryAlbum"))
        Split::setButtonList4Album(list);
    else if (at < 0 || category == QLatin1String("Category_GalleryTimeline"))
        Split::setButtonList4Timeline(list);
}

const QHash<qint64, GalleryView>& galleryViews()
{
    static const QHash<qint64, GalleryView> views = [] {
        QHash<qint64, GalleryView> table;
        const auto add = [&table](std::initializer_list<qint64> codes, const GalleryView& view) {
            for (qint64 code : codes)
                table.insert(code, view);
        };
        const QMetaObject* gallery = &QVGalleryViewController::staticMetaObject;
        const QMetaObject* phoneGallery = &QVGalleryPhoneViewController::staticMetaObject;
        const QMetaObject* icons = &QVPVIconsViewController::staticMetaObject;
        const QMetaObject* phonePhoto = &QVPhonePhotoDetailViewController::staticMetaObject;
        const QMetaObject* photo = &QVPhotoDetailViewController::staticMetaObject;
        const QMetaObject* video = &QVVideoDetailViewController::staticMetaObject;
        add({0, 1}, {&libraryGalleryList, Binding::AlbumsOrTimeline, gallery});
        add({2, 6}, {&Split::setButtonList4PhonePhoto, Binding::Selection, phoneGallery});
        add({3, 7}, {&Split::setButtonList4Album, Binding::AlbumsOrTimeline, icons});
        add({5, 0x8001}, {&Split::setButtonList4Icons, Binding::Selection, icons});
        add({514}, {&Split::setButtonList4PhonePhoto, Binding::Selection, phonePhoto});
        add({518}, {&Split::setButtonList4PhonePhoto, Binding::None, phonePhoto});
        add({515, 517, 519, 0x8201},
            {&Split::setButtonList4Photo, Binding::PhotoDetail, photo, PhoneButtons::RemovedUnlessCropping});
        add({1026, 1030}, {&Split::setButtonList4PhoneVideo, Binding::None, phonePhoto});
        add({1027, 1029, 1031, 0x8401}, {&Split::setButtonList4Video, Binding::None, video, PhoneButtons::Removed});
        add({2051, 2053, 2055, 0x8801},
            {&Split::setButtonList4Burst, Binding::BurstDetail, photo, PhoneButtons::RemovedUnlessCropping});
        add({4099, 4101, 4103, 0x9001},
            {&Split::setButtonList4QUOVA, Binding::QuovaDetail, photo, PhoneButtons::RemovedUnlessCropping});
        add({0x200003, 0x200005, 0x200007, 0x208001},
            {&Split::setButtonList4SlomoVideo, Binding::None, video, PhoneButtons::Removed});
        return table;
    }();
    return views;
}

// The current path's view; null without a path or for a code of no list.
const GalleryView* currentView()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isEmpty())
        return nullptr;
    const auto& views = galleryViews();
    const auto found = views.constFind(paths->level1KeyCode());
    return found == views.constEnd() ? nullptr : &found.value();
}

bool phoneHasStorage()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    return phone && !phone->deviceStorage().isEmpty();
}

// The centre page as a photo detail page, and the type of what it shows
// (0 photo, 1 highlight video, 2 burst; -1 nothing).
QVPhotoDetailViewController* photoDetail(const std::shared_ptr<OBLViewController>& centre, int* contentType)
{
    auto* detail = qobject_cast<QVPhotoDetailViewController*>(centre.get());
    *contentType = detail && detail->mediaContent() ? detail->mediaContent()->type() : -1;
    return detail;
}

} // namespace

// ---- lists

void QVNaviActionSplitViewController::setButtonList4Album(QList<int>& list)
{
    list.append(ActionDelete);
}

void QVNaviActionSplitViewController::setButtonList4Timeline(QList<int>& list)
{
    list.append(ActionDelete);
}

void QVNaviActionSplitViewController::setButtonList4Icons(QList<int>& list)
{
    list.append(ActionDelete);
}

void QVNaviActionSplitViewController::setButtonList4PhonePhoto(QList<int>& list)
{
    list.append(ActionDelete);
}

void QVNaviActionSplitViewController::setButtonList4PhoneVideo(QList<int>&) {}

void QVNaviActionSplitViewController::setButtonList4Photo(QList<int>& list)
{
    list.append({ActionDelete, ActionCrop, ActionRotateRight, ActionRotateLeft});
}

void QVNaviActionSplitViewController::setButtonList4Video(QList<int>& list)
{
    if (phoneHasStorage())
        list.append(ActionSendToPhone);
}

void QVNaviActionSplitViewController::setButtonList4SlomoVideo(QList<int>& list)
{
    setButtonList4Video(list);
}

void QVNaviActionSplitViewController::setButtonList4Burst(QList<int>& list)
{
    list.append({ActionDelete, ActionCrop, ActionRotateRight, ActionRotateLeft, ActionCover, ActionBestShot});
}

void QVNaviActionSplitViewController::setButtonList4QUOVA(QList<int>& list)
{
    list.append({ActionDelete, ActionSaveFrame});
}

QList<int> QVNaviActionSplitViewController::configureListForGallery()
{
    QList<int> list;
    if (const GalleryView* view = currentView())
        view->list(list);
    return list;
}

// ---- states

void QVNaviActionSplitViewController::bindButtonForAlbumOrTimeline(QVCheckButn* button)
{
    unbindButton(button);
    bindButton(button, QVMediaSelectionCenter::sharedQVMediaSelectionCenter().get(),
               button->tag() == ActionRename ? "isSelectOne" : "isMediaSelected");
}

void QVNaviActionSplitViewController::bindButtonForIcon(QVCheckButn* button)
{
    unbindButton(button);
    bindButton(button, QVMediaSelectionCenter::sharedQVMediaSelectionCenter().get(), "isMediaSelected");
}

void QVNaviActionSplitViewController::bindButtonForGalleryPhotoDetail(QVCheckButn* button)
{
    const int tag = button->tag();
    if (tag != ActionDelete && (tag < ActionSendToPhone || tag > ActionCrop))
        return;
    int type = -1;
    if (QVPhotoDetailViewController* detail = photoDetail(mediaCentre(), &type); detail && type == 0) {
        unbindButton(button);
        bindButton(button, detail, "isEnableImageCrop");
    }
}

void QVNaviActionSplitViewController::bindButtonForGalleryBurstDetail(QVCheckButn* button)
{
    const int tag = button->tag();
    if (tag != ActionDelete && (tag < ActionSendToPhone || tag > ActionCover))
        return;
    int type = -1;
    if (QVPhotoDetailViewController* detail = photoDetail(mediaCentre(), &type); detail && type == 2) {
        unbindButton(button);
        bindButton(button, detail, "isEnableImageCrop");
    }
}

void QVNaviActionSplitViewController::bindButtonForQUOVA(QVCheckButn* button)
{
    if (button->tag() != ActionDelete)
        return;
    int type = -1;
    if (QVPhotoDetailViewController* detail = photoDetail(mediaCentre(), &type); detail && type == 1) {
        unbindButton(button);
        bindButton(button, detail, "isQUOVADeleteEnable");
    }
}

void QVNaviActionSplitViewController::bindSaveFrameButtonForQUOVA(QVCheckButn* button)
{
    if (button->tag() != ActionSaveFrame)
        return;
    unbindButton(button);
    int type = -1;
    if (QVPhotoDetailViewController* detail = photoDetail(mediaCentre(), &type))
        bindButton(button, detail, "isQUOVASaveFrameEnable");
}

void QVNaviActionSplitViewController::updateGalleryListState()
{
    const GalleryView* view = currentView();
    if (!m_actionListVC || !view)
        return;
    // The buttons are walked from a copy: a binding may reach a button's
    // state, never the list.
    const QList<QVCheckButn*> buttons = m_actionListVC->butnArr();
    for (QVCheckButn* button : buttons) {
        switch (view->binding) {
        case Binding::AlbumsOrTimeline:
            bindButtonForAlbumOrTimeline(button);
            break;
        case Binding::Selection:
            bindButtonForIcon(button);
            break;
        case Binding::PhotoDetail:
            bindButtonForGalleryPhotoDetail(button);
            break;
        case Binding::BurstDetail:
            bindButtonForGalleryBurstDetail(button);
            break;
        case Binding::QuovaDetail:
            bindSaveFrameButtonForQUOVA(button);
            bindButtonForQUOVA(button);
            break;
        case Binding::None:
            break;
        }
    }
}

// ---- presses

void QVNaviActionSplitViewController::downInGallery(QVCheckButn* button)
{
    const GalleryView* view = currentView();
    const std::shared_ptr<OBLViewController> centre = mediaCentre();
    // Exactly the page's class: a page class derived from it is another page.
    if (!button || !view || !centre || centre->metaObject() != view->page)
        return;
    centre->doAction(quint64(button->tag()));
}

// ---- the phone

void QVNaviActionSplitViewController::configureListForGallery_DeviceMount() {}

void QVNaviActionSplitViewController::removePhoneButtons()
{
    m_actionListVC->deleteButn({ActionSendToPhone});
    m_actionListVC->deleteButn({ActionRemoveFromPhone});
}

void QVNaviActionSplitViewController::configureListForGallery_DeviceVanished()
{
    const GalleryView* view = currentView();
    if (!m_actionListVC || !view)
        return;
    switch (view->phoneButtons) {
    case PhoneButtons::RemovedUnlessCropping:
        if (mediaCentreIsCropping())
            return;
        [[fallthrough]];
    case PhoneButtons::Removed:
        removePhoneButtons();
        break;
    case PhoneButtons::Kept:
        break;
    }
}

void QVNaviActionSplitViewController::configureListForGalleryCheckDevice()
{
    const GalleryView* view = currentView();
    if (m_actionListVC && view && view->phoneButtons != PhoneButtons::Kept && !phoneHasStorage())
        removePhoneButtons();
    updateGalleryListState();
}
