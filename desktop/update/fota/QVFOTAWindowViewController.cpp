#include "QVFOTAWindowViewController.h"

#include "FOTADeviceMgr.h"
#include "HubrixAppDelegate.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "OBLTaskQueue.h"
#include "PCFOTAError.h"
#include "PCLogControl.h"
#include "QVMessageBox.h"
#include "QVOBLTask.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

QString fotaText(const QString& key, const QString& defaultText = {})
{
    return OBLLocalization::localizedString(key, {}, defaultText.isEmpty() ? key : defaultText);
}

enum Column : int { SerialNumberColumn = 0, DeviceNameColumn = 1, StatusColumn = 2 };

// Statuses from which the action button starts a run.
bool canStartFrom(int status)
{
    switch (status) {
    case FOTADeviceMgr::StatusDownloaded:
    case FOTADeviceMgr::StatusDownloadFailed:
    case FOTADeviceMgr::StatusUpgradeAvailable:
    case FOTADeviceMgr::StatusUpgradeReady:
    case FOTADeviceMgr::StatusUpgradeFailed:
    case FOTADeviceMgr::StatusRepairAvailable:
    case FOTADeviceMgr::StatusRepairReady:
    case FOTADeviceMgr::StatusRepairFailed:
        return true;
    default:
        return false;
    }
}

// The device tasks of the application task queue: phone tasks (types above 99).
std::vector<std::shared_ptr<QVOBLTask>> deviceTasks()
{
    std::vector<std::shared_ptr<QVOBLTask>> tasks;
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        if (auto task = std::dynamic_pointer_cast<QVOBLTask>(operation); task && task->opType() > 99)
            tasks.push_back(std::move(task));
    }
    return tasks;
}

} // namespace

QVFOTAWindowViewController::QVFOTAWindowViewController()
    : m_devices(std::make_unique<QStandardItemModel>(0, 3)),
      m_selection(std::make_unique<QItemSelectionModel>(m_devices.get()))
{
    setUuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    m_devices->setHorizontalHeaderLabels({fotaText(QStringLiteral("Serial_number"), QStringLiteral("Serial number")),
                                          fotaText(QStringLiteral("Phone_Model"), QStringLiteral("Phone")),
                                          fotaText(QStringLiteral("FOTA_Status"), QStringLiteral("Status"))});
    // A row the user picks stays picked across reloads.
    connect(m_selection.get(), &QItemSelectionModel::selectionChanged, this, [this] { updateWidgets(); });
}

QVFOTAWindowViewController::~QVFOTAWindowViewController()
{
    // A window the user started a run from is the manager's delegate.
    const auto manager = FOTAManager::sharedFOTAManager();
    if (manager->delegate() == this)
        manager->setDelegate(nullptr);
}

