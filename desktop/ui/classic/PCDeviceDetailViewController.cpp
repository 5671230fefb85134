#include "PCDeviceDetailViewController.h"

#include "OBLSizeText.h"

#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "PCDevice.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaItem.h"
#include "PCDeviceMediaStorageInfo.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCStdButton.h"
#include "PCSyncDevice.h"
#include "PCSyncDeviceRecord.h"
#include "QVMessageBox.h"

#include <QDateTime>
#include <QGridLayout>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Nominal sizes of the contacts, calendar and bookmarks rows: the larger
// while the phone has more than 50 MiB less one byte free.
constexpr quint64 kPimRowSize = 10737418;
constexpr quint64 kPimRowSizeSmall = 1073741;
constexpr quint64 kRoomyFreeSize = 52428799;
constexpr int kMaxRows = 6;

QString detailText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

// The texts given here are their own defaults: the keys are the English.
QString defaultedText(const char* text)
{
    const QString key = QString::fromLatin1(text);
    return OBLLocalization::localizedString(key, {}, key);
}

PCSyncDevicePtr mountedPhone()
{
    return PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
}

QString readyPhoneUUID()
{
    return PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID();
}

void setGrey(QLabel* field)
{
    QPalette colours = field->palette();
    // Grey that still reads on the page's white and light grey.
    colours.setColor(QPalette::WindowText, QColor(106, 106, 106));
    field->setPalette(colours);
}

void setBlack(QLabel* field)
{
    QPalette colours = field->palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    field->setPalette(colours);
}

QString gigabytes(quint64 used, quint64 total)
{
    return OBLSizeText::usedOfTotal(used, total);
}

// The part of a row: its colour by its place in the list, its share of the
// storage in single precision. A storage of no size has no shares.
PCDarwPartPtr partOf(qsizetype index, quint64 rowSize, quint64 storageSize)
{
    const double length = storageSize == 0 ? 0.0 : double(float(rowSize) / float(storageSize));
    return std::make_shared<PCDarwPart>(PCDeviceMediaItem::colorOfType(int(index) + 1), length);
}

// "SYNCING_PERCENT" names its number as a printf placeholder: it is
// replaced, never used as a format.
QString syncingText(qint64 progress)
{
    return detailText("SYNCING_PERCENT")
        .replace(QLatin1String("%d"), QString::number(std::clamp<qint64>(progress, 1, 100)))
        .replace(QLatin1String("%%"), QLatin1String("%"));
}

QString stamp()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}

} // namespace

PCDeviceDetailViewController::PCDeviceDetailViewController()
{
    observe();
}

PCDeviceDetailViewController::~PCDeviceDetailViewController()
{
    const auto centre = OBLNotificationCenter::defaultCenter();
    for (const OBLNotificationCenter::ObserverId id : m_observers)
        centre->removeObserver(id);
}

void PCDeviceDetailViewController::observe()
{
    const auto centre = OBLNotificationCenter::defaultCenter();
    const QPointer<PCDeviceDetailViewController> self(this);
    const auto byUUID = [self](void (PCDeviceDetailViewController::*handler)()) {
        return [self, handler](const OBLNotification& notification) {
            const auto* uuid = std::any_cast<QString>(&notification.object());
            if (self && uuid && self->isForThisPhone(*uuid))
                (self.data()->*handler)();
        };
    };
    const auto byRecord = [self](void (PCDeviceDetailViewController::*handler)()) {
        return [self, handler](const OBLNotification& notification) {
            const auto* record = std::any_cast<std::shared_ptr<PCSyncDeviceRecord>>(&notification.object());
            if (self && record && *record && self->isForThisPhone((*record)->deviceUUID()))
                (self.data()->*handler)();
        };
    };
    using Delivery = OBLNotificationCenter::Delivery;
    m_observers.append(centre->addObserver(PCDeviceSyncFinishedNotification,
                                           byRecord(&PCDeviceDetailViewController::syncEnded), Delivery::MainThread));
    m_observers.append(centre->addObserver(PCDeviceSyncFailedNotification,
                                           byRecord(&PCDeviceDetailViewController::syncEnded), Delivery::MainThread));
    m_observers.append(centre->addObserver(PCDeviceSyncStartNotification,
                                           byUUID(&PCDeviceDetailViewController::syncStarted), Delivery::MainThread));
    m_observers.append(centre->addObserver(PCDeviceSyncProcessingNotification,
                                           byUUID(&PCDeviceDetailViewController::syncProcessing),
                                           Delivery::MainThread));
    m_observers.append(centre->addObserver(
        QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED),
        [self](const OBLNotification&) {
            if (self)
                self->updateDevice();
        },
        Delivery::MainThread));
}

