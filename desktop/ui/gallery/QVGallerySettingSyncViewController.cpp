#include "QVGallerySettingSyncViewController.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCDeviceMgr.h"
#include "PCIPhotoLibraryHelper.h"
#include "PCLogControl.h"
#include "PCMediaCategory.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCSyncDevice.h"
#include "QVDeviceProBarViewController.h"
#include "QVMessageBox.h"
#include "QVOBLTask.h"
#include "QVPageShell.h"
#include "QVProcBarViewController.h"
#include "QVSettingsPageFrame.h"

#include <QDateTime>

namespace {

constexpr qreal kSyncSettingWidth = 640;
constexpr qreal kSyncSettingHeight = 560;
constexpr int kPhoneSyncTaskType = 200;
constexpr int kFullSyncState = 4;
constexpr int kSyncPageFolderType = 2; // the gallery's watched folders

constexpr char kImportAllPhotos[] = "ImportAllPhotos";
constexpr char kImportPhotosToiPhoto[] = "ImportPhotosToiPhoto";
constexpr char kDeleteImportedPhotos[] = "DeleteImportedPhotos";

QString syncSettingText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QLatin1String(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

QFont syncSettingFont(qreal size)
{
    QFont font;
    font.setPointSizeF(size);
    return font;
}

// The phone whose choices the page shows: the device manager's current
// phone, when it has a storage.
PCSyncDevicePtr settingsPhone(QString* deviceUUID = nullptr)
{
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    const QString uuid = manager->deviceUUID();
    if (deviceUUID)
        *deviceUUID = uuid;
    const PCSyncDevicePtr phone = manager->queryPhoneDevice(uuid);
    return phone && !phone->deviceStorage().isEmpty() ? phone : nullptr;
}

} // namespace

QVGallerySettingSyncViewController::QVGallerySettingSyncViewController(QObject* parent) : OBLViewController(parent)
{
    const auto center = OBLNotificationCenter::defaultCenter();
    m_greyObserver = center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_GREY_SYNC_SETTINGS),
        [this](const OBLNotification& notification) { greySyncButton(notification); },
        OBLNotificationCenter::Delivery::MainThread);
    m_startObserver = center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_START_SYNC_SETTINGS),
        [this](const OBLNotification& notification) { updateSyncButn(notification); },
        OBLNotificationCenter::Delivery::MainThread);
}

QVGallerySettingSyncViewController::~QVGallerySettingSyncViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    center->removeObserver(m_greyObserver);
    center->removeObserver(m_startObserver);
}

QString QVGallerySettingSyncViewController::phoneKey(const QString& deviceUUID, const char* suffix)
{
    return deviceUUID + QLatin1String(suffix);
}

QString QVGallerySettingSyncViewController::iPhotoPath()
{
    return PCIPhotoLibraryHelper::getiPhotoPath2();
}

std::unique_ptr<QWidget> QVGallerySettingSyncViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVGallerySettingSyncViewController"));
    QScrollArea* scrollArea = nullptr;
    QWidget* content =
        QVSettingsPageFrame::install(*view, QSize(int(kSyncSettingWidth), int(kSyncSettingHeight)), &scrollArea);
    m_scView = scrollArea;

    m_lblTitle = new QLabel(syncSettingText("Sync_Settings"), content);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_lblTitle->setFont(syncSettingFont(24));
    OBLViewFrame::setFrame(m_lblTitle, QRectF(20, 500, 600, 36));

    m_ckbImport = new PCCheckBox_LineBreak(content);
    m_ckbImport->setObjectName(QStringLiteral("ckbImport"));
    m_ckbImportIphoto = new PCCheckBox_LineBreak(content);
    m_ckbImportIphoto->setObjectName(QStringLiteral("ckbImportIphoto"));
    m_ckbDeleteWhenImport = new PCCheckBox_LineBreak(content);
    m_ckbDeleteWhenImport->setObjectName(QStringLiteral("ckbDeleteWhenImport"));
    const QRectF importFrame(20, 460, 600, 22);
    const QRectF iPhotoFrame(20, 425, 600, 22);
    OBLViewFrame::setFrame(m_ckbImport, importFrame);
    OBLViewFrame::setFrame(m_ckbImportIphoto, iPhotoFrame);
    OBLViewFrame::setFrame(m_ckbDeleteWhenImport, QRectF(20, 390, 600, 22));
    m_ckbImport->setFont(QString(), 16);
    m_ckbImport->setTitle(syncSettingText("Import_all_photos"));
    m_ckbImport->setAction(this, [this] { ckbImport_Click(); });
    m_ckbImportIphoto->setAction(this, [this] { ckbImportIphoto_Click(); });
    m_ckbDeleteWhenImport->setAction(this, [this] { ckbDeleteWhenImport_Click(); });

    m_ckbDeleteWhenImport->setFont(QString(), 16);
    m_ckbDeleteWhenImport->setTitle(syncSettingText("Delete_imported_photos"));
    if (iPhotoPath().isEmpty()) {
        // The delete box takes the hidden iPhoto box's place.
        m_ckbImportIphoto->hide();
        OBLViewFrame::setFrame(m_ckbDeleteWhenImport, OBLViewFrame::frame(m_ckbImportIphoto));
    } else {
        m_ckbImportIphoto->setFont(QString(), 16);
        m_ckbImportIphoto->setTitle(syncSettingText("Import_photos"));
        m_ckbImportIphoto->setState(0);
    }

    updateSyncState();
    setViewShow();
    m_hops.later([] { QVPageShell::shared()->disableActiveSearch(); });
    return view;
}