int QVFOTAWindowViewController::runModal(const std::shared_ptr<QVFOTAWindowViewController>& self,
                                         const QString& oldWindowUUID)
{
    if (!self)
        return ResultClosed;
    self->setMessageResult(ResultCancel);
    self->m_isShow = true;
    self->loadDeviceData();
    self->refershView();
    if (HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate()) {
        // No tap-to-close, and the window stays while the phone goes.
        delegate->runModalWindowWithViewCtrl(self, oldWindowUUID, false);
        self->m_isShow = false;
        return self->messageResult();
    }
    const std::weak_ptr<QVFOTAWindowViewController> weak = self;
    const int result = OBLPresenter::shared()->runModalWindow(
        self->presenterKey(),
        [weak] {
            auto window = std::make_unique<QDialog>();
            const auto controller = weak.lock();
            if (!controller)
                return window;
            auto* layout = new QVBoxLayout(window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(controller->view());
            controller->m_presenterDialog = window.get();
            controller->setWindow(window.get());
            return window;
        },
        ResultCancel);
    if (self->messageResult() == ResultCancel)
        self->setMessageResult(result);
    self->m_isShow = false;
    self->m_presenterDialog = nullptr;
    return self->messageResult();
}

void QVFOTAWindowViewController::closeWindow()
{
    m_isShow = false;
    if (QDialog* dialog = m_presenterDialog.data()) {
        m_presenterDialog = nullptr;
        dialog->done(messageResult());
        return;
    }
    QVWindowViewController::closeWindow();
}

std::unique_ptr<QWidget> QVFOTAWindowViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setWindowTitle(windowTitle());
    auto* layout = new QVBoxLayout(view.get());
    m_deviceImage = new QLabel(view.get());
    m_deviceImage->setObjectName(QStringLiteral("deviceImage"));
    layout->addWidget(m_deviceImage);
    m_table = new QTableView(view.get());
    m_table->setObjectName(QStringLiteral("deviceTable"));
    m_table->setModel(m_devices.get());
    m_table->setSelectionModel(m_selection.get());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    connect(m_table, &QTableView::clicked, this, [this] { setIsForloadDeviceDataIndexChange(true); });
    layout->addWidget(m_table);
    m_progressBar = new QProgressBar(view.get());
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setRange(0, 100);
    layout->addWidget(m_progressBar);
    m_progressLabel = new QLabel(view.get());
    m_progressLabel->setObjectName(QStringLiteral("progressText"));
    layout->addWidget(m_progressLabel);
    auto* buttons = new QHBoxLayout;
    m_closeButn = new QPushButton(fotaText(QStringLiteral("Close")), view.get());
    m_closeButn->setObjectName(QStringLiteral("closeButn"));
    connect(m_closeButn, &QPushButton::clicked, this, [this] { closeAction(); });
    m_actionButn = new QPushButton(actionTitle(), view.get());
    m_actionButn->setObjectName(QStringLiteral("actionButn"));
    connect(m_actionButn, &QPushButton::clicked, this, [this] { startAction(); });
    buttons->addStretch();
    buttons->addWidget(m_closeButn);
    buttons->addWidget(m_actionButn);
    layout->addLayout(buttons);
    // Widgets made after the state: they show it at once.
    QMetaObject::invokeMethod(this, [this] { updateWidgets(); }, Qt::QueuedConnection);
    return view;
}

QItemSelectionModel& QVFOTAWindowViewController::devicesArrayController() const
{
    return *m_selection;
}

QStandardItemModel& QVFOTAWindowViewController::devicesModel() const
{
    return *m_devices;
}

QStringList QVFOTAWindowViewController::deviceSerialNumbers() const
{
    QStringList serialNumbers;
    for (int row = 0; row < m_devices->rowCount(); ++row)
        serialNumbers.append(m_devices->item(row, SerialNumberColumn)->text());
    return serialNumbers;
}

int QVFOTAWindowViewController::rowOfSerialNumber(const QString& serialNumber) const
{
    if (serialNumber.isEmpty())
        return -1;
    return int(deviceSerialNumbers().indexOf(serialNumber));
}