bool PCDeviceDetailViewController::isForThisPhone(const QString& uuid) const
{
    return uuid == readyPhoneUUID();
}

std::unique_ptr<QWidget> PCDeviceDetailViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QString::fromLatin1(nibName));
    auto* layout = new QGridLayout(view.get());
    m_deviceImageView = new QLabel(view.get());
    m_deviceImageView->setObjectName(QStringLiteral("deviceImageView"));
    m_deviceImageView->setFixedSize(96, 96);
    m_deviceNameField = new QLabel(view.get());
    m_deviceNameField->setObjectName(QStringLiteral("deviceNameField"));
    setBlack(m_deviceNameField);

    m_deviceMediaCollectionView = new QWidget(view.get());
    m_deviceMediaCollectionView->setObjectName(QStringLiteral("deviceMediaCollectionView"));
    m_deviceMediaCollectionView->setAutoFillBackground(true);
    QPalette white = m_deviceMediaCollectionView->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_deviceMediaCollectionView->setPalette(white);
    m_itemLayout = new QVBoxLayout(m_deviceMediaCollectionView);
    m_itemLayout->setContentsMargins(0, 0, 0, 0);
    m_itemLayout->setSpacing(0);
    m_itemLayout->addStretch(1);

    m_deviceMediaStorgaeView = new PCMultiPartSlideView(view.get());
    m_deviceMediaStorgaeView->setObjectName(QStringLiteral("deviceMediaStorgaeView"));
    m_deviceMediaStorgaeView->setFixedHeight(14);
    m_deviceStorageField = new QLabel(view.get());
    m_deviceStorageField->setObjectName(QStringLiteral("deviceStorageField"));
    setBlack(m_deviceStorageField);

    // Sync and Stop share one place and are shown by turns.
    auto* buttons = new QWidget(view.get());
    auto* buttonPlace = new QGridLayout(buttons);
    buttonPlace->setContentsMargins(0, 0, 0, 0);
    m_stopSyncingButn = new PCStdButton(buttons);
    m_stopSyncingButn->setObjectName(QStringLiteral("stopSyncingButn"));
    m_stopSyncingButn->setIsAutoResize(true);
    m_stopSyncingButn->setAutoResizeAlign(1);
    m_stopSyncingButn->setTitle(detailText("DEVICE_STOP_SYNC"));
    m_syncButn = new PCStdButton(buttons);
    m_syncButn->setObjectName(QStringLiteral("syncButn"));
    m_syncButn->setTitle(detailText("DEVICE_SYNC"));
    // Placed by layout: the buttons give no size of their own.
    m_syncButn->setMinimumSize(buttonSize);
    m_stopSyncingButn->setMinimumSize(buttonSize);
    buttonPlace->addWidget(m_stopSyncingButn, 0, 0);
    buttonPlace->addWidget(m_syncButn, 0, 0);
    connect(m_syncButn, &QAbstractButton::clicked, this, [this] { sync(); });
    connect(m_stopSyncingButn, &QAbstractButton::clicked, this, [this] { stopSync(); });

    m_deviceSyncProressField = new QLabel(view.get());
    m_deviceSyncProressField->setObjectName(QStringLiteral("deviceSyncProressField"));
    setGrey(m_deviceSyncProressField);
    m_deviceSyncProressField->hide();
    m_devicePrepareSyncField = new QLabel(detailText("PreparingSync"), view.get());
    m_devicePrepareSyncField->setObjectName(QStringLiteral("devicePrepareSyncField"));
    setGrey(m_devicePrepareSyncField);
    m_devicePrepareSyncField->hide();

    // Name with Sync and Stop and the progress on one line, the categories
    // under it, then the bar and its text.
    auto* syncRow = new QHBoxLayout;
    syncRow->addWidget(m_deviceNameField);
    syncRow->addStretch(1);
    syncRow->addWidget(m_devicePrepareSyncField);
    syncRow->addWidget(m_deviceSyncProressField);
    syncRow->addWidget(buttons);
    layout->addWidget(m_deviceImageView, 0, 0, 2, 1, Qt::AlignTop);
    layout->addLayout(syncRow, 0, 1);
    layout->addWidget(m_deviceMediaCollectionView, 1, 1);
    layout->addWidget(m_deviceMediaStorgaeView, 2, 1);
    layout->addWidget(m_deviceStorageField, 3, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    return view;
}

