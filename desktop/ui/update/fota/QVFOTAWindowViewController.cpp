#include "QVFOTAWindowViewController.h"

#include "DownloadManager.h"
#include "FOTAClient.h"
#include "FOTADeviceMgr.h"
#include "FOTADeviceTableModel.h"
#include "FlashRomManager.h"
#include "HubrixWindowRegistry.h"
#include "HubrixConstants.h"
#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "NSImage_Utility.h"
#include "OBLBundle.h"
#include "OBLError.h"
#include "Basilo.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "OBLTaskQueue.h"
#include "PCFOTAError.h"
#include "PCLogControl.h"
#include "PCMessageWindowController.h"
#include "QVShellDelegate.h"
#include "QVMessageBox.h"
#include "QVOBLTask.h"
#include "VersionNumber.h"

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <mutex>
#include <vector>

namespace {

// A picture of the artwork by its name; the name itself where there is none.
void showPicture(QLabel* label, const QString& name)
{
    const QImage image = imageNamed_2(name);
    if (image.isNull()) {
        label->setPixmap({});
        label->setText(name);
    } else {
        label->setText({});
        label->setPixmap(QPixmap::fromImage(image));
    }
}

QString fotaText(const QString& key, const QString& defaultText = {})
{
    return OBLLocalization::localizedString(key, {}, defaultText.isEmpty() ? key : defaultText);
}

// The facade's status text, its network question ours.
QString statusText(int status)
{
    return PCFOTAError::stateTransfer(status, [] { return QVFOTAWindowViewController::hasConnectivity(); });
}

QString downloadingText()
{
    return fotaText(QStringLiteral("FOTA_Downloading"), QStringLiteral("Downloading"));
}

// The phone tasks (types above 99) of the application task queue, in order.
std::vector<std::shared_ptr<QVOBLTask>> deviceTasks()
{
    std::vector<std::shared_ptr<QVOBLTask>> tasks;
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        if (auto task = std::dynamic_pointer_cast<QVOBLTask>(operation); task && task->opType() > 99)
            tasks.push_back(std::move(task));
    }
    return tasks;
}

// The registry's row of that phone; empty when it has none.
QVariantMap registryRow(const QString& serialNumber)
{
    for (const QVariant& entry : FOTADeviceMgr::sharedFOTADeviceMgr()->getWQDeviceList()) {
        const QVariantMap row = entry.toMap();
        if (row.value(QStringLiteral("SerialNumber")).toString() == serialNumber)
            return row;
    }
    return {};
}

struct Hooks
{
    std::mutex mutex;
    std::function<bool()> connectivity;
    std::function<void()> phoneVanished;
};

Hooks& hooks()
{
    static Hooks instance;
    return instance;
}

class TableKeys : public QObject
{
public:
    TableKeys(QObject* parent, std::function<void()> onDelete) : QObject(parent), m_onDelete(std::move(onDelete)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Up and Down move the selection as the table does; Delete removes.
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            return false;
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
            m_onDelete();
        return true;
    }

private:
    std::function<void()> m_onDelete;
};

} // namespace

void QVFOTAWindowViewController::setConnectivityCheck(std::function<bool()> check)
{
    const std::scoped_lock lock(hooks().mutex);
    hooks().connectivity = std::move(check);
}

void QVFOTAWindowViewController::setPhoneVanishedHandler(std::function<void()> handler)
{
    const std::scoped_lock lock(hooks().mutex);
    hooks().phoneVanished = std::move(handler);
}

bool QVFOTAWindowViewController::hasConnectivity()
{
    std::function<bool()> check;
    {
        const std::scoped_lock lock(hooks().mutex);
        check = hooks().connectivity;
    }
    return check ? check() : Basilo::checkConnectiavity();
}

QVFOTAWindowViewController::QVFOTAWindowViewController(const FOTAWindowTraits& traits)
    : m_traits(traits),
      m_devices(std::make_unique<FOTADeviceTableModel>(traits.workMode == FOTADeviceMgr::WorkModeRepair,
                                                       [] { return hasConnectivity(); })),
      m_arranged(std::make_unique<QSortFilterProxyModel>()),
      m_selection(std::make_unique<QItemSelectionModel>(m_arranged.get()))
{
    setUuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    m_arranged->setSourceModel(m_devices.get());
    m_controls.progressText = downloadingText();
    m_linkStr = VersionNumber().displayLink(traits.workMode == FOTADeviceMgr::WorkModeUpdate);
    connect(m_selection.get(), &QItemSelectionModel::selectionChanged, this, [this] { selectionIndexesChanged(); });
}

