#include "QVHomeSettingViewController.h"

#include "BARManager.h"
#include "DCDevice.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLViewFrame.h"
#include "PCCheckBox_LineBreak.h"
#include "PCComboButton.h"
#include "PCDevice.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCElidedText.h"
#include "PCGenerallyButton.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"
#include "QVOBLTask.h"
#include "QVViewPathMgr.h"
#include "UMSDevice.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QScrollArea>

#include <chrono>

namespace {

constexpr int kPhoneSyncTaskType = 200;
constexpr auto kAfterSyncDelay = std::chrono::milliseconds(10);
const QString kInternal = QStringLiteral("internalStorage");
const QString kExternal = QStringLiteral("externalStorage");

QString text(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QLatin1String(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

QFont sized(qreal size)
{
    QFont font;
    font.setPointSizeF(size);
    return font;
}

QLabel* label(QWidget* parent, const char* name, const QString& title, qreal x, qreal y, qreal width, qreal size = 13)
{
    auto* field = new QLabel(title, parent);
    field->setObjectName(QLatin1String(name));
    field->setFont(sized(size));
    field->setStyleSheet(QStringLiteral("color: black;"));
    OBLViewFrame::setFrame(field, QRectF(x, y, width, 24));
    return field;
}

PCGenerallyButton* settingButton(QWidget* parent, const char* name, qreal y)
{
    auto* button = new PCGenerallyButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setTitle(text("SETTINGS", "Settings"));
    OBLViewFrame::setFrame(button, QRectF(460, y, 120, 26));
    return button;
}

PCSyncDevicePtr connectedPhone()
{
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    const QString uuid = manager->deviceUUID();
    return uuid.isEmpty() ? nullptr : manager->queryPhoneDevice(uuid);
}

void showPath(const QString& level0, const QString& level1, const QString& level2)
{
    const QStringList nil{QStringLiteral("nil")};
    QVViewPathMgr::sharedQVViewPathMgr()->resetViewPathForLevel0forKeys(
        {level0}, nil, {level1}, nil, level2.isEmpty() ? QStringList() : QStringList{level2},
        level2.isEmpty() ? QStringList() : nil, nullptr);
}

} // namespace

QVHomeSettingViewController::QVHomeSettingViewController(QObject* parent) : OBLViewController(parent) {}

QVHomeSettingViewController::~QVHomeSettingViewController() = default;

std::unique_ptr<QWidget> QVHomeSettingViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVHomeSettingViewController"));
    auto* frame = new QVBoxLayout(view.get());
    frame->setContentsMargins(0, 0, 0, 0);
    m_scView = new QScrollArea(view.get());
    m_scView->setObjectName(QStringLiteral("scView"));
    m_scView->setFrameShape(QFrame::NoFrame);
    m_scView->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    frame->addWidget(m_scView);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("scContent"));
    content->setAutoFillBackground(true);
    QPalette white = content->palette();
    white.setColor(QPalette::Window, Qt::white);
    content->setPalette(white);
    content->resize(620, 600);
    m_scView->setWidget(content);

    // Laid out from the bottom up, as the frames are.
    m_lblDeviceName = label(content, "lblDeviceName", QString(), 20, 550, 580, 24);
    OBLViewFrame::setFrame(m_lblDeviceName, QRectF(20, 550, 580, 36));
    m_lblAutoSyncTitle = label(content, "lblAutoSyncTitle", text("Automatic_syncing"), 20, 510, 580, 16);
    m_ckbAutoSync = new PCCheckBox_LineBreak(content);
    m_ckbAutoSync->setObjectName(QStringLiteral("ckbAutoSync"));
    m_ckbAutoSync->setFont(QString(), 16);
    m_ckbAutoSync->setTitle(text("DEVICE_SYNC_CONNECT"));
    m_ckbAutoSync->setAction(this, [this] { ckbAutoSync_Click(); });
    OBLViewFrame::setFrame(m_ckbAutoSync, QRectF(40, 480, 560, 24));
    m_lblAutoSyncDes = label(content, "lblAutoSyncDes", QString(), 40, 456, 560);
    m_lblStorageTitle = label(content, "lblStorageTitle", text("DEVICE_STORAGE"), 20, 420, 580, 16);
    m_ddlStorage = new PCComboButton(content);
    m_ddlStorage->setObjectName(QStringLiteral("ddlStorage"));
    m_ddlStorage->setAction([this](PCComboButton*) { ddlStorage_SelectChange(); }, this);
    OBLViewFrame::setFrame(m_ddlStorage, QRectF(40, 388, 200, 26));
    m_lblStorageDes = label(content, "lblStorageDes", QString(), 40, 362, 560);
    m_lblSyncTitle = label(content, "lblSyncTitle", text("Sync_content"), 20, 326, 580, 16);

