#include "PCGallerySettingsViewController.h"

#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLUserDefaults.h"
#include "OBLViewFrame.h"
#include "PCDeviceMgr.h"
#include "PCIPhotoLibraryHelper.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "PCStdCheckBox.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QRegularExpression>
#include <QSlider>

namespace {

constexpr qreal kPageWidth = 640;
constexpr qreal kPageHeight = 720;
constexpr qreal kSyncHeight = 110;

const PCLibrarySettingTraits kGalleryTraits{
    2,
    "galleryArrayController",
    "importTitleFiled",
    "DEVICE_GALLERY_SETTINGS",
    "importDescriptionField",
    "Display_from_photo_gallery",
    "Display_media_cloud_storage",
    11,
    "PC_NOTIFICATION_GALLERYIMPORTED",
    "PC_NOTIFICATION_GALLERYDIRTY",
    true,
    true,
    false,
    false,
    "Dropbox_InGallery",
    "DropboxPath_InGallery",
    "GoogleDrive_InGallery",
    "GoogleDrivePath_InGallery",
};

constexpr const char* kImportAll = "ImportAllPhotos";
constexpr const char* kToIPhoto = "ImportPhotosToiPhoto";
constexpr const char* kDeleteImported = "DeleteImportedPhotos";
constexpr const char* kStepLabels[] = {"2M", "4M", "6M", "8M", "10M", "12M", "14M"};
constexpr const char* kStepNames[] = {"field2M", "field4M", "field6M", "field8M", "field10M", "field12M", "field14M"};

QString galleryText(const char* key)
{
    return OBLLocalization::localizedString(QLatin1String(key));
}

void place(QWidget* view, qreal x, qreal y, qreal width, qreal height)
{
    OBLViewFrame::setFrame(view, QRectF(x, y, width, height));
}

void postSyncButtonState(int number)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE"), number));
}

void setTextColor(QLabel* label, const QColor& color)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

QString currentPhoneKey(const char* suffix)
{
    return PCGallerySettingsViewController::phoneKey(PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID(), suffix);
}

void storePhoneChoice(const char* suffix, bool value)
{
    const QString key = currentPhoneKey(suffix);
    if (key.isEmpty())
        return;
    OBLUserDefaults::setObject(key, value);
    OBLUserDefaults::synchronize();
}

} // namespace

PCGallerySettingsViewController::PCGallerySettingsViewController()
    : PCLibrarySettingsViewController(kGalleryTraits)
{
}

PCGallerySettingsViewController::~PCGallerySettingsViewController() = default;

QString PCGallerySettingsViewController::phoneKey(const QString& deviceUUID, const char* suffix)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9-]+$"));
    if (!safe.match(deviceUUID).hasMatch()) {
        if (!deviceUUID.isEmpty())
            PCLogControl::outputLog("PCGallerySettingsViewController refuses the device UUID %s", qPrintable(deviceUUID));
        return {};
    }
    return deviceUUID + QLatin1String(suffix);
}

bool PCGallerySettingsViewController::hasIPhotoLibrary()
{
    return !PCIPhotoLibraryHelper::getiPhotoPath2().isEmpty();
}

QWidget* PCGallerySettingsViewController::importBox() const
{
    return m_iPhotoButn;
}

QLabel* PCGallerySettingsViewController::stepField(int step) const
{
    return step >= 1 && step <= 7 ? m_stepFields[size_t(step - 1)].data() : nullptr;
}