QVFOTAWindowViewController::~QVFOTAWindowViewController()
{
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
    self->refershImageView(self->deviceType());
    if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared()) {
        // No tap-to-close, and the window stays while the phone goes.
        registry->runModalWindowWithViewCtrl(self, oldWindowUUID, false);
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
    view->setObjectName(QStringLiteral("fotaWindow"));
    view->setWindowTitle(m_traits.assistantTitle);
    view->setStyleSheet(QStringLiteral("#fotaWindow { background: white; } QLabel { color: black; }"));
    auto* layout = new QVBoxLayout(view.get());
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    auto* logo = new QLabel(view.get());
    logo->setObjectName(QStringLiteral("logoImageView"));
    showPicture(logo, QStringLiteral("WQW_logo"));
    top->addWidget(logo);
    auto* title = new QLabel(m_traits.assistantTitle, view.get());
    title->setObjectName(QStringLiteral("titleField"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(16);
    title->setFont(titleFont);
    top->addWidget(title, 1);
    auto* picture = new QVBoxLayout;
    m_deviceBackgroundView = new QLabel(view.get());
    m_deviceBackgroundView->setObjectName(QStringLiteral("deviceBackgroundView"));
    m_deviceIconView = new QLabel(view.get());
    m_deviceIconView->setObjectName(QStringLiteral("deviceIconView"));
    picture->addWidget(m_deviceBackgroundView);
    picture->addWidget(m_deviceIconView);
    top->addLayout(picture);
    layout->addLayout(top);

    auto* description = new QLabel(fotaText(m_traits.descriptionKey, m_traits.descriptionDefault), view.get());
    description->setObjectName(m_traits.workMode == FOTADeviceMgr::WorkModeRepair
                                   ? QStringLiteral("titleDiscriptionField")
                                   : QStringLiteral("discriptionField"));
    layout->addWidget(description);

    m_table = new QTableView(view.get());
    m_table->setObjectName(QStringLiteral("sheetTableView"));
    m_table->setModel(m_arranged.get());
    m_table->setSelectionModel(m_selection.get());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setStyleSheet(QStringLiteral("QTableView { background: white; color: black; }"));
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnHidden(FOTADeviceTableModel::SerialNumberColumn, true);
    m_table->setColumnHidden(FOTADeviceTableModel::StatusCodeColumn, true);
    m_table->verticalHeader()->hide();
    connect(m_table, &QTableView::pressed, this, [this](const QModelIndex& index) {
        userPickedRow(m_arranged->mapToSource(index).row());
    });
    m_table->installEventFilter(new TableKeys(m_table, [this] { deleteAction(); }));
    layout->addWidget(m_table, 1);

    m_noticeField = new QLabel(view.get());
    m_noticeField->setObjectName(QStringLiteral("noticeField"));
    m_noticeField->setWordWrap(true);
    QFont noticeFont = m_noticeField->font();
    noticeFont.setPixelSize(12);
    m_noticeField->setFont(noticeFont);
    layout->addWidget(m_noticeField);
    auto* linkRow = new QHBoxLayout;
    auto* linkField = new QLabel(fotaText(m_traits.linkLabelKey, m_traits.linkLabelDefault), view.get());
    linkField->setObjectName(QStringLiteral("linkField"));
    linkRow->addWidget(linkField);
    auto* linkButn = new QPushButton(m_linkStr, view.get());
    linkButn->setObjectName(QStringLiteral("linkButn"));
    linkButn->setFlat(true);
    linkButn->setFont(noticeFont);
    connect(linkButn, &QPushButton::clicked, this, [this] { linkAction(); });
    linkRow->addWidget(linkButn);
    linkRow->addStretch();
    layout->addLayout(linkRow);

    auto* progress = new QHBoxLayout;
    m_progressField = new QLabel(view.get());
    m_progressField->setObjectName(QStringLiteral("progressField"));
    m_progressBar = new QProgressBar(view.get());
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_percentField = new QLabel(view.get());
    m_percentField->setObjectName(QStringLiteral("percentFiled"));
    progress->addWidget(m_progressField);
    progress->addWidget(m_progressBar, 1);
    progress->addWidget(m_percentField);
    layout->addLayout(progress);

    auto* buttons = new QHBoxLayout;
    m_deleteButn = new QPushButton(fotaText(QStringLiteral("Delete")), view.get());
    m_deleteButn->setObjectName(QStringLiteral("deleteButn"));
    connect(m_deleteButn, &QPushButton::clicked, this, [this] { deleteAction(); });
    m_closeButn = new QPushButton(fotaText(QStringLiteral("Close")), view.get());
    m_closeButn->setObjectName(QStringLiteral("closeButn"));
    connect(m_closeButn, &QPushButton::clicked, this, [this] { closeAction(); });
    m_actionButn = new QPushButton(fotaText(m_traits.actionKey, m_traits.actionDefault), view.get());
    m_actionButn->setObjectName(m_traits.workMode == FOTADeviceMgr::WorkModeRepair ? QStringLiteral("repairButn")
                                                                                   : QStringLiteral("upgradeButn"));
    m_actionButn->setCheckable(true);
    connect(m_actionButn, &QPushButton::clicked, this, [this] { startAction(); });
    buttons->addWidget(m_deleteButn);
    buttons->addStretch();
    buttons->addWidget(m_closeButn);
    buttons->addWidget(m_actionButn);
    layout->addLayout(buttons);
    view->resize(800, 460);

    // Widgets made after the state: they show it at once.
    QMetaObject::invokeMethod(this, [this] { applyControls(); }, Qt::QueuedConnection);
    return view;
}

QItemSelectionModel& QVFOTAWindowViewController::devicesArrayController() const
{
    return *m_selection;
}

FOTADeviceTableModel& QVFOTAWindowViewController::devicesModel() const
{
    return *m_devices;
}

QStringList QVFOTAWindowViewController::deviceSerialNumbers() const
{
    QStringList serialNumbers;
    for (const FOTADeviceRow& row : m_devices->rows())
        serialNumbers.append(row.serialNumber);
    return serialNumbers;
}

int QVFOTAWindowViewController::deviceType() const
{
    return FOTADeviceMgr::sharedFOTADeviceMgr()->getOsModeType();
}

QString QVFOTAWindowViewController::keySerialNumber() const
{
    return FOTAWindowRules::keySerialNumber(m_flashSerialNumber, m_downloadingSerialNumber,
                                            FOTADeviceMgr::sharedFOTADeviceMgr()->getCurrentSerialNumber());
}

bool QVFOTAWindowViewController::isCurrentDevice(int row) const
{
    if (row < 0 || row >= m_devices->rowCount())
        return false;
    const QString key = keySerialNumber();
    return !key.isEmpty() && m_devices->rows()[size_t(row)].serialNumber == key;
}

int QVFOTAWindowViewController::currentDeviceIndex() const
{
    for (int row = 0; row < m_devices->rowCount(); ++row) {
        if (isCurrentDevice(row))
            return row;
    }
    return -1;
}

int QVFOTAWindowViewController::selectedRow() const
{
    const QModelIndexList rows = m_selection->selectedRows();
    return rows.isEmpty() ? -1 : m_arranged->mapToSource(rows.first()).row();
}

void QVFOTAWindowViewController::setProgressShown(bool shown)
{
    m_controls.progressVisible = shown;
}

void QVFOTAWindowViewController::setAction(bool enabled, bool on, bool visible)
{
    m_controls.actionEnabled = enabled;
    m_controls.actionOn = on;
    m_controls.actionVisible = visible;
}

void QVFOTAWindowViewController::applyControls()
{
    if (m_actionButn) {
        m_actionButn->setEnabled(m_controls.actionEnabled);
        m_actionButn->setChecked(m_controls.actionOn);
        m_actionButn->setVisible(m_controls.actionVisible);
    }
    if (m_deleteButn)
        m_deleteButn->setEnabled(m_controls.deleteEnabled);
    if (m_closeButn)
        m_closeButn->setEnabled(m_controls.closeEnabled);
    if (m_progressBar) {
        m_progressBar->setValue(m_controls.progressValue);
        m_progressBar->setVisible(m_controls.progressVisible);
    }
    if (m_progressField) {
        m_progressField->setText(m_controls.progressText);
        m_progressField->setVisible(m_controls.progressVisible);
    }
    if (m_percentField) {
        m_percentField->setText(m_controls.percentText);
        m_percentField->setVisible(m_controls.progressVisible);
    }
    if (m_deviceBackgroundView)
        showPicture(m_deviceBackgroundView, m_controls.connectionPicture);
    if (m_deviceIconView)
        showPicture(m_deviceIconView, m_controls.phonePicture);
    if (m_noticeField) {
        m_noticeField->setText(m_controls.notice);
        m_noticeField->setFixedHeight(m_controls.noticeHeight);
    }
}

void QVFOTAWindowViewController::loadDeviceData()
{
    m_isForloadDeviceDataIndexChange = true;
    m_devices->setRows(FOTAWindowRules::buildRows(FOTADeviceMgr::sharedFOTADeviceMgr()->getWQDeviceList(),
                                                  keySerialNumber(), m_traits.workMode));
}

void QVFOTAWindowViewController::refershView()
{
    const int type = deviceType();
    const int current = currentDeviceIndex();
    if (m_devices->rowCount() == 0) {
        m_controls.actionEnabled = false;
        m_controls.deleteEnabled = false;
    }
    if (current < 0) {
        setProgressShown(false);
        setAction(false, false, true);
        m_controls.deleteEnabled = false;
    } else {
        const int status = m_devices->rows()[size_t(current)].deviceStatus;
        const bool busy = FOTAWindowRules::isBusyStatus(status, m_traits.flashingStatus);
        const auto selectCurrent = [&] {
            m_selection->select(m_arranged->mapFromSource(m_devices->index(current, 0)),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        };
        if (type != FOTADeviceMgr::OsModeNone) {
            selectCurrent();
            if (busy) {
                m_controls.actionVisible = false;
                setProgressShown(true);
            } else {
                setProgressShown(false);
                setAction(true, true, true);
            }
        } else if (!m_downloadingSerialNumber.isEmpty()) {
            selectCurrent();
            if (busy) {
                m_controls.actionVisible = false;
                setProgressShown(true);
                m_controls.deleteEnabled = true;
            }
        } else {
            setProgressShown(false);
            setAction(false, false, true);
        }
    }
    // The empty selection of a reload matters only while a download runs.
    if (m_downloadingSerialNumber.isEmpty())
        m_isForloadDeviceDataIndexChange = false;
    applyControls();
}

void QVFOTAWindowViewController::refershUpgradeWindow()
{
    refershView();
    refershImageView(deviceType());
}

void QVFOTAWindowViewController::selectionIndexesChanged()
{
    const int row = selectedRow();
    const bool downloadRuns = !m_downloadingSerialNumber.isEmpty();
    if (row < 0) {
        const bool ignored = downloadRuns && m_isForloadDeviceDataIndexChange && !m_isForSelectChangeNone;
        m_isForSelectChangeNone = false;
        if (ignored)
            return;
        setProgressShown(false);
        m_controls.deleteEnabled = false;
        setAction(false, false, true);
    } else {
        const int status = m_devices->rows()[size_t(row)].deviceStatus;
        const bool busy = FOTAWindowRules::isBusyStatus(status, m_traits.flashingStatus);
        if (!isCurrentDevice(row)) {
            m_controls.deleteEnabled = true;
            if (busy) {
                m_controls.actionVisible = false;
                setProgressShown(true);
            } else {
                setProgressShown(false);
                setAction(false, false, true);
            }
        } else {
            m_controls.deleteEnabled = deviceType() == FOTADeviceMgr::OsModeNone;
            if (busy) {
                m_controls.actionVisible = false;
                setProgressShown(true);
            } else if (status == FOTADeviceMgr::StatusDownloaded) {
                if (!m_currentSerialNumber.isEmpty() && !m_flashSerialNumber.isEmpty()) {
                    m_controls.actionVisible = false;
                    setProgressShown(true);
                }
            } else {
                setProgressShown(false);
                setAction(true, true, true);
            }
        }
    }
    if (downloadRuns)
        m_isForloadDeviceDataIndexChange = false;
    applyControls();
}

void QVFOTAWindowViewController::userPickedRow(int row)
{
    if (row < 0) {
        m_isForSelectChangeNone = true;
        setConnectionPicture(false);
        applyControls();
        return;
    }
    if (!isCurrentDevice(row)) {
        setConnectionPicture(false);
    } else if (!m_flashSerialNumber.isEmpty() || m_downloadingSerialNumber.isEmpty()) {
        setConnectionPicture(true);
    } else {
        const QVariantMap home = FOTADeviceMgr::sharedFOTADeviceMgr()->getHomeInfo();
        setConnectionPicture(deviceType() != FOTADeviceMgr::OsModeNone &&
                             home.value(QStringLiteral("WQPhone")).toString() == QLatin1String("TRUE"));
    }
    applyControls();
}

void QVFOTAWindowViewController::setConnectionPicture(bool connected)
{
    m_controls.connectionPicture =
        connected ? QStringLiteral("pc-phone-connected") : QStringLiteral("pc-phone-disconnected");
    m_controls.phonePicture = connected ? deviceImage() : QStringLiteral("phoneImage");
}

QString QVFOTAWindowViewController::deviceImage()
{
    const bool repair = m_traits.workMode == FOTADeviceMgr::WorkModeRepair;
    const QString fallback = repair ? QStringLiteral("phoneImage_new") : QStringLiteral("phoneImage");
    const QVariantMap home = FOTADeviceMgr::sharedFOTADeviceMgr()->getHomeInfo();
    const bool phoneObject = home.contains(QStringLiteral("device"));
    if (m_flashPid != 0 && !phoneObject) {
        // In its boot modes the phone shows another product ID: the one stored
        // for it names its picture.
        if (repair && m_flashPid == 4080 && !m_flashSerialNumber.isEmpty())
            m_flashPid = FOTADeviceMgr::sharedFOTADeviceMgr()->getPidBySerialNumber(m_flashSerialNumber).toLongLong();
        return fallback;
    }
    if (phoneObject && home.value(QStringLiteral("WQPhone")).toString() == QLatin1String("TRUE"))
        return QStringLiteral("deviceServerPreview");
    return fallback;
}

void QVFOTAWindowViewController::refershImageView(int type)
{
    if (type < FOTADeviceMgr::OsModeNone || type > FOTADeviceMgr::OsModeBootloader)
        return;
    m_deviceImageMode = type;
    const bool connected = type != FOTADeviceMgr::OsModeNone;
    setConnectionPicture(connected);
    if (!connected)
        m_controls.phonePicture = QStringLiteral("phoneImage");
    const bool notAvailable = type == FOTADeviceMgr::OsModeNormal || (connected && m_traits.bootModeIsConnected);
    adjustFrame(notAvailable ? fotaText(m_traits.notAvailableKey, m_traits.notAvailableDefault)
                             : fotaText(m_traits.connectKey, m_traits.connectDefault));
}

void QVFOTAWindowViewController::adjustFrame(const QString& notice)
{
    // The system font of 12 points; a point is a pixel here.
    QFont font;
    font.setPixelSize(12);
    m_controls.notice = notice;
    m_controls.noticeHeight = FOTAWindowRules::noticeHeight(HubrixConstants::widthOfString(notice, &font));
    applyControls();
}

void QVFOTAWindowViewController::loadProgress(int percent, const QString& serialNumber, const QString& operation)
{
    m_controls.progressValue = FOTAWindowRules::clampProgress(percent);
    m_controls.percentText = FOTAWindowRules::percentText(percent);
    if (operation == QLatin1String("Download"))
        m_controls.progressText = downloadingText();
    else if (operation == QLatin1String("Flash"))
        m_controls.progressText = fotaText(m_traits.flashingProgressKey, m_traits.flashingProgressDefault);
    PCLogControl::outputLog("loadProgress serialNumber:(%s) progress:(%d) operation:(%s)", qPrintable(serialNumber),
                            m_controls.progressValue, qPrintable(operation));
    applyControls();
}

void QVFOTAWindowViewController::stopProgress()
{
    setProgressShown(false);
    m_controls.progressText = downloadingText();
    m_controls.percentText = QStringLiteral("1%");
    m_controls.progressValue = 1;
    const int row = selectedRow();
    const bool current = row >= 0 && isCurrentDevice(row);
    setAction(current, current, true);
    applyControls();
}

namespace {

std::mutex shownOutcomesLock;
QStringList shownOutcomes;

} // namespace

QStringList QVFOTAWindowViewController::shownOutcomeKeys()
{
    const std::scoped_lock lock(shownOutcomesLock);
    return shownOutcomes;
}

void QVFOTAWindowViewController::showOutcome(const QString& title, const QString& body)
{
    // The box's window key is its text; on the main thread it is answered
    // before loadMessageBox returns.
    {
        const std::scoped_lock lock(shownOutcomesLock);
        shownOutcomes.append(body);
    }
    MessageBody::sharedMessageBody()->loadMessageBox(1, title, body, 1);
    const std::scoped_lock lock(shownOutcomesLock);
    shownOutcomes.removeOne(body);
}

void QVFOTAWindowViewController::showStatusOutcome(int status)
{
    showOutcome(m_traits.assistantTitle, statusText(status));
}

void QVFOTAWindowViewController::refreshDeviceVersion(const QString& serialNumber, const QString& key)
{
    const int row = m_devices->rowOfSerialNumber(serialNumber);
    if (row < 0)
        return;
    const QVariantMap stored = registryRow(serialNumber);
    QString version = stored.value(key).toString();
    if (version.isEmpty())
        version = stored.value(QStringLiteral("Version")).toString();
    m_devices->setAvailableVersion(row, version);
}

void QVFOTAWindowViewController::refreshTableView(const QString& serialNumber, int status)
{
    m_devices->setStatus(m_devices->rowOfSerialNumber(serialNumber),
                         FOTADeviceMgr::deviceStatusFix(status, m_traits.workMode));
}

void QVFOTAWindowViewController::endOfFlashing()
{
    const auto post = [] {
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_REFRESHVIEW_IN_FLASH), true));
    };
    // The live Home page reads the flashing state when it hears this; the
    // older window's summary refreshes after the window let the phone go.
    if (m_traits.flashEndPostedLater)
        OBLMainThread::async(post);
    else
        post();
    m_flashSerialNumber.clear();
    m_flashPid = 0;
    refershUpgradeWindow();
}