QString QVFOTAWindowViewController::selectedSerialNumber() const
{
    const QModelIndexList rows = m_selection->selectedRows(SerialNumberColumn);
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

void QVFOTAWindowViewController::loadDeviceData()
{
    // A row the user picked stays picked; otherwise the phone now handled,
    // or the one downloading, is.
    const QString kept = isForloadDeviceDataIndexChange() ? selectedSerialNumber() : QString();
    m_devices->removeRows(0, m_devices->rowCount());
    for (const QVariant& device : FOTADeviceMgr::sharedFOTADeviceMgr()->getWQDeviceList()) {
        const QVariantMap row = device.toMap();
        m_devices->appendRow({new QStandardItem(row.value(QStringLiteral("SerialNumber")).toString()),
                              new QStandardItem(row.value(QStringLiteral("DeviceName")).toString()),
                              new QStandardItem(QString::number(row.value(QStringLiteral("Status")).toInt()))});
    }
    QString chosen = kept;
    if (chosen.isEmpty())
        chosen = downloadingSerialNumber();
    if (chosen.isEmpty())
        chosen = FOTADeviceMgr::sharedFOTADeviceMgr()->getCurrentSerialNumber();
    const int row = rowOfSerialNumber(chosen);
    if (row >= 0)
        m_selection->select(m_devices->index(row, 0),
                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void QVFOTAWindowViewController::refershView()
{
    updateWidgets();
}

void QVFOTAWindowViewController::updateWidgets()
{
    const int row = rowOfSerialNumber(selectedSerialNumber());
    const int status = row >= 0 ? m_devices->item(row, StatusColumn)->text().toInt() : FOTADeviceMgr::StatusNone;
    m_actionEnabled = row >= 0 && flashSerialNumber().isEmpty() && canStartFrom(status);
    if (m_actionButn)
        m_actionButn->setEnabled(m_actionEnabled);
    if (m_closeButn)
        m_closeButn->setEnabled(flashSerialNumber().isEmpty());
    if (m_progressBar)
        m_progressBar->setValue(m_progress);
    if (m_progressLabel)
        m_progressLabel->setText(m_progressText);
    if (m_deviceImage) {
        static const char* const pictures[] = {"No_Phone", "Phone_Connected", "Phone_Update_Mode",
                                               "Phone_Fastboot_Mode"};
        const int mode = std::clamp(m_deviceImageMode, 0, 3);
        m_deviceImage->setText(fotaText(QString::fromLatin1(pictures[mode])));
    }
}

void QVFOTAWindowViewController::loadProgress(int percent, const QString& serialNumber, const QString& operation)
{
    m_progress = std::clamp(percent, 1, 100);
    if (operation == QLatin1String("Download"))
        m_progressText = fotaText(QStringLiteral("FOTA_Downloading"), QStringLiteral("Downloading"));
    else if (operation == QLatin1String("Flash"))
        m_progressText = fotaText(QStringLiteral("Device_Upgrading"), QStringLiteral("Upgrading"));
    PCLogControl::outputLog("loadProgress serialNumber:(%s) progress:(%d) operation:(%s)", qPrintable(serialNumber),
                            m_progress, qPrintable(operation));
    updateWidgets();
}

void QVFOTAWindowViewController::showStatusBox(const QString& key, const QString& title, const QString& message)
{
    if (!isShow())
        return;
    QVMessageBox::sharedQVMessageBox()->messageBox(title, QVMessageBox::StyleOK, message, key);
}

void QVFOTAWindowViewController::refreshDeviceImage(const QString& serialNumber, int status, int deviceType,
                                                    bool isInConnectStage)
{
    PCLogControl::outputLog("refreshDeviceImage serialNumber:(%s) status:(%d) deviceType:(%d) connectStage:(%s)",
                            qPrintable(serialNumber), status, deviceType, isInConnectStage ? "YES" : "NO");
    if (isInConnectStage) {
        m_deviceImageMode = deviceType;
        updateWidgets();
        return;
    }
    if (const int row = rowOfSerialNumber(serialNumber); row >= 0)
        m_devices->item(row, StatusColumn)->setText(QString::number(status));
    const QString failedTitle = windowTitle();
    switch (status) {
    case FOTADeviceMgr::StatusDownloading:
        setDownloadingSerialNumber(serialNumber);
        m_progress = 1;
        m_progressText = fotaText(QStringLiteral("FOTA_Downloading"), QStringLiteral("Downloading"));
        break;
    case FOTADeviceMgr::StatusDownloaded:
        m_progress = 100;
        break;
    case FOTADeviceMgr::StatusDownloadFailed:
        setDownloadingSerialNumber({});
        m_progress = 0;
        m_progressText.clear();
        updateWidgets();
        showStatusBox(QStringLiteral("FOTA_Download_failed"), failedTitle,
                      fotaText(QStringLiteral("FOTA_Download_failed"), QStringLiteral("The download failed.")));
        return;
    case FOTADeviceMgr::StatusUpgrading:
    case FOTADeviceMgr::StatusRepairing:
        m_flashSerialNumber = serialNumber;
        break;
    case FOTADeviceMgr::StatusUpgradeCompleted:
    case FOTADeviceMgr::StatusRepairCompleted:
    case FOTADeviceMgr::StatusUpgradeFailed:
    case FOTADeviceMgr::StatusRepairFailed: {
        const bool failed = status == FOTADeviceMgr::StatusUpgradeFailed || status == FOTADeviceMgr::StatusRepairFailed;
        m_flashSerialNumber.clear();
        setDownloadingSerialNumber({});
        m_progress = failed ? 0 : 100;
        m_progressText.clear();
        updateWidgets();
        // A failed flash whose phone went leaves the Home page without one.
        const bool phoneGone = FOTADeviceMgr::sharedFOTADeviceMgr()->getOsModeType() == FOTADeviceMgr::OsModeNone;
        const char* post = failed && phoneGone ? PC_NOTIFICATION_REFRESH_HOMEVIEW_FLASHFAILED
                                               : PC_NOTIFICATION_REFRESHVIEW_IN_FLASH;
        OBLNotificationCenter::defaultCenter()->post(OBLNotification(QString::fromLatin1(post)));
        if (failed)
            showStatusBox(QStringLiteral("FOTA_Flash_failed"), failedTitle,
                          fotaText(QStringLiteral("FOTA_Flash_failed"), QStringLiteral("The phone could not be flashed.")));
        return;
    }
    default:
        break;
    }
    updateWidgets();
}

bool QVFOTAWindowViewController::canGoOnWithError(const QString& serialNumber, int error)
{
    PCLogControl::outputLog("canGoOnWithError serialNumber:(%s) error:(%d)", qPrintable(serialNumber), error);
    const bool normalSystem = FOTADeviceMgr::sharedFOTADeviceMgr()->getOsModeType() == FOTADeviceMgr::OsModeNormal;
    if (isShow() && normalSystem) {
        if (error == PCFOTAError::NotEnoughDiskSpace)
            showStatusBox(noSpaceBoxKey, windowTitle(), PCFOTAError::errorTransferFromCode(error));
        else if (error == PCFOTAError::LowBattery)
            showStatusBox(lowBatteryBoxKey, windowTitle(), PCFOTAError::errorTransferFromCode(error));
    }
    return false;
}

bool QVFOTAWindowViewController::canGoOnWithoutOtherProcess(const QString& serialNumber)
{
    if (deviceTasks().empty())
        return true;
    const int mode = FOTADeviceMgr::sharedFOTADeviceMgr()->getOsModeType();
    const bool knownMode = mode == FOTADeviceMgr::OsModeNormal || mode == FOTADeviceMgr::OsModeUpdate ||
                           mode == FOTADeviceMgr::OsModeBootloader;
    if (!isShow() || !knownMode)
        return false;
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBox(
        fotaText(QStringLiteral("Flash_ROM_conflict")), QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
        fotaText(QStringLiteral("Flash_ROM_conflict_body")), conflictBoxKey);
    if (answer != ResultOK)
        return false;
    PCLogControl::outputLog("serialNumber:%s cancels the device tasks before its flash", qPrintable(serialNumber));
    for (const auto& task : deviceTasks())
        task->cancel();
    return true;
}

void QVFOTAWindowViewController::downloadProgress(const QString& serialNumber, unsigned progress)
{
    loadProgress(int(progress), serialNumber, QStringLiteral("Download"));
}

void QVFOTAWindowViewController::flashProgress(const QString& serialNumber, unsigned progress)
{
    loadProgress(int(progress), serialNumber, QStringLiteral("Flash"));
}

void QVFOTAWindowViewController::startAction()
{
    const QString serialNumber = selectedSerialNumber();
    if (serialNumber.isEmpty() || !m_actionEnabled)
        return;
    FOTADeviceMgr::sharedFOTADeviceMgr()->setWorkMode(workMode());
    setDownloadingSerialNumber(serialNumber);
    // A running job is replaced; otherwise the phone's steps are the job.
    const auto manager = FOTAManager::sharedFOTAManager();
    if (manager->isWorking()) {
        manager->startDirectly(serialNumber, actionSteps(), this, true);
        return;
    }
    manager->resetTask(serialNumber, {}, this);
    manager->addSession(serialNumber, actionSteps());
    manager->start();
}

void QVFOTAWindowViewController::closeAction()
{
    FOTAManager::sharedFOTAManager()->cancel();
    m_isShow = false;
    if (!tellDelegateClosed())
        closeWindow();
}
