// The gallery's action lists of the navigation and action split: which
// buttons each gallery page offers, what enables them, and which page a
// press goes to.
#include "QVNaviActionSplitViewController.h"

#include "PCDeviceMgr.h"
#include "PCSyncDevice.h"
#include "QVActionListViewController.h"
#include "QVCheckButn.h"
#include "QVEnabledBinding.h"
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

#include <QSet>

namespace {

// The gallery pages by level-1 key code.
enum class GalleryPage {
    None,
    MacGallery,   // the Mac's gallery
    Album,        // one album
    Icons,        // an icon page
    PhoneGallery, // the phone's gallery
    PhonePhoto,   // one photo on the phone
    PhotoDetail,
    BurstDetail,
    QuovaDetail,
    LibraryVideo, // a library or slow-motion video
    PhoneVideo,
};

GalleryPage pageForCode(qint64 code)
{
    static const QHash<qint64, GalleryPage> pages{
        {0, GalleryPage::MacGallery},        {1, GalleryPage::MacGallery},
        {3, GalleryPage::Album},             {7, GalleryPage::Album},
        {5, GalleryPage::Icons},             {32769, GalleryPage::Icons},
        {2, GalleryPage::PhoneGallery},      {6, GalleryPage::PhoneGallery},
        {514, GalleryPage::PhonePhoto},      {518, GalleryPage::PhonePhoto},
        {515, GalleryPage::PhotoDetail},     {517, GalleryPage::PhotoDetail},
        {519, GalleryPage::PhotoDetail},     {33281, GalleryPage::PhotoDetail},
        {2051, GalleryPage::BurstDetail},    {2053, GalleryPage::BurstDetail},
        {2055, GalleryPage::BurstDetail},    {34817, GalleryPage::BurstDetail},
        {4099, GalleryPage::QuovaDetail},    {4101, GalleryPage::QuovaDetail},
        {4103, GalleryPage::QuovaDetail},    {36865, GalleryPage::QuovaDetail},
        {1027, GalleryPage::LibraryVideo},   {1029, GalleryPage::LibraryVideo},
        {1031, GalleryPage::LibraryVideo},   {33793, GalleryPage::LibraryVideo},
        {2097155, GalleryPage::LibraryVideo}, {2097157, GalleryPage::LibraryVideo},
        {2097159, GalleryPage::LibraryVideo}, {2129921, GalleryPage::LibraryVideo},
        {1026, GalleryPage::PhoneVideo},     {1030, GalleryPage::PhoneVideo},
    };
    return pages.value(code, GalleryPage::None);
}

GalleryPage currentPage()
{
    return pageForCode(QVViewPathMgr::sharedQVViewPathMgr()->level1KeyCode());
}

// The Mac's gallery offers Delete in its timeline and album views only.
bool macGalleryHasActions()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    const QStringList keys = paths->level2Keys();
    const QStringList values = paths->level2Values();
    const qsizetype at = keys.indexOf(QStringLiteral("64"));
    if (at < 0 || at >= values.size())
        return true;
    const QString& category = values.at(at);
    return category == QLatin1String("Category_GalleryTimeline") || category == QLatin1String("Category_GalleryAlbum");
}

bool phoneHasStorage()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    return phone && !phone->deviceStorage().isEmpty();
}

// The page class each gallery page is shown by.
const char* pageClassFor(GalleryPage page)
{
    switch (page) {
    case GalleryPage::MacGallery:
    case GalleryPage::Album:
        return QVGalleryViewController::staticMetaObject.className();
    case GalleryPage::PhoneGallery:
        return QVGalleryPhoneViewController::staticMetaObject.className();
    case GalleryPage::Icons:
        return QVPVIconsViewController::staticMetaObject.className();
    case GalleryPage::PhotoDetail:
    case GalleryPage::BurstDetail:
    case GalleryPage::QuovaDetail:
        return QVPhotoDetailViewController::staticMetaObject.className();
    case GalleryPage::PhonePhoto:
        return QVPhonePhotoDetailViewController::staticMetaObject.className();
    case GalleryPage::LibraryVideo:
    case GalleryPage::PhoneVideo:
        return QVVideoDetailViewController::staticMetaObject.className();
    case GalleryPage::None:
        break;
    }
    return nullptr;
}

bool isDetail(GalleryPage page)
{
    return page == GalleryPage::PhotoDetail || page == GalleryPage::BurstDetail || page == GalleryPage::QuovaDetail;
}

} // namespace