void QVFOTAWindowViewController::refreshDeviceImage(const QString& serialNumber, int status, int type,
                                                    bool isInConnectStage)
{
    PCLogControl::outputLog("refreshDeviceImage serialNumber:(%s) status:(%d) deviceType:(%d) connectStage:(%s)",
                            qPrintable(serialNumber), status, type, isInConnectStage ? "YES" : "NO");
    if (isInConnectStage) {
        refershImageView(type);
        return;
    }
    refreshDeviceVersion(serialNumber, QStringLiteral("AvailableVersion"));
    refreshTableView(serialNumber, status);
    if (serialNumber.isEmpty()) {
        applyControls();
        return;
    }
    const auto facade = FOTADeviceMgr::sharedFOTADeviceMgr();
    const bool connectedPhone = serialNumber == facade->getCurrentSerialNumber();
    const bool repair = m_traits.workMode == FOTADeviceMgr::WorkModeRepair;
    // A repair reads its own family; the upgrade window ignores it, and back.
    const int available = repair ? FOTADeviceMgr::StatusRepairAvailable : FOTADeviceMgr::StatusUpgradeAvailable;
    const int ready = repair ? FOTADeviceMgr::StatusRepairReady : FOTADeviceMgr::StatusUpgradeReady;
    const int selected = selectedRow();
    const bool selectedIsCurrent = selected >= 0 && isCurrentDevice(selected);

    if (status == FOTADeviceMgr::StatusNone) {
        if (const int row = m_devices->rowOfSerialNumber(serialNumber); row >= 0)
            m_devices->setAvailableVersion(row, registryRow(serialNumber).value(QStringLiteral("Version")).toString());
        if (connectedPhone) {
            stopProgress();
            if (!hasConnectivity())
                showStatusOutcome(status);
        }
    } else if (status == FOTADeviceMgr::StatusDownloading) {
        m_controls.actionVisible = false;
        m_controls.closeEnabled = true;
        setProgressShown(true);
        loadProgress(1, m_currentSerialNumber, QStringLiteral("Download"));
    } else if (status == FOTADeviceMgr::StatusDownloaded) {
        if (m_downloadingSerialNumber == serialNumber)
            m_downloadingSerialNumber.clear();
        loadProgress(100, serialNumber, QStringLiteral("Download"));
        if (type == FOTADeviceMgr::OsModeNone || m_currentSerialNumber.isEmpty()) {
            stopProgress();
            m_controls.closeEnabled = true;
            m_currentSerialNumber.clear();
        }
    } else if (status == FOTADeviceMgr::StatusDownloadFailed) {
        if (type == FOTADeviceMgr::OsModeNone || connectedPhone) {
            m_controls.closeEnabled = true;
            if (m_downloadingSerialNumber == serialNumber)
                m_downloadingSerialNumber.clear();
            stopProgress();
            if (!(m_isNospace && m_traits.spaceBoxSilencesFailure))
                showStatusOutcome(status);
            m_isNospace = false;
        }
    } else if (status == available) {
        if (selectedIsCurrent) {
            setProgressShown(false);
            setAction(true, true, true);
        }
    } else if (status == ready) {
        if (!connectedPhone) {
            setProgressShown(false);
            setAction(selectedIsCurrent, selectedIsCurrent, true);
        }
    } else if (status == m_traits.flashingStatus) {
        // An upgrade starts from the normal system; a repair from any mode.
        const bool recordable = repair ? type != FOTADeviceMgr::OsModeNone : type == FOTADeviceMgr::OsModeNormal;
        if (recordable && !m_currentSerialNumber.isEmpty()) {
            m_flashSerialNumber = serialNumber;
            m_flashPid = facade->getCurrentPid();
        }
        m_controls.actionVisible = false;
        m_controls.closeEnabled = false;
        setProgressShown(true);
        loadProgress(1, serialNumber, QStringLiteral("Flash"));
    } else if (status == FOTADeviceMgr::StatusUpgradeCompleted || status == FOTADeviceMgr::StatusRepairCompleted) {
        if (const int row = m_devices->rowOfSerialNumber(serialNumber); row >= 0)
            m_devices->setAvailableVersion(
                row, registryRow(serialNumber).value(QStringLiteral("AvailableVersion")).toString());
        m_controls.closeEnabled = true;
        if (!m_flashSerialNumber.isEmpty()) {
            endOfFlashing();
            // The flash's own reports stop short of 100: the bar ends full
            // under the box that says the job is done, and stays so until the
            // phone is back and its status read again.
            setProgressShown(true);
            loadProgress(100, serialNumber, QStringLiteral("Flash"));
            showStatusOutcome(status);
        } else {
            refershUpgradeWindow();
        }
        const QVariantMap stored = registryRow(serialNumber);
        if (m_traits.completionStoresVersion && !stored.isEmpty())
            facade->set2Version(stored.value(QStringLiteral("AvailableVersion")).toString(), serialNumber);
    } else if (status == FOTADeviceMgr::StatusUpgradeFailed || status == FOTADeviceMgr::StatusRepairFailed) {
        m_controls.closeEnabled = true;
        if (m_flashSerialNumber.isEmpty()) {
            refershUpgradeWindow();
            return;
        }
        // The flashing state goes before the main window hears that the
        // phone vanished, so that it handles the phone's leaving in full.
        endOfFlashing();
        const auto error = FOTAClient::sharedFOTAClient()->getFlashManager()->m_lastError();
        if (!error) {
            applyControls();
            return;
        }
        if (error->code() == 1) {
            if (m_traits.flashLossTellsMainView) {
                std::function<void()> vanished;
                {
                    const std::scoped_lock lock(hooks().mutex);
                    vanished = hooks().phoneVanished;
                }
                if (vanished)
                    vanished();
                else
                    QVShellDelegate::shared()->deviceVanishedUserUnplug();
                OBLNotificationCenter::defaultCenter()->post(
                    OBLNotification(QString::fromLatin1(PC_NOTIFICATION_REFRESH_HOMEVIEW_FLASHFAILED)));
            }
            m_selection->clearSelection();
            showOutcome(fotaText(QStringLiteral("Unplug_Device_Title")), fotaText(m_traits.unplugBodyKey));
        } else {
            showStatusOutcome(status);
        }
    }
    applyControls();
}