std::unique_ptr<QWidget> PCGallerySettingsViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("PCGallerySettingsViewController"));
    view->setStyleSheet(QStringLiteral("background: white;"));
    auto* content = new QWidget(view.get());
    content->setFixedSize(int(kPageWidth), int(kPageHeight));
    view->setMinimumSize(content->size());
    loadSharedList(content);
    const qreal top = kPageHeight;

    m_iPhotoButn = new PCStdCheckBox(content);
    m_iPhotoButn->setObjectName(QStringLiteral("iPhotoButn"));
    place(m_iPhotoButn, 20, top - 314, 600, 22);
    connect(m_iPhotoButn.data(), &QAbstractButton::clicked, this, [this] {
        m_iPhotoButn->mouseDown_SetState();
        iPhotoAction();
    });
    // The phone section; the shared layout moves it below the cloud boxes.
    m_syncView = new QWidget(content);
    m_syncView->setObjectName(QStringLiteral("syncView"));
    place(m_syncView, 0, top - 470, kPageWidth, kSyncHeight);
    m_syncView->hide();
    m_syncTitleFiled = new QLabel(galleryText("Sync_Settings"), m_syncView);
    m_syncTitleFiled->setObjectName(QStringLiteral("syncTitleFiled"));
    m_syncTitleFiled->setStyleSheet(QStringLiteral("color: black;"));
    place(m_syncTitleFiled, 20, 82, 600, 24);
    const struct
    {
        QPointer<PCStdCheckBox>* box;
        const char* name;
        qreal y;
        void (PCGallerySettingsViewController::*action)();
    } phoneBoxes[] = {
        {&m_importAllPhotosButn, "importAllPhotosButn", 56, &PCGallerySettingsViewController::importAllPhotos},
        {&m_importPhotosButn, "importPhotosButn", 30, &PCGallerySettingsViewController::importPhotos},
        {&m_delectImportPhotosButn, "delectImportPhotosButn", 4, &PCGallerySettingsViewController::delectImportPhotos},
    };
    for (const auto& made : phoneBoxes) {
        auto* box = new PCStdCheckBox(m_syncView);
        box->setObjectName(QLatin1String(made.name));
        place(box, 40, made.y, 580, 22);
        const auto action = made.action;
        connect(box, &QAbstractButton::clicked, this, [this, box, action] {
            box->mouseDown_SetState();
            (this->*action)();
        });
        *made.box = box;
    }
    m_importAllPhotosButn->setTitle(galleryText("Import_all_photos"), QApplication::font());
    m_iPhotoButn->hide();
    if (!hasIPhotoLibrary()) {
        m_importPhotosButn->hide();
        m_importPhotosButn->setState(0);
        m_delectImportPhotosButn->setGeometry(m_importPhotosButn->geometry());
    } else {
        m_iPhotoButn->setTitle(galleryText("Always_iPhoto"), QApplication::font());
        m_iPhotoButn->setState(0);
        m_importPhotosButn->setTitle(galleryText("Import_photos"), QApplication::font());
    }
    m_delectImportPhotosButn->setTitle(galleryText("Delete_imported_photos"), QApplication::font());

    // The user's text came spelled so; it stays the default of its key.
    m_galleryStorageTitleField =
        new QLabel(OBLLocalization::localizedString(QStringLiteral("Gallery_space_to_allocate"), {},
                                                    QStringLiteral("Chose how mush space to allocate for gallery")),
                   content);
    m_galleryStorageTitleField->setObjectName(QStringLiteral("galleryStorageTitleField"));
    m_galleryStorageTitleField->setStyleSheet(QStringLiteral("color: black;"));
    place(m_galleryStorageTitleField, 20, 80, 600, 22);
    m_levelIndicator = new QSlider(Qt::Horizontal, content);
    m_levelIndicator->setObjectName(QStringLiteral("levelIndicator"));
    m_levelIndicator->setRange(1, 7);
    m_levelIndicator->setPageStep(1);
    m_levelIndicator->setTickPosition(QSlider::TicksBelow);
    place(m_levelIndicator, 20, 48, 560, 24);
    connect(m_levelIndicator.data(), &QSlider::valueChanged, this, [this] { levelIndicator(); });
    for (int step = 0; step < 7; ++step) {
        auto* field = new QLabel(QLatin1String(kStepLabels[step]), content);
        field->setObjectName(QLatin1String(kStepNames[step]));
        field->setAlignment(Qt::AlignCenter);
        place(field, 10 + step * 90, 22, 40, 20);
        m_stepFields[size_t(step)] = field;
    }
    uptateFieldTextColor(1);

    loadSharedCloud(content);
    return view;
}

void PCGallerySettingsViewController::setPhoneBoxesEnabled(bool enabled)
{
    m_importAllPhotosButn->setEnabled(enabled);
    m_importPhotosButn->setEnabled(enabled);
    m_delectImportPhotosButn->setEnabled(enabled);
}