void QVGallerySettingSyncViewController::updateSyncState()
{
    if (!m_ckbImport || !m_ckbImportIphoto || !m_ckbDeleteWhenImport)
        return;
    QString uuid;
    const PCSyncDevicePtr phone = settingsPhone(&uuid);
    if (!phone) {
        m_ckbImport->setEnabled(false);
        m_ckbImportIphoto->setEnabled(false);
        m_ckbDeleteWhenImport->setEnabled(false);
        return;
    }
    const bool wasChecked = m_ckbImport->checked();

    const QString importKey = phoneKey(uuid, kImportAllPhotos);
    if (!OBLUserDefaults::contains(importKey))
        OBLUserDefaults::setObject(importKey, true);
    m_ckbImport->setState(OBLUserDefaults::objectForKey(importKey).toBool() ? 1 : 0);

    // A phone seen for the first time gets YES only where there is an
    // iPhoto to import into; elsewhere the choice is kept NO.
    const QString iPhotoKey = phoneKey(uuid, kImportPhotosToiPhoto);
    const bool iPhotoAvailable = !iPhotoPath().isEmpty();
    if (!iPhotoAvailable) {
        OBLUserDefaults::setObject(iPhotoKey, false);
        OBLUserDefaults::synchronize();
    } else if (!OBLUserDefaults::contains(iPhotoKey)) {
        OBLUserDefaults::setObject(iPhotoKey, true);
    }
    m_ckbImportIphoto->setState(OBLUserDefaults::objectForKey(iPhotoKey).toBool() ? 1 : 0);

    const QString deleteKey = phoneKey(uuid, kDeleteImportedPhotos);
    if (!OBLUserDefaults::contains(deleteKey))
        OBLUserDefaults::setObject(deleteKey, false);
    m_ckbDeleteWhenImport->setState(OBLUserDefaults::objectForKey(deleteKey).toBool() ? 1 : 0);

    const bool importAll = OBLUserDefaults::objectForKey(importKey).toBool();
    m_ckbImport->setEnabled(true);
    m_ckbImportIphoto->setEnabled(importAll);
    m_ckbDeleteWhenImport->setEnabled(importAll);
    if (phone->deviceState() == kFullSyncState) {
        m_ckbImport->setEnabled(false);
        m_ckbImportIphoto->setEnabled(false);
        m_ckbDeleteWhenImport->setEnabled(false);
    }
    OBLUserDefaults::synchronize();
    if (m_ckbImport->checked() != wasChecked)
        postSyncButtonState(false);
    m_ckbImportIphoto->setEnabled(m_ckbImport->checked());
    m_ckbDeleteWhenImport->setEnabled(m_ckbImport->checked());
}

void QVGallerySettingSyncViewController::setViewShow()
{
    bool syncQueued = false;
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation);
        if (task && task->opType() == kPhoneSyncTaskType)
            syncQueued = true;
    }
    setViewShow(!syncQueued);
}