bool QVFOTAWindowViewController::canGoOnWithError(const QString& serialNumber, int error)
{
    PCLogControl::outputLog("canGoOnWithError serialNumber:(%s) error:(%d)", qPrintable(serialNumber), error);
    const int type = deviceType();
    const bool repair = m_traits.workMode == FOTADeviceMgr::WorkModeRepair;
    const bool asks = isShow() && (repair ? type != FOTADeviceMgr::OsModeNone : type == FOTADeviceMgr::OsModeNormal);
    if (!asks)
        return false;
    if (error == PCFOTAError::NotEnoughDiskSpace) {
        // Without the download's own count the body says what failed.
        const auto last = FOTAClient::sharedFOTAClient()->getDownloadManager()->m_lastError();
        const QVariant needed = last ? last->userInfo().value(QStringLiteral("STORAGESIZE")) : QVariant();
        const QString body = needed.isValid() ? fotaText(m_traits.lowDiskSpaceBodyKey,
                                                         QStringLiteral("%1 of free disk space are needed."))
                                                    .arg(FOTAWindowRules::sizeText(needed.toULongLong()))
                                              : PCFOTAError::errorTransferFromCode(error);
        // Set before the box: the download failure that follows may reach
        // the main thread before the box does.
        if (m_traits.spaceBoxSilencesFailure)
            m_isNospace = true;
        reportError(fotaText(QStringLiteral("Low_disk_space")), body, noSpaceBoxKey);
    } else if (error == PCFOTAError::LowBattery) {
        reportError(fotaText(QStringLiteral("Low_battery_power")),
                    fotaText(m_traits.lowBatteryBodyKey, PCFOTAError::errorTransferFromCode(error)), lowBatteryBoxKey);
    }
    return false;
}