void PCDeviceDetailViewController::activate()
{
    view();
    PCMediaViewController::activate();
    const PCSyncDevicePtr phone = mountedPhone();
    PCLogControl::outputLog("PCDeviceDetailViewController:updateDevice:%s", qPrintable(stamp()));
    updateDevice(phone);
    PCLogControl::outputLog("PCDeviceDetailViewController:syncDB:%s", qPrintable(stamp()));
    if (phone)
        phone->syncDB();
    updateSyncState();
    PCLogControl::outputLog("PCDeviceDetailViewController:updateDeviceMediaInfo:%s", qPrintable(stamp()));
    updateDeviceMediaInfo();
    PCLogControl::outputLog("PCDeviceDetailViewController:updateDeviceMediaInfoFinish:%s", qPrintable(stamp()));
}

void PCDeviceDetailViewController::deactivate()
{
    if (const PCSyncDevicePtr phone = mountedPhone())
        phone->setDeviceDesc(phone->deviceName());
    PCMediaViewController::deactivate();
}

void PCDeviceDetailViewController::updateDevice(const PCSyncDevicePtr& phone)
{
    view();
    const qint32 state = phone ? phone->deviceState() : 0;
    const qint64 progress = state == 4 ? phone->syncProgress() : 0;
    m_stopSyncingButn->setEnabled(true);
    m_syncButn->setEnabled(true);
    if (state == 4 && progress >= 100) {
        m_stopSyncingButn->show();
        m_stopSyncingButn->setEnabled(false);
        m_syncButn->hide();
        m_deviceSyncProressField->hide();
        m_deviceSyncProressField->clear();
        m_devicePrepareSyncField->hide();
    } else if (state == 4) {
        m_stopSyncingButn->show();
        m_syncButn->hide();
        m_deviceSyncProressField->setText(QString::asprintf("%lld%%", static_cast<long long>(progress)));
        m_deviceSyncProressField->show();
        m_devicePrepareSyncField->hide();
        phone->setDeviceDesc(syncingText(progress));
    } else if (state == 1 || state == 2) {
        m_stopSyncingButn->hide();
        m_syncButn->show();
        m_syncButn->setEnabled(false);
        m_deviceSyncProressField->hide();
        m_devicePrepareSyncField->show();
        m_deviceMediaStorgaeView->hide();
    } else {
        m_stopSyncingButn->hide();
        m_syncButn->show();
        m_deviceSyncProressField->hide();
        m_devicePrepareSyncField->hide();
    }
}

void PCDeviceDetailViewController::hideStorage()
{
    m_deviceMediaStorgaeView->hide();
    m_deviceStorageField->hide();
    m_deviceMediaStorgaeView->setDrawPartArray({});
    m_deviceMediaStorgaeView->update();
    m_deviceStorageField->clear();
}

void PCDeviceDetailViewController::showStorage(const QList<PCDarwPartPtr>& parts, quint64 used, quint64 total)
{
    m_deviceMediaStorgaeView->show();
    m_deviceStorageField->show();
    m_deviceMediaStorgaeView->setDrawPartArray(parts);
    m_deviceMediaStorgaeView->update();
    setStorageText(used, total);
}

void PCDeviceDetailViewController::setStorageText(quint64 used, quint64 total)
{
    m_deviceStorageField->setText(gigabytes(used, total));
    // The figures (used and total), in one fixed form for whoever follows a run in the log.
    PCLogControl::outputLog("PCDeviceDetailViewController storage[%.2f/%.2f GB]", double(used) / 1073741824.0,
                            double(total) / 1073741824.0);
}