void QVGallerySettingSyncViewController::setViewShow(bool show)
{
    if (!m_ckbImport || !m_ckbImportIphoto || !m_ckbDeleteWhenImport)
        return;
    const bool hasStorage = show && settingsPhone();
    m_ckbImport->setEnabled(hasStorage);
    m_ckbImportIphoto->setEnabled(hasStorage && m_ckbImport->checked());
    m_ckbDeleteWhenImport->setEnabled(hasStorage && m_ckbImport->checked());
}

void QVGallerySettingSyncViewController::greySyncButton(const OBLNotification&)
{
    updateSyncState();
}

void QVGallerySettingSyncViewController::updateSyncButn(const OBLNotification&)
{
    PCLogControl::outputLog("PCGallerySettingsViewController:updateSyncButn:%s",
                            qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    updateSyncState();
}

void QVGallerySettingSyncViewController::notifySyncStarted(const OBLNotification&)
{
    m_hops.later([this] { setViewShow(); });
}

void QVGallerySettingSyncViewController::notifySyncFinished(const OBLNotification&)
{
    m_hops.onMainThread([this] { setViewShow(true); });
}

template<class T>
void QVGallerySettingSyncViewController::postSyncButtonState(T state)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE), state));
}

void QVGallerySettingSyncViewController::showSyncButnToolTip()
{
    if (const auto bars = QVProcBarViewController::sharedQVProcBarViewController()) {
        if (const auto deviceBar = bars->devicePBVC())
            deviceBar->showSyncButnToolTip();
    }
}

void QVGallerySettingSyncViewController::storePhoneChoice(const char* suffix, bool value)
{
    OBLUserDefaults::setObject(phoneKey(PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID(), suffix), value);
    OBLUserDefaults::synchronize();
}

void QVGallerySettingSyncViewController::ckbImport_Click()
{
    const bool checked = m_ckbImport->checked();
    if (checked)
        showSyncButnToolTip();
    storePhoneChoice(kImportAllPhotos, checked);
    m_ckbImportIphoto->setEnabled(checked);
    m_ckbDeleteWhenImport->setEnabled(checked);
    postSyncButtonState(checked);
}

void QVGallerySettingSyncViewController::ckbImportIphoto_Click()
{
    const bool checked = m_ckbImportIphoto->checked();
    storePhoneChoice(kImportPhotosToiPhoto, checked);
    if (!checked)
        return;
    showSyncButnToolTip();
    const QString iPhoto = iPhotoPath();
    bool inGallery = false;
    const auto categories = PCMediaDatabase::sharedPCMediaDatabase()->fetchMediaCategorys(
        PCMediaDatabase::defaultRootID, kSyncPageFolderType, false);
    for (const PCMediaCategory& category : categories) {
        PCLogControl::outputLog("categoryPath:%s", qPrintable(category.categoryPath()));
        if (!iPhoto.isEmpty() && category.categoryPath().compare(iPhoto, Qt::CaseInsensitive) == 0)
            inGallery = true;
    }
    if (!inGallery && !iPhoto.isEmpty()) {
        const QString message =
            syncSettingText("Need_Add_iPhoto_Library_Body", "Do you want to import these photos to %@ as well?")
                .replace(QLatin1String("%@"), QStringLiteral("Orbilo"));
        const int answer = QVMessageBox::sharedQVMessageBox()->messageBox(
            syncSettingText("Need_Add_iPhoto_Library_Title", "Photos to import"),
            QVMessageBox::StyleOK | QVMessageBox::StyleCancel, message, QStringLiteral("SETTING_IMPORT"));
        if (answer == 1) {
            OBLUserDefaults::setObject(QLatin1String(kConflictMessageBody), syncSettingText("SETTING_IMPORT"));
            OBLUserDefaults::synchronize();
            PCMediaOperation::sharedPCMediaOperation()->importGalleryDirectory({iPhoto});
            OBLNotificationCenter::defaultCenter()->post(
                OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYDIRTY), 1));
        }
    }
    postSyncButtonState(4);
}

void QVGallerySettingSyncViewController::ckbDeleteWhenImport_Click()
{
    const bool checked = m_ckbDeleteWhenImport->checked();
    storePhoneChoice(kDeleteImportedPhotos, checked);
    if (!checked)
        return;
    showSyncButnToolTip();
    postSyncButtonState(5);
}