void QVFOTAWindowViewController::reportError(const QString& title, const QString& body, const QString& boxKey)
{
    if (m_traits.errorBoxesQueued)
        MessageBody::sharedMessageBody()->loadMessageBox(1, title, body, 1);
    else
        QVMessageBox::sharedQVMessageBox()->messageBox(title, QVMessageBox::StyleOK, body, boxKey);
}

bool QVFOTAWindowViewController::canGoOnWithoutOtherProcess(const QString& serialNumber)
{
    if (deviceTasks().empty())
        return true;
    if (!isShow() || deviceType() == FOTADeviceMgr::OsModeNone)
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
    loadProgress(int(std::min(progress, 1000u)), serialNumber, QStringLiteral("Download"));
}

void QVFOTAWindowViewController::flashProgress(const QString& serialNumber, unsigned progress)
{
    loadProgress(int(std::min(progress, 1000u)), serialNumber, QStringLiteral("Flash"));
}

void QVFOTAWindowViewController::startAction()
{
    if (m_traits.repairStartChecks)
        startRepair();
    else
        startUpgrade();
    applyControls();
}

void QVFOTAWindowViewController::startUpgrade()
{
    const auto facade = FOTADeviceMgr::sharedFOTADeviceMgr();
    const int type = deviceType();
    if (!hasConnectivity()) {
        refreshDeviceImage(facade->getHomeInfo().value(QStringLiteral("SerialNumber")).toString(),
                           FOTADeviceMgr::StatusNone, type, false);
        return;
    }
    FOTAManager::sharedFOTAManager()->cancel();
    m_currentSerialNumber = facade->getCurrentSerialNumber();
    const int status = facade->getStatus(m_currentSerialNumber);
    if (m_traits.upToDateStartBox && status == FOTADeviceMgr::StatusUpToDate) {
        ShowMessageBox(fotaText(QStringLiteral("Software_Upgrade_Assistant")), 1,
                       fotaText(QStringLiteral("No_firmware_avaliable")));
        return;
    }
    if (type == FOTADeviceMgr::OsModeNone) {
        PCLogControl::outputLog("no device connected, method:upgradeAction class:PCUpgradeWindowController");
        return;
    }
    const int row = selectedRow();
    if (row < 0)
        return;
    if (m_devices->rows()[size_t(row)].serialNumber != m_currentSerialNumber) {
        PCLogControl::outputLog("device is not current, method:upgradeAction class:PCUpgradeWindowController");
        return;
    }
    if (status == FOTADeviceMgr::StatusDownloading || status == FOTADeviceMgr::StatusUpgrading ||
        status == FOTADeviceMgr::StatusRepairing) {
        PCLogControl::outputLog("System error. Because current state is :%s, don't download.",
                                qPrintable(statusText(status)));
        return;
    }
    startJob();
}