    m_lblMusic = label(content, "lblMusic", text("Music"), 40, 290, 400, 16);
    m_btnMusic = settingButton(content, "btnMusic", 290);
    m_lblGallery = label(content, "lblGallery", text("Gallery"), 40, 250, 400, 16);
    m_btnGallery = settingButton(content, "btnGallery", 250);
    m_lblFiles = label(content, "lblFiles", text("DEVICE_DOCUMENT"), 40, 210, 400, 16);
    m_btnFiles = settingButton(content, "btnFiles", 210);
    m_lblContact = label(content, "lblContact", QString(), 40, 170, 200, 16);
    m_lblContactSyncDate = label(content, "lblContactSyncDate", QString(), 240, 170, 210);
    m_btnContact = settingButton(content, "btnContact", 170);
    m_lblCalendar = label(content, "lblCalendar", QString(), 40, 130, 200, 16);
    m_lblCalendarSyncDate = label(content, "lblCalendarSyncDate", QString(), 240, 130, 210);
    m_btnCalendar = settingButton(content, "btnCalendar", 130);
    m_lblBookmark = label(content, "lblBookmark", QString(), 40, 90, 200, 16);
    m_lblBookmarkSyncDate = label(content, "lblBookmarkSyncDate", QString(), 240, 90, 210);
    m_btnBookmark = settingButton(content, "btnBookmark", 90);
    connect(m_btnMusic, &QAbstractButton::clicked, this, [this] { btnMusic_click(); });
    connect(m_btnGallery, &QAbstractButton::clicked, this, [this] { btnGallery_Click(); });
    connect(m_btnFiles, &QAbstractButton::clicked, this, [this] { btnFiles_Click(); });
    connect(m_btnContact, &QAbstractButton::clicked, this, [this] { btnContact_Click(); });
    connect(m_btnCalendar, &QAbstractButton::clicked, this, [this] { btnCalendar_Click(); });
    connect(m_btnBookmark, &QAbstractButton::clicked, this, [this] { btnBookmark_Click(); });
    m_lblDeviceName->setFont(sized(24));

    return view;
}

void QVHomeSettingViewController::viewDidLoad()
{
    updateDeviceMediaInfo();
}

QList<PCGenerallyButton*> QVHomeSettingViewController::settingButtons() const
{
    return {m_btnMusic, m_btnGallery, m_btnFiles, m_btnContact, m_btnCalendar, m_btnBookmark};
}