void PCGallerySettingsViewController::updateSyncButn()
{
    PCLogControl::outputLog("PCGallerySettingsViewController:updateSyncButn:%s",
                            qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    updateSyncState();
}

void PCGallerySettingsViewController::updateSyncState()
{
    view();
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    const QString uuid = manager->deviceUUID();
    const PCSyncDevicePtr phone = uuid.isEmpty() ? nullptr : manager->queryPhoneDevice(uuid);
    if (!phone) {
        m_syncView->hide();
        setPhoneBoxesEnabled(false);
        return;
    }
    m_syncView->show();
    const QString importAllKey = phoneKey(uuid, kImportAll);
    if (phone->deviceStorage().isEmpty() || importAllKey.isEmpty()) {
        setPhoneBoxesEnabled(false);
        return;
    }
    const int before = m_importAllPhotosButn->state();
    const auto readOrWrite = [&](const char* suffix, bool absentValue, PCStdCheckBox* box) {
        const QString key = phoneKey(uuid, suffix);
        const QVariant value = OBLUserDefaults::objectForKey(key);
        if (value.isValid()) {
            box->setState(value.toBool() ? 1 : 0);
        } else {
            box->setState(absentValue ? 1 : 0);
            OBLUserDefaults::setObject(key, absentValue);
        }
    };
    readOrWrite(kImportAll, true, m_importAllPhotosButn);
    if (OBLUserDefaults::objectForKey(phoneKey(uuid, kToIPhoto)).isValid() && !hasIPhotoLibrary()) {
        OBLUserDefaults::setObject(phoneKey(uuid, kToIPhoto), false);
        OBLUserDefaults::synchronize();
    }
    readOrWrite(kToIPhoto, true, m_importPhotosButn);
    readOrWrite(kDeleteImported, false, m_delectImportPhotosButn);
    const bool importAll = OBLUserDefaults::objectForKey(importAllKey).toBool();
    m_importAllPhotosButn->setEnabled(true);
    m_importPhotosButn->setEnabled(importAll);
    m_delectImportPhotosButn->setEnabled(importAll);
    if (phone->deviceState() == 4)
        setPhoneBoxesEnabled(false);
    OBLUserDefaults::synchronize();
    if (m_importAllPhotosButn->state() != before)
        postSyncButtonState(0);
}

void PCGallerySettingsViewController::importAllPhotos()
{
    const int state = m_importAllPhotosButn->state();
    storePhoneChoice(kImportAll, state == 1);
    m_importPhotosButn->setEnabled(state == 1);
    m_delectImportPhotosButn->setEnabled(state == 1);
    postSyncButtonState(state);
}

void PCGallerySettingsViewController::importPhotos()
{
    const int state = m_importPhotosButn->state();
    storePhoneChoice(kToIPhoto, state == 1);
    if (state != 1)
        return;
    const QString library = PCIPhotoLibraryHelper::getiPhotoPath2();
    bool watched = false;
    for (const QString& folder : folders())
        watched = watched || folder.toLower() == library.toLower();
    if (!watched) {
        const int answer = ShowMessageBox(galleryText("Need_Add_iPhoto_Library_Title"), QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
                                          galleryText("Need_Add_iPhoto_Library_Body").replace(QLatin1String("%@"), QStringLiteral("Orbilo")));
        if (answer == 1) {
            if (MessageBody::sharedMessageBody()->isTaskRun()) {
                ShowMessageBox(galleryText("Unable_Import"), QVMessageBox::StyleOK,
                               MessageBody::sharedMessageBody()->loadingMessageBodyFromTask());
            } else {
                OBLUserDefaults::setObject(QLatin1String(kConflictMessageBody), galleryText("SETTING_IMPORT"));
                OBLUserDefaults::synchronize();
                importLibraryFolders({library}, PCMediaOperation::defaultCategoryID);
                postDirty();
            }
        }
    }
    postSyncButtonState(4);
}

void PCGallerySettingsViewController::delectImportPhotos()
{
    const int state = m_delectImportPhotosButn->state();
    storePhoneChoice(kDeleteImported, state == 1);
    if (state == 1)
        postSyncButtonState(5);
}

void PCGallerySettingsViewController::iPhotoAction()
{
    if (m_iPhotoButn->state() != 1) {
        OBLUserDefaults::setObject(QStringLiteral("kImoprtiPhoto"), false);
        OBLUserDefaults::synchronize();
        return;
    }
    if (MessageBody::sharedMessageBody()->isTaskRun()) {
        m_iPhotoButn->setState(0);
        ShowMessageBox(galleryText("Unable_file_operation"), QVMessageBox::StyleOK,
                       MessageBody::sharedMessageBody()->loadingMessageBodyFromTask());
        return;
    }
    OBLUserDefaults::setObject(QStringLiteral("kImoprtiPhoto"), true);
    OBLUserDefaults::setObject(QLatin1String(kConflictMessageBody), galleryText("SETTING_IMPORT"));
    OBLUserDefaults::synchronize();
    const QStringList libraryFolders = PCIPhotoLibraryHelper::getiPhotoPathArray();
    if (!libraryFolders.isEmpty())
        importLibraryFolders(libraryFolders, PCMediaOperation::defaultCategoryID);
}

void PCGallerySettingsViewController::levelIndicator()
{
    const int level = m_levelIndicator->value();
    PCLogControl::outputLog("Chose :%liMB space to allocate for gallery", long(2 * level));
    uptateFieldTextColor(level);
}

void PCGallerySettingsViewController::uptateFieldTextColor(int step)
{
    for (const QPointer<QLabel>& field : m_stepFields)
        setTextColor(field, Qt::black);
    setTextColor(stepField(step >= 1 && step <= 7 ? step : 1), highlightColor());
}

QStringList PCGallerySettingsViewController::foldersAllowedToGo(const QStringList& chosen)
{
    const QString library = PCIPhotoLibraryHelper::getiPhotoPath2().toLower();
    if (library.isEmpty())
        return chosen;
    QStringList going = chosen;
    for (qsizetype index = 0; index < going.size(); ++index) {
        if (going[index].toLower() != library)
            continue;
        const int answer = ShowMessageBox(galleryText("Remove_iPhoto_Library_Title"), QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
                                          galleryText("Remove_iPhoto_Library_Body").replace(QLatin1String("%@"), QStringLiteral("Orbilo")));
        if (answer != 1)
            going.removeAt(index);
        break;
    }
    return going;
}