void QVFOTAWindowViewController::startRepair()
{
    const auto facade = FOTADeviceMgr::sharedFOTADeviceMgr();
    FOTAManager::sharedFOTAManager()->cancel();
    m_currentSerialNumber = facade->getCurrentSerialNumber();
    const int status = facade->getStatus(m_currentSerialNumber);
    if (deviceType() == FOTADeviceMgr::OsModeNone) {
        PCLogControl::outputLog("no device connected method:repairAction class:PCRepairWindowController");
        return;
    }
    const bool online = hasConnectivity();
    if (online && status == FOTADeviceMgr::StatusNone) {
        ShowMessageBox(m_traits.assistantTitle, 1,
                       fotaText(QStringLiteral("No_ROM_Avaliable"), QStringLiteral("No software is available for your phone.")));
        return;
    }
    const int row = selectedRow();
    if (row < 0)
        return;
    if (m_devices->rows()[size_t(row)].serialNumber != m_currentSerialNumber) {
        PCLogControl::outputLog("device is not current, method:upgradeAction class:PCRepairWindowController");
        return;
    }
    if (status == FOTADeviceMgr::StatusNone || status == FOTADeviceMgr::StatusDownloading ||
        status == FOTADeviceMgr::StatusUpgrading || status == FOTADeviceMgr::StatusRepairing) {
        PCLogControl::outputLog("System error. Because current state is :%s, don't download.",
                                qPrintable(statusText(status)));
        return;
    }
    startJob();
}

