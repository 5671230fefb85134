#include "PCSyncSettingsViewController.h"
#include "PCSettingsFields.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "PCComboButton.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMoreDetailDelegate.h"
#include "PCPIMOperation.h"
#include "PCStdCheckBox.h"
#include "PCSyncDevice.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include <chrono>

using PCSettingsFields::blackField;

namespace {

QString settingsText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

QByteArray now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
}

bool isCategoryRow(qint32 storageType)
{
    return storageType == 3 || storageType == 4 || storageType == 6;
}

// The phone's contacts, calendar and bookmark rows among its first six.
QList<PCDeviceMediaDataPtr> categoryRows(const PCSyncDevice& phone)
{
    QList<PCDeviceMediaDataPtr> rows;
    const QList<PCDeviceMediaDataPtr>& all = phone.deviceMediaDataArray();
    for (qsizetype index = 0; index < std::min<qsizetype>(all.size(), 6); ++index) {
        if (all.at(index) && isCategoryRow(all.at(index)->storageType()))
            rows.append(all.at(index));
    }
    return rows;
}

PCSyncDevicePtr listedPhone()
{
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    const QString uuid = manager->deviceUUID();
    return uuid.isEmpty() ? nullptr : manager->queryPhoneDevice(uuid);
}

} // namespace

PCSyncSettingsViewController::PCSyncSettingsViewController() = default;

PCSyncSettingsViewController::~PCSyncSettingsViewController() = default;

std::unique_ptr<QWidget> PCSyncSettingsViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QString::fromLatin1(nibName));
    auto* layout = new QGridLayout(view.get());
    m_deviceNameFiled = blackField(QString(), view.get(), "deviceNameFiled");
    m_syncConnectButn = new PCStdCheckBox(view.get());
    m_syncConnectButn->setObjectName(QStringLiteral("syncConnectButn"));
    m_syncConnectButn->setTitle(settingsText("DEVICE_SYNC_CONNECT"), QApplication::font());
    connect(m_syncConnectButn, &QAbstractButton::clicked, this, [this] {
        m_syncConnectButn->mouseDown_SetState();
        syncConnect();
    });
    m_storageField = blackField(settingsText("DEVICE_STORAGE"), view.get(), "storageField");
    m_storageCombo = new PCComboButton(view.get());
    m_storageCombo->setObjectName(QStringLiteral("storageCombo"));
    m_storageCombo->setAction([this](PCComboButton*) { storage(); }, this);
    m_syncFiled = blackField(settingsText("Sync_Settings"), view.get(), "syncFiled");

    m_deviceMediaCollectionView = new QListWidget(view.get());
    m_deviceMediaCollectionView->setObjectName(QStringLiteral("deviceMediaCollectionView"));
    m_deviceMediaCollectionView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_deviceMediaCollectionView->setAlternatingRowColors(true);
    QPalette rows = m_deviceMediaCollectionView->palette();
    rows.setColor(QPalette::Base, Qt::white);
    rows.setColor(QPalette::AlternateBase, QColor::fromRgbF(0.94117647f, 0.94117647f, 0.94117647f, 1.0f));
    m_deviceMediaCollectionView->setPalette(rows);
    connect(m_deviceMediaCollectionView, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = m_deviceMediaCollectionView->selectedItems();
        if (chosen.isEmpty())
            return;
        if (PCMoreMediaItem* item = mediaItem(m_deviceMediaCollectionView->row(chosen.first())))
            item->setSelected(true);
    });

    layout->addWidget(m_deviceNameFiled, 0, 0, 1, 2);
    layout->addWidget(m_syncConnectButn, 1, 0, 1, 2);
    layout->addWidget(m_storageField, 2, 0);
    layout->addWidget(m_storageCombo, 2, 1, Qt::AlignLeft);
    layout->addWidget(m_syncFiled, 3, 0, 1, 2);
    layout->addWidget(m_deviceMediaCollectionView, 4, 0, 1, 2);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(1, 1);
    return view;
}

PCMoreMediaItem* PCSyncSettingsViewController::mediaItem(int row) const
{
    if (!m_deviceMediaCollectionView || row < 0 || row >= m_deviceMediaCollectionView->count())
        return nullptr;
    return qobject_cast<PCMoreMediaItem*>(m_deviceMediaCollectionView->itemWidget(m_deviceMediaCollectionView->item(row)));
}

void PCSyncSettingsViewController::setDeviceMediaRows(const QList<PCDeviceMediaDataPtr>& rows)
{
    m_deviceMediaRows = rows;
    if (!m_deviceMediaCollectionView)
        return;
    const QSignalBlocker quiet(m_deviceMediaCollectionView);
    m_deviceMediaCollectionView->clear();
    for (const PCDeviceMediaDataPtr& row : rows) {
        auto* entry = new QListWidgetItem(m_deviceMediaCollectionView);
        entry->setSizeHint(QSize(m_deviceMediaCollectionView->viewport()->width(), itemHeight));
        m_deviceMediaCollectionView->setItemWidget(entry, new PCMoreMediaItem(row, this));
    }
}

void PCSyncSettingsViewController::activate()
{
    PCMediaViewController::activate();
    view();
    PCLogControl::outputLog("PCSyncSettingsViewController:syncDB:%s", now().constData());
    if (const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice())
        phone->syncDB();
    PCLogControl::outputLog("PCSyncSettingsViewController:updateDeviceMediaInfo:%s", now().constData());
    updateDeviceMediaInfo();
    PCLogControl::outputLog("PCSyncSettingsViewController:updateDeviceMediaInfoFinish:%s", now().constData());
    m_deviceMediaCollectionView->clearSelection();
}

