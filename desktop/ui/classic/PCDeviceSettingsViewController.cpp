#include "PCDeviceSettingsViewController.h"
#include "PCSettingsFields.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCComboButton.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

using PCSettingsFields::blackField;

namespace {

QString settingText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

PCSyncDevicePtr connectedPhone()
{
    return PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
}

} // namespace

PCDeviceSettingsViewController::PCDeviceSettingsViewController() = default;

PCDeviceSettingsViewController::~PCDeviceSettingsViewController() = default;

std::unique_ptr<QWidget> PCDeviceSettingsViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QString::fromLatin1(nibName));
    m_image = new QLabel(view.get());
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setGeometry(20, 20, 96, 96);
    m_image->setScaledContents(true);
    m_nameField = blackField(settingText("DEVICE_NAME"), view.get(), "nameField");
    m_nameField->setGeometry(130, 20, 120, 24);
    m_nameInputField = new QLineEdit(view.get());
    m_nameInputField->setObjectName(QStringLiteral("nameInputField"));
    m_nameInputField->setGeometry(250, 20, 300, 24);
    m_storageField = blackField(settingText("DEVICE_STORAGE"), view.get(), "storageField");
    m_storageField->setGeometry(130, 56, 120, 24);
    m_storageCombo = new PCComboButton(view.get());
    m_storageCombo->setObjectName(QStringLiteral("storageCombo"));
    m_storageCombo->setGeometry(250, 55, 200, 26);
    m_storageCombo->setAction([this](PCComboButton*) { storage(); }, this);
    m_syncChck = new PCStdCheckBox(view.get());
    m_syncChck->setObjectName(QStringLiteral("syncChck"));
    m_syncChck->setTitle(settingText("DEVICE_SYNC_CONNECT"), QApplication::font());
    m_syncChck->setGeometry(130, 92, 420, 24);
    connect(m_syncChck, &QAbstractButton::clicked, this, [this] {
        m_syncChck->mouseDown_SetState();
        sync();
    });
    m_okButn = new PCStdButton(view.get());
    m_okButn->setObjectName(QStringLiteral("okButn"));
    m_okButn->setGeometry(saveFrame);
    m_okButn->setTitle(settingText("Save"));
    connect(m_okButn, &QAbstractButton::clicked, this, [this] { ok(); });
    view->setMinimumSize(saveFrame.right() + 20, saveFrame.bottom() + 20);
    return view;
}

void PCDeviceSettingsViewController::activate()
{
    view();
    const PCSyncDevicePtr phone = connectedPhone();
    if (!phone)
        return;
    if (!phone->deviceName().isEmpty())
        m_nameInputField->setText(phone->deviceName());
    const QImage preview = phone->devicePreview();
    if (!preview.isNull())
        m_image->setPixmap(QPixmap::fromImage(preview));
    const qint64 inUse = m_storageChoice.fill(*m_storageCombo, *phone, false);
    if (m_storageChoice.count() > 0) {
        m_storageCombo->setEnabled(true);
        m_storageCombo->selectItemAtIndex(std::max<qint64>(inUse, 0));
    }
    m_syncChck->setState(phone->deviceSyncMode() == 1 ? 1 : 0);
}

void PCDeviceSettingsViewController::updateBackState(int state)
{
    setActivateStatus(state);
}

void PCDeviceSettingsViewController::sync()
{
    if (const PCSyncDevicePtr phone = connectedPhone())
        phone->setDeviceSyncMode(m_syncChck->state() == 1 ? 1 : 0);
}

void PCDeviceSettingsViewController::storage()
{
    const PCSyncDevicePtr phone = connectedPhone();
    if (!phone || phone->deviceState() != 4)
        return;
    const QString message = settingText("DeviceIsSyncing");
    ShowMessageBox(settingText("DEVICE_SYNING_TITLE"), QVMessageBox::StyleOK, message);
    // Back to the storage in use.
    const qint64 inUse = m_storageChoice.itemOfStorageType(phone->deviceStorage());
    if (inUse >= 0)
        m_storageCombo->selectItemAtIndex(inUse);
}

void PCDeviceSettingsViewController::ok()
{
    view();
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    if (const PCSyncDevicePtr phone = connectedPhone()) {
        // The name stays on the phone object: the record keeps no name.
        phone->setDeviceName(m_nameInputField->text());
        phone->setDeviceSyncMode(m_syncChck->state() == 1 ? 1 : 0);
        const qint64 selected = m_storageCombo->indexOfSelectedItem();
        if (selected == 0 || selected == 1)
            PCStorageChoice::applyStorage(*phone, m_storageChoice.storageTypeOfItem(selected), phone->deviceStorage());
        if (const PCDeviceSyncDatabasePtr database =
                PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID()))
            database->backupSyncDeviceSetting(*phone);
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED), manager->deviceUUID()));
    }
    if (m_deviceSettingDelegate)
        m_deviceSettingDelegate->deviceSettingFinished(this);
}