void PCDeviceDetailViewController::updateDevice()
{
    view();
    const PCSyncDevicePtr phone = mountedPhone();
    if (!phone)
        return;
    if (phone->deviceStorage().isEmpty()) {
        hideStorage();
        return;
    }
    const PCDevicePtr device = phone->device();
    if (!device)
        return;
    device->updateDeviceStorageSize();
    m_deviceMediaStorgaeView->show();
    m_deviceStorageField->show();
    quint64 storageSize = 0;
    if (const auto storages = device->deviceStorageInfos()) {
        for (const PCDeviceStorageInfoPtr& storage : *storages) {
            if (storage && storage->storageType() == phone->deviceStorage()) {
                phone->setDeviceFreeSize(storage->freeSize());
                phone->setDeviceTotalSize(storage->storageSize());
                storageSize = storage->storageSize();
                PCLogControl::outputLog("OBLDevice.DeviceFreeSize:%llu",
                                        static_cast<unsigned long long>(storage->freeSize()));
                break;
            }
        }
    }
    const QList<PCDeviceMediaStorageInfoPtr> infos = device->deviceMediaInfos(phone->deviceStorage());
    const QList<PCDeviceMediaDataPtr>& rows = phone->deviceMediaDataArray();
    const qsizetype count = std::min<qsizetype>({infos.size(), rows.size(), kMaxRows});
    QList<PCDarwPartPtr> parts;
    quint64 used = 0;
    for (qsizetype index = 0; index < count; ++index) {
        const PCDeviceMediaDataPtr& row = rows.at(index);
        const bool pimRow = index == 2 || index == 3 || index == 5;
        if (pimRow)
            row->setStorageSize(phone->deviceFreeSize() > kRoomyFreeSize ? kPimRowSize : kPimRowSizeSmall);
        else
            row->setStorageSize(infos.at(index) ? infos.at(index)->storageSize() : 0);
        row->refreshSyncDateDescriptor();
        parts.append(partOf(index, row->storageSize(), storageSize));
        used += row->storageSize();
    }
    // Gallery is drawn before music.
    if (parts.size() >= 2)
        parts.swapItemsAt(0, 1);
    m_deviceMediaStorgaeView->setDrawPartArray(parts);
    m_deviceMediaStorgaeView->update();
    setStorageText(used, storageSize);
}

void PCDeviceDetailViewController::updateDeviceMediaInfo()
{
    view();
    const PCSyncDevicePtr phone = mountedPhone();
    if (readyPhoneUUID().isNull() || !phone)
        return;
    m_deviceNameField->setText(phone->deviceName());
    const QImage preview = phone->devicePreview();
    if (!preview.isNull())
        m_deviceImageView->setPixmap(
            QPixmap::fromImage(preview).scaled(m_deviceImageView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const QList<PCDeviceMediaDataPtr>& rows = phone->deviceMediaDataArray();
    const quint64 total = phone->deviceTotalSize();
    QList<PCDarwPartPtr> parts;
    quint64 used = 0;
    for (qsizetype index = 0; index < std::min<qsizetype>(rows.size(), kMaxRows); ++index) {
        parts.append(partOf(index, rows.at(index)->storageSize(), total));
        used += rows.at(index)->storageSize();
    }
    QList<PCDeviceMediaDataPtr> shown = rows;
    if (!shown.isEmpty() && shown.first()->storageType() == 1) {
        if (shown.size() >= 2)
            shown.swapItemsAt(0, 1);
        if (parts.size() >= 2)
            parts.swapItemsAt(0, 1);
    }
    setRows(shown);
    if (!phone->deviceStorage().isEmpty())
        showStorage(parts, used, total);
    else
        hideStorage();
}

void PCDeviceDetailViewController::setRows(const QList<PCDeviceMediaDataPtr>& rows)
{
    for (const QPointer<PCDeviceMediaItem>& item : std::as_const(m_items))
        delete item.data();
    m_items.clear();
    m_rows = rows;
    int place = 0;
    for (const PCDeviceMediaDataPtr& row : rows) {
        auto* item = new PCDeviceMediaItem(m_deviceMediaCollectionView);
        item->setFixedHeight(itemHeight);
        item->setMediaItemDelegate(this);
        item->setRepresentedObject(row);
        m_itemLayout->insertWidget(place++, item);
        m_items.append(item);
    }
}

void PCDeviceDetailViewController::updateSyncButn()
{
    view();
    const PCSyncDevicePtr phone = mountedPhone();
    bool enabled = false;
    if (phone && phone->deviceState() != 1 && phone->deviceState() != 2) {
        const QList<PCDeviceMediaDataPtr>& rows = phone->deviceMediaDataArray();
        for (qsizetype index = 0; index < std::min<qsizetype>(rows.size(), kMaxRows); ++index)
            enabled = enabled || rows.at(index)->syncOption().syncON() != 0;
    }
    m_syncButn->setEnabled(enabled);
}

void PCDeviceDetailViewController::saveSyncOptions(const PCSyncDevice& phone)
{
    if (const PCDeviceSyncDatabasePtr database = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone.deviceUUID()))
        database->backupSyncDevice(phone);
}

void PCDeviceDetailViewController::sync()
{
    for (const PCSyncDevicePtr& listed : PCDeviceMgr::sharedPCDeviceMgr()->phoneDeviceArray()) {
        if (listed && (listed->deviceState() == 4 || listed->deviceState() == 5)) {
            ShowMessageBox(detailText("Unabletosync"), QVMessageBox::StyleOK,
                           detailText("IDS_MediaSyncLater").replace(QLatin1String("%@"), QString()));
            return;
        }
    }
    if (MessageBody::sharedMessageBody()->isTaskRun()) {
        ShowMessageBox(defaultedText("Unable to sync"), QVMessageBox::StyleOK, defaultedText("Please wait ..."));
        return;
    }
    const PCSyncDevicePtr phone = mountedPhone();
    if (!phone)
        return;
    saveSyncOptions(*phone);
    if (phone->syncTest() != 1)
        return;
    PCLogControl::outputLog("%s", "[device syncTest]:OK");
    const bool ready = phone->deviceOperation() && phone->deviceOperation()->syncTest();
    PCLogControl::outputLog("%s:%d", "[device.deviceOperation syncTest]", ready ? 1 : 0);
    if (!ready)
        return;
    phone->startSync();
    m_stopSyncingButn->show();
    m_syncButn->hide();
    m_deviceSyncProressField->setText(QStringLiteral("1%"));
    m_deviceSyncProressField->show();
}

void PCDeviceDetailViewController::stopSync()
{
    const PCSyncDevicePtr phone = mountedPhone();
    if (phone && phone->deviceState() == 4)
        phone->stopSync();
}

void PCDeviceDetailViewController::refresh()
{
    const PCSyncDevicePtr phone = mountedPhone();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device)
        return;
    OBLError ignored;
    device->connect(&ignored);
    device->disconnect(&ignored);
}