void PCSyncSettingsViewController::updateDeviceMediaInfo()
{
    view();
    // A phone listed as ready but not yet mounted has no settings to show.
    const PCSyncDevicePtr phone = listedPhone();
    if (!phone) {
        m_deviceNameFiled->clear();
        m_syncConnectButn->setState(0);
        m_syncConnectButn->setEnabled(false);
        m_storageChoice.clear(*m_storageCombo);
        m_storageCombo->selectItemAtIndex(0);
        m_storageCombo->setText(QString());
        setDeviceMediaRows({});
        return;
    }
    m_deviceNameFiled->setText(phone->deviceName());
    setDeviceMediaRows(categoryRows(*phone));

    const qint64 inUse = m_storageChoice.fill(*m_storageCombo, *phone, true);
    const qint64 items = m_storageChoice.count();
    if (items > 0) {
        m_storageCombo->setEnabled(items > 1);
        m_storageCombo->selectItemAtIndex(items == 1 ? 0 : std::max<qint64>(inUse, 0));
    }
    m_syncConnectButn->setState(phone->deviceSyncMode() == 1 ? 1 : 0);
    m_syncConnectButn->setEnabled(true);
    if (phone->deviceState() == 4 || phone->sendState() == 1 || phone->sendState() == 2) {
        m_storageCombo->setEnabled(false);
        m_syncConnectButn->setEnabled(false);
    }
}

void PCSyncSettingsViewController::updateDataBase(const std::optional<QString>& storageBefore)
{
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    const PCSyncDevicePtr phone = manager->queryPhoneDevice(manager->deviceUUID());
    if (!phone || !m_storageCombo)
        return;
    phone->setDeviceSyncMode(m_syncConnectButn->state() == 1 ? 1 : 0);
    const qint64 selected = m_storageCombo->indexOfSelectedItem();
    if (selected == 0 || selected == 1)
        PCStorageChoice::applyStorage(*phone, m_storageChoice.storageTypeOfItem(selected),
                                      storageBefore.value_or(phone->deviceStorage()));
    if (const PCDeviceSyncDatabasePtr database = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID()))
        database->backupSyncDeviceSetting(*phone);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED), manager->deviceUUID()));
}

void PCSyncSettingsViewController::storage()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone || !m_storageCombo)
        return;
    // Save compares the choice with the storage before it, so that a new
    // storage's sizes are read.
    const QString before = phone->deviceStorage();
    const QString chosen = m_storageChoice.storageTypeOfItem(m_storageCombo->indexOfSelectedItem());
    if (!chosen.isEmpty())
        phone->setDeviceStorage(chosen);
    updateDataBase(before);
}

void PCSyncSettingsViewController::syncConnect()
{
    if (const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice())
        phone->setDeviceSyncMode(m_syncConnectButn->state() == 1 ? 1 : 0);
    updateDataBase();
}

void PCSyncSettingsViewController::setCategoryRowsEnabled(bool enabled)
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone)
        return;
    for (const PCDeviceMediaDataPtr& row : categoryRows(*phone))
        row->setSyncEnabled(enabled);
    // The rows are plain values: the items shown follow by being told.
    for (int index = 0; m_deviceMediaCollectionView && index < m_deviceMediaCollectionView->count(); ++index) {
        if (PCMoreMediaItem* item = mediaItem(index))
            item->syncEnabledChanged();
    }
}

void PCSyncSettingsViewController::enableAssociatedWithSync()
{
    view();
    if (m_storageChoice.count() > 0)
        m_storageCombo->setEnabled(m_storageChoice.count() > 1);
    setCategoryRowsEnabled(true);
    m_syncConnectButn->setEnabled(true);
    // The rows' dates are the sync's now; the items drew those of the page's
    // last opening, and a mount may since have given the phone new rows.
    if (const PCSyncDevicePtr phone = listedPhone())
        setDeviceMediaRows(categoryRows(*phone));
}

void PCSyncSettingsViewController::disableAssociatedWithSync()
{
    view();
    m_storageCombo->setEnabled(false);
    setCategoryRowsEnabled(false);
    m_syncConnectButn->setEnabled(false);
}

void PCSyncSettingsViewController::clearSelectionLater()
{
    // After the click that selected the row has finished.
    QPointer<QListWidget> list = m_deviceMediaCollectionView;
    OBLPresenter::shared()->performAfterDelay(
        std::chrono::milliseconds(0),
        [list] {
            if (list)
                list->clearSelection();
        },
        this);
}

void PCSyncSettingsViewController::moreMediaDetail(PCMoreMediaItem& item)
{
    const PCDeviceMediaDataPtr& row = item.representedObject();
    if (row && row->syncEnabled() && m_moreDetailDelegate)
        m_moreDetailDelegate->moreMediaDetail(row);
    clearSelectionLater();
}

bool PCSyncSettingsViewController::moreMediaCanSync(PCMoreMediaItem&)
{
    return PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice() != nullptr;
}

QString PCSyncSettingsViewController::moreMediaUnusableReason(PCMoreMediaItem& item)
{
    const PCDeviceMediaDataPtr& row = item.representedObject();
    if (!row || row->storageType() != 6)
        return {};
    const std::shared_ptr<IPimora> pim = PCPIMOperation::sharedPCPIMOperation()->pimInterface();
    if (PCPIMOperation::bookmarkModule(pim.get(), int(row->syncOption().syncMode())) >= 0)
        return {};
    return settingsText("Bookmarks_No_Computer_Browser");
}

void PCSyncSettingsViewController::moreMediaSyncOption(PCMoreMediaItem&)
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone)
        return;
    if (const PCDeviceSyncDatabasePtr database = PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID()))
        database->backupSyncDevice(*phone);
}