void QVHomeSettingViewController::updateDeviceMediaInfo()
{
    if (!m_ddlStorage)
        return;
    const PCSyncDevicePtr phone = connectedPhone();
    if (!phone) {
        m_lblDeviceName->clear();
        m_ckbAutoSync->setState(0);
        m_ckbAutoSync->setEnabled(false);
        m_ddlStorage->removeAllItems();
        m_ddlStorage->selectItemAtIndex(0);
        m_ddlStorage->setText(QString());
        m_ddlStorage->setEnabled(false);
        m_storageRecordOfItem.clear();
        return;
    }
    m_lblDeviceName->setText(phone->deviceName());
    const auto media = phone->deviceMediaDataArray();
    for (qsizetype index = 0; index < std::min<qsizetype>(media.size(), 6); ++index) {
        const PCDeviceMediaDataPtr& entry = media.at(index);
        if (!entry)
            continue;
        switch (entry->storageType()) {
        case 3:
            m_lblContact->setText(text("DEVICE_PEOPLE"));
            PCElidedText::setText(m_lblContactSyncDate, entry->syncDescriptor());
            break;
        case 4:
            m_lblCalendar->setText(text("DEVICE_CALENDAR"));
            PCElidedText::setText(m_lblCalendarSyncDate, entry->syncDescriptor());
            break;
        case 6:
            m_lblBookmark->setText(text("BOOKMARKS"));
            PCElidedText::setText(m_lblBookmarkSyncDate, entry->syncDescriptor());
            break;
        default:
            break;
        }
    }
    // A phone that cannot sync its bookmarks still has its row, which says
    // why; it has no settings to open.
    const bool bookmarks = BARManager::sharedBARManager()->isSupportBookmark();
    m_lblBookmark->setText(text("BOOKMARKS"));
    m_lblBookmark->setVisible(true);
    m_lblBookmarkSyncDate->setVisible(true);
    m_btnBookmark->setVisible(bookmarks);
    m_bookmarksUnsupported = !bookmarks;
    if (!bookmarks) {
        const auto device = std::dynamic_pointer_cast<DCDevice>(phone->device());
        const double android =
            device ? device->dicBaseInfo().value(QStringLiteral("AndroidVersion")).toDouble() : 0.0;
        // The reason is whole in its wider row: no tip of a cut date.
        m_lblBookmarkSyncDate->setToolTip(QString());
        m_lblBookmarkSyncDate->setText(text(android >= 6 ? "Bookmarks_Sync_Unsupported_Android"
                                                         : "Bookmarks_Sync_No_Browser"));
    }
    // The reason takes the place of the button.
    OBLViewFrame::setFrame(m_lblBookmarkSyncDate, QRectF(240, 90, bookmarks ? 210 : 360, 24));

    m_ddlStorage->setEnabled(false);
    m_ddlStorage->removeAllItems();
    m_storageRecordOfItem.clear();
    int selected = -1;
    const PCDevicePtr device = phone->device();
    const auto records = device ? device->deviceStorageInfos().value_or(QList<PCDeviceStorageInfoPtr>{})
                                : QList<PCDeviceStorageInfoPtr>{};
    if (!phone->deviceStorage().isEmpty() && !records.isEmpty()) {
        const auto* massStorage = dynamic_cast<const UMSDevice*>(device.get());
        // A phone that kept its volumes (its files go through the phone
        // service) mounts none, and every storage it lists stands; only a
        // phone that hands its volumes over loses the ones not mounted.
        const bool mountsVolumes =
            massStorage && (!massStorage->getStoragePath(1).isEmpty() || !massStorage->getStoragePath(2).isEmpty());
        for (int index = 0; index < records.size(); ++index) {
            const PCDeviceStorageInfoPtr& record = records.at(index);
            if (!record)
                continue;
            const QString type = record->storageType();
            if (mountsVolumes && massStorage->getStoragePath(type == kInternal ? 1 : 2).isEmpty())
                continue;
            if (type == kInternal || type == kExternal) {
                m_ddlStorage->addItemWithObjectValue(text(type == kInternal ? "PHONE_STORAGE" : "SDCARD"));
                m_storageRecordOfItem.append(index);
            }
            // A record of another kind has no item; its own position stands.
            if (type == phone->deviceStorage())
                selected = (type == kInternal || type == kExternal) ? int(m_storageRecordOfItem.size()) - 1 : index;
        }
    }
    const qint64 items = m_ddlStorage->numberOfItems();
    if (items == 1) {
        m_ddlStorage->selectItemAtIndex(0);
    } else if (items >= 2) {
        m_ddlStorage->setEnabled(!isSync());
        m_ddlStorage->selectItemAtIndex(selected);
    }
    m_ckbAutoSync->setState(phone->deviceSyncMode() == 1 ? 1 : 0);
    m_ckbAutoSync->setEnabled(true);
    updateDataBase();
    if (phone->deviceState() == 4 || phone->sendState() == 1 || phone->sendState() == 2) {
        m_ddlStorage->setEnabled(false);
        m_ckbAutoSync->setEnabled(false);
        for (PCGenerallyButton* button : settingButtons())
            button->setVisible(false);
    }
}

void QVHomeSettingViewController::ckbAutoSync_Click()
{
    if (const PCSyncDevicePtr phone = connectedPhone())
        phone->setDeviceSyncMode(m_ckbAutoSync->checked() ? 1 : 0);
    updateDataBase();
}

void QVHomeSettingViewController::ddlStorage_SelectChange()
{
    const PCSyncDevicePtr phone = connectedPhone();
    if (!phone)
        return;
    const PCDevicePtr device = phone->device();
    const qint64 index = m_ddlStorage->indexOfSelectedItem();
    if (index == 0) {
        phone->setDeviceStorage(kInternal);
        if (device)
            device->setCurrentStorageType(1);
    } else if (index == 1) {
        phone->setDeviceStorage(kExternal);
        if (device)
            device->setCurrentStorageType(2);
    }
    const auto present = device ? device->getExistStorage().value_or(QList<PCDeviceStorageInfoPtr>{})
                                : QList<PCDeviceStorageInfoPtr>{};
    bool internalPresent = false;
    for (const PCDeviceStorageInfoPtr& storage : present) {
        if (storage && storage->storageType() == kExternal) {
            updateDataBase();
            return;
        }
        internalPresent = internalPresent || (storage && storage->storageType() == kInternal);
    }
    // The SD card went: back to the phone's own storage, unsaved.
    m_ddlStorage->setEnabled(false);
    m_ddlStorage->removeAllItems();
    m_storageRecordOfItem.clear();
    phone->setDeviceStorage(kInternal);
    m_ddlStorage->addItemWithObjectValue(internalPresent ? text("PHONE_STORAGE") : QString());
    m_ddlStorage->selectItemAtIndex(0);
    m_ddlStorage->setEnabled(false);
    QVMessageBox::sharedQVMessageBox()->messageBox(text("Change_Storage", "Change storage"), QVMessageBox::StyleOK,
                                                   text("SD_Card_Unavailable", "SD card is not available."),
                                                   QStringLiteral("SD_Card_Unavailable"));
}