QList<int> QVNaviActionSplitViewController::configureListForGallery()
{
    QList<int> list;
    if (QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath().isEmpty())
        return list;
    switch (currentPage()) {
    case GalleryPage::MacGallery:
        if (macGalleryHasActions())
            list.append(ActionDelete);
        break;
    case GalleryPage::Album:
    case GalleryPage::Icons:
    case GalleryPage::PhoneGallery:
    case GalleryPage::PhonePhoto:
        list.append(ActionDelete);
        break;
    case GalleryPage::PhotoDetail:
        setButtonList4Photo(list);
        break;
    case GalleryPage::BurstDetail:
        setButtonList4Burst(list);
        break;
    case GalleryPage::QuovaDetail:
        setButtonList4QUOVA(list);
        break;
    case GalleryPage::LibraryVideo:
        if (phoneHasStorage())
            list.append(ActionSendToPhone);
        break;
    case GalleryPage::PhoneVideo:
    case GalleryPage::None:
        break;
    }
    return list;
}

void QVNaviActionSplitViewController::setButtonList4Photo(QList<int>& list)
{
    list.append({ActionDelete, ActionCrop, ActionRotateRight, ActionRotateLeft});
}

void QVNaviActionSplitViewController::setButtonList4Burst(QList<int>& list)
{
    list.append({ActionDelete, ActionCrop, ActionRotateRight, ActionRotateLeft, ActionCover, ActionBestShot});
}

void QVNaviActionSplitViewController::setButtonList4QUOVA(QList<int>& list)
{
    list.append({ActionDelete, ActionSaveFrame});
}

void QVNaviActionSplitViewController::updateGalleryListState()
{
    if (!m_actionListVC)
        return;
    const auto selection = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const GalleryPage page = currentPage();
    const auto detail = std::dynamic_pointer_cast<QVPhotoDetailViewController>(mediaCentre());
    const int contentType = detail && detail->mediaContent() ? detail->mediaContent()->type() : -1;
    for (QVCheckButn* button : m_actionListVC->butnArr()) {
        const int code = button->tag();
        switch (page) {
        case GalleryPage::MacGallery:
        case GalleryPage::Album:
            bindButton(button, selection.get(), code == ActionRename ? "isSelectOne" : "isMediaSelected");
            break;
        case GalleryPage::Icons:
        case GalleryPage::PhoneGallery:
            bindButton(button, selection.get(), "isMediaSelected");
            break;
        case GalleryPage::PhonePhoto:
            // The phone photo (514) follows the selection; 518 keeps its state.
            if (QVViewPathMgr::sharedQVViewPathMgr()->level1KeyCode() == 514)
                bindButton(button, selection.get(), "isMediaSelected");
            break;
        case GalleryPage::PhotoDetail:
            if (detail && contentType == 0 && (code == ActionDelete || (code >= ActionSendToPhone && code <= ActionCrop)))
                bindButton(button, detail.get(), "isEnableImageCrop");
            break;
        case GalleryPage::BurstDetail:
            if (detail && contentType == 2 && (code == ActionDelete || (code >= ActionSendToPhone && code <= ActionCover)))
                bindButton(button, detail.get(), "isEnableImageCrop");
            break;
        case GalleryPage::QuovaDetail:
            if (detail && contentType == 1 && code == ActionDelete)
                bindButton(button, detail.get(), "isQUOVADeleteEnable");
            else if (detail && code == ActionSaveFrame)
                bindButton(button, detail.get(), "isQUOVASaveFrameEnable");
            break;
        default:
            break;
        }
    }
}

void QVNaviActionSplitViewController::downInGallery(QVCheckButn* button)
{
    const std::shared_ptr<OBLViewController> centre = mediaCentre();
    const char* pageClass = pageClassFor(currentPage());
    if (!button || !centre || !pageClass || qstrcmp(centre->metaObject()->className(), pageClass) != 0)
        return;
    centre->doAction(quint64(button->tag()));
}

void QVNaviActionSplitViewController::configureListForGallery_DeviceMount() {}

void QVNaviActionSplitViewController::configureListForGallery_DeviceVanished()
{
    if (!m_actionListVC)
        return;
    const GalleryPage page = currentPage();
    if (isDetail(page)) {
        if (mediaCentreIsCropping())
            return;
    } else if (page != GalleryPage::LibraryVideo) {
        return;
    }
    m_actionListVC->deleteButn({ActionSendToPhone, ActionRemoveFromPhone});
}