void PCDeviceDetailViewController::syncStarted()
{
    view();
    if (m_deviceDetailDelegate)
        m_deviceDetailDelegate->deviceSyncStarted();
    m_stopSyncingButn->show();
    m_stopSyncingButn->setEnabled(true);
    m_syncButn->hide();
    m_deviceSyncProressField->setText(QStringLiteral("1%"));
    m_deviceSyncProressField->show();
}

void PCDeviceDetailViewController::syncProcessing()
{
    view();
    const PCSyncDevicePtr phone = mountedPhone();
    // A report that reaches the main thread after the sync's end must not
    // put the percentage back in the phone's name.
    if (!phone || phone->deviceState() != 4)
        return;
    const qint64 progress = phone->syncProgress();
    phone->setDeviceDesc(syncingText(progress));
    m_deviceSyncProressField->setText(QString::asprintf("%lld%%", static_cast<long long>(progress)));
    m_deviceSyncProressField->update(); // with the event loop's next turn, as the toolbar's
    if (progress == 100)
        m_stopSyncingButn->setEnabled(false);
}

void PCDeviceDetailViewController::syncEnded()
{
    view();
    m_stopSyncingButn->hide();
    m_stopSyncingButn->setEnabled(true);
    m_syncButn->show();
    m_deviceSyncProressField->hide();
    updateDevice();
}

void PCDeviceDetailViewController::deviceMediaDetail(const PCDeviceMediaDataPtr& row)
{
    if (row && row->syncEnabled() && m_deviceDetailDelegate)
        m_deviceDetailDelegate->deviceMediaDetail(row);
}

bool PCDeviceDetailViewController::deviceMediaCanSync(const PCDeviceMediaDataPtr& row)
{
    const PCSyncDevicePtr phone = mountedPhone();
    if (!phone || !row)
        return false;
    if (phone->deviceTotalSize() > smallPhoneSize)
        return true;
    const qint32 type = row->storageType();
    if (type == 5)
        return false;
    if (type != 1 && type != 2)
        return true;
    return (row->syncOption().syncMode() & (8 | 16)) == 0;
}

void PCDeviceDetailViewController::deviceMediaSyncOption(const PCDeviceMediaDataPtr&)
{
    updateSyncState();
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_UPDATE_SYNCBUTN_STATE));
    if (const PCSyncDevicePtr phone = mountedPhone())
        saveSyncOptions(*phone);
}