void QVFOTAWindowViewController::startJob()
{
    const int steps = FOTAManager::StepCheckIn | FOTAManager::StepDownload | FOTAManager::StepFlash;
    // The manager keeps the delegate it has (the Home area relays to us).
    const auto manager = FOTAManager::sharedFOTAManager();
    if (manager->isWorking()) {
        manager->startDirectly(m_currentSerialNumber, steps, nullptr, true);
    } else {
        manager->resetTask(m_currentSerialNumber, {}, nullptr);
        manager->addSession(m_currentSerialNumber, steps);
        manager->start();
    }
    m_downloadingSerialNumber = m_currentSerialNumber;
}

void QVFOTAWindowViewController::deleteAction()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString serialNumber = m_devices->rows()[size_t(row)].serialNumber;
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBox(
        fotaText(QStringLiteral("Delete_profile_Title")), QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
        fotaText(QStringLiteral("Delete_profile_Body")), deleteBoxKey);
    if (answer != ResultOK) {
        PCLogControl::outputLog("user cancel");
        return;
    }
    if (!FOTADeviceMgr::sharedFOTADeviceMgr()->deleteWQDevice(serialNumber, true)) {
        PCLogControl::outputLog(
            "delect error:%s",
            qPrintable(PCFOTAError::errorTransfer(FOTAClient::sharedFOTAClient()->getDownloadManager()->m_lastError())));
        return;
    }
    if (serialNumber == m_currentSerialNumber) {
        m_downloadingSerialNumber.clear();
        FOTAManager::sharedFOTAManager()->cancel();
    }
    m_devices->removeRowAt(m_devices->rowOfSerialNumber(serialNumber));
    applyControls();
}