void QVHomeSettingViewController::updateDataBase()
{
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    const PCSyncDevicePtr phone = manager->queryPhoneDevice(manager->deviceUUID());
    if (!phone || !m_ddlStorage)
        return;
    phone->setDeviceSyncMode(m_ckbAutoSync->checked() ? 1 : 0);
    const qint64 item = m_ddlStorage->indexOfSelectedItem();
    const PCDevicePtr device = phone->device();
    if ((item == 0 || item == 1) && item < m_storageRecordOfItem.size() && device) {
        const auto records = device->deviceStorageInfos().value_or(QList<PCDeviceStorageInfoPtr>{});
        const int record = m_storageRecordOfItem.at(item);
        if (record < records.size() && records.at(record) &&
            records.at(record)->storageType() != phone->deviceStorage()) {
            phone->setDeviceStorage(records.at(record)->storageType());
            if (device->defaultStorage())
                device->updateDeviceStorageSize();
            phone->updateStorageInfomation();
        }
    }
    // Written off this thread: a sync that holds the phone's file would keep
    // the window waiting. The edit is told once the file has it.
    PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->saveSyncDeviceSetting(
        *phone, [uuid = manager->deviceUUID()](bool) {
            OBLNotificationCenter::defaultCenter()->post(
                OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED), uuid));
        });
}

bool QVHomeSettingViewController::categoryButton(const char* logLine)
{
    if (isSync())
        return false;
    PCLogControl::outputLog("%s", logLine);
    return true;
}

void QVHomeSettingViewController::btnMusic_click()
{
    if (categoryButton("QVHomeSettingVC:btnMusic_click"))
        showPath(QStringLiteral("2"), QStringLiteral("64"), {});
}

void QVHomeSettingViewController::btnGallery_Click()
{
    if (categoryButton("QVHomeSettingVC:btnGallery_Click"))
        showPath(QStringLiteral("4"), QStringLiteral("64"), {});
}

void QVHomeSettingViewController::btnFiles_Click()
{
    if (categoryButton("QVHomeSettingVC:btnFiles_Click"))
        showPath(QStringLiteral("8"), QStringLiteral("16"), {});
}

void QVHomeSettingViewController::btnContact_Click()
{
    if (categoryButton("QVHomeSettingVC:btnContact_Click"))
        showPath(QStringLiteral("1"), QStringLiteral("16"), QStringLiteral("8"));
}

void QVHomeSettingViewController::btnCalendar_Click()
{
    if (categoryButton("QVHomeSettingVC:btnCalendar_Click"))
        showPath(QStringLiteral("1"), QStringLiteral("16"), QStringLiteral("16"));
}

void QVHomeSettingViewController::btnBookmark_Click()
{
    if (categoryButton("QVHomeSettingVC:btnBookmark_Click"))
        showPath(QStringLiteral("1"), QStringLiteral("16"), QStringLiteral("32"));
}

bool QVHomeSettingViewController::isSync()
{
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation);
        if (task && task->opType() == kPhoneSyncTaskType)
            return true;
    }
    return false;
}

void QVHomeSettingViewController::setViewShow()
{
    if (!m_ddlStorage)
        return;
    const bool syncing = isSync();
    m_ddlStorage->setEnabled(!syncing && m_ddlStorage->numberOfItems() > 1);
    m_ckbAutoSync->setEnabled(!syncing);
    for (PCGenerallyButton* button : settingButtons())
        button->setVisible(!syncing);
    if (m_lblBookmark->isHidden() || m_bookmarksUnsupported)
        m_btnBookmark->setVisible(false);
}

void QVHomeSettingViewController::notifySyncStarted(const OBLNotification&)
{
    m_hops.later([this] { setViewShow(); });
}

void QVHomeSettingViewController::notifySyncFinished(const OBLNotification&)
{
    m_hops.onMainThread([this] {
        OBLPresenter::shared()->performAfterDelay(kAfterSyncDelay, [this] { setViewShow(); }, this);
    });
}