void QVFOTAWindowViewController::closeAction()
{
    if (!m_currentSerialNumber.isEmpty() &&
        FOTADeviceMgr::sharedFOTADeviceMgr()->getStatus(m_currentSerialNumber) == FOTADeviceMgr::StatusDownloading) {
        const int answer = QVMessageBox::sharedQVMessageBox()->messageBox(
            fotaText(QStringLiteral("Cancel_download_Title")), QVMessageBox::StyleOK | QVMessageBox::StyleCancel,
            fotaText(QStringLiteral("Cancel_download_Body")), cancelDownloadBoxKey);
        if (answer != ResultOK)
            return;
        FOTAManager::sharedFOTAManager()->cancel();
    }
    m_currentSerialNumber.clear();
    m_downloadingSerialNumber.clear();
    m_flashSerialNumber.clear();
    m_flashPid = 0;
    if (m_traits.closeEndsMessageWindow)
        PCMessageWindowController::closeMessage();
    FOTAManager::sharedFOTAManager()->cancel();
    m_isShow = false;
    if (!tellDelegateClosed())
        closeWindow();
}

void QVFOTAWindowViewController::linkAction()
{
    const QString page = OBLBundle::mainBundle().bundlePath() + QStringLiteral("/Help_FOTA/") + m_traits.helpPage +
                         QStringLiteral(".html");
    OBLPresenter::shared()->openUrl(QUrl::fromLocalFile(page));
}
