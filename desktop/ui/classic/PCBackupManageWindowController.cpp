#include "PCBackupManageWindowController.h"

#include "BARManager.h"
#include "HubrixConstants.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCDeviceMgr.h"
#include "PCProgressBarWindowController.h"
#include "PCStdButton.h"
#include "QVBackupManageSteps.h"
#include "QVBackupTableRows.h"
#include "QVMessageBox.h"
#include "SyncDirectory.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPalette>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr int kBMWidth = 600;
constexpr int kBMHeight = 400;
constexpr int kBMDescriptionY = 40;

const QStringList bmManageColumns{QStringLiteral("Backup_Files"), QStringLiteral("Password_protected"),
                                QStringLiteral("Last_backup")};

QString bmManageText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromLatin1(key));
}

QLabel* bmBlackLabel(QWidget* parent, const QString& text, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

void bmPost(const char* name, const QVariantMap& object = {})
{
    const auto center = OBLNotificationCenter::defaultCenter();
    if (object.isEmpty())
        center->post(QString::fromLatin1(name));
    else
        center->post(OBLNotification::make(QString::fromLatin1(name), object));
}

} // namespace

// What the progress strip asks to stop: the strip holds it weakly and asks
// on its stop queue; the flag is read by the removal between two folders.
class PCBackupManageWindowController::StopRelay : public PCProgressWindowControllerDeleagte
{
public:
    StopRelay(PCBackupManageWindowController* window, std::shared_ptr<std::atomic<bool>> flag)
        : m_window(window), m_flag(std::move(flag))
    {
    }
    void stopProgress(PCProgressBarWindowController*) override
    {
        m_flag->store(true);
        OBLMainThread::async([window = m_window] {
            if (window)
                window->stoppedByUser();
        });
    }

private:
    const QPointer<PCBackupManageWindowController> m_window;
    const std::shared_ptr<std::atomic<bool>> m_flag;
};

PCBackupManageWindowController::PCBackupManageWindowController()
    : PCTransferModalWindowController(QString::fromLatin1(nibName))
    , m_stopRequested(std::make_shared<std::atomic<bool>>(false))
{
    m_stopRelay = std::make_shared<StopRelay>(this, m_stopRequested);
}

PCBackupManageWindowController::~PCBackupManageWindowController()
{
    m_stopRequested->store(true);
    waitForRemoval();
}

std::shared_ptr<PCProgressWindowControllerDeleagte> PCBackupManageWindowController::progressDelegate() const
{
    return m_stopRelay;
}

void PCBackupManageWindowController::waitForRemoval()
{
    if (m_removal.joinable())
        m_removal.join();
}

void PCBackupManageWindowController::loadWindow(QDialog& window)
{
    window.setFixedSize(kBMWidth, kBMHeight);
    bmBlackLabel(&window, bmManageText("Backup_restore_Manage_Title"), "titleFiled")->setGeometry(20, 14, kBMWidth - 40, 22);
    const QString description = bmManageText("Backup_restore_Manage_Tooltip_text");
    QLabel* descriptionField = bmBlackLabel(&window, description, "descriptionField");
    descriptionField->setWordWrap(true);
    descriptionField->setGeometry(20, kBMDescriptionY, kBMWidth - 40, 40);
    // A description that fits one line sits lower, by the second line's gap.
    const QFont font = QApplication::font();
    if (float(HubrixConstants::widthOfString(description, &font)) < float(descriptionWrapWidth))
        descriptionField->move(20, kBMDescriptionY + 15);
    m_sheetTableView = QVBackupTableRows::makeTable(&window, bmManageColumns, true);
    m_sheetTableView->setGeometry(20, 100, kBMWidth - 40, kBMHeight - 100 - 64);
    m_editButn = new PCStdButton(&window);
    m_editButn->setObjectName(QStringLiteral("editButn"));
    m_editButn->setIsAutoResize(true);
    m_editButn->setTitle(bmManageText("Edit_backup"));
    m_editButn->setGeometry(20, kBMHeight - 48, std::max(100, m_editButn->width()), 28);
    connect(m_editButn.data(), &PCStdButton::clicked, this, [this] { editAction(); });
    m_removeButn = new PCStdButton(&window);
    m_removeButn->setObjectName(QStringLiteral("removeButn"));
    m_removeButn->setTitle(bmManageText("Remove"));
    m_removeButn->setGeometry(m_editButn->x() + m_editButn->width() + 15, kBMHeight - 48, 100, 28);
    connect(m_removeButn.data(), &PCStdButton::clicked, this, [this] { removeAction(); });
    auto* done = new PCStdButton(&window);
    done->setObjectName(QStringLiteral("doneButn"));
    done->setTitle(bmManageText("Done"));
    done->setGeometry(kBMWidth - 120, kBMHeight - 48, 100, 28);
    connect(done, &PCStdButton::clicked, this, [this] { doneAction(); });
    m_editButn->show();
}

void PCBackupManageWindowController::windowDidLoad()
{
    loadIndexedFolders();
    selectArrController();
    connect(m_sheetTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateButtons(); });
}

void PCBackupManageWindowController::fill()
{
    if (m_sheetTableView)
        QVBackupTableRows::fill(*m_sheetTableView, m_infoArray, bmManageColumns);
}

void PCBackupManageWindowController::loadIndexedFolders()
{
    m_infoArray = BARManager::getRestoreList().value_or(QList<DeviceInfo>());
    fill();
}

void PCBackupManageWindowController::selectArrController()
{
    if (!m_sheetTableView || !m_removeButn || !m_editButn)
        return;
    if (!m_infoArray.isEmpty()) {
        m_sheetTableView->selectRow(0);
        updateButtons();
    } else {
        m_removeButn->setEnabled(false);
        m_editButn->setEnabled(false);
    }
}

QList<DeviceInfo> PCBackupManageWindowController::selectedRecords() const
{
    return QVBackupManageSteps::selectedRecords(m_sheetTableView, m_infoArray);
}

bool PCBackupManageWindowController::isCurrentDevice() const
{
    const QList<DeviceInfo> selection = selectedRecords();
    const QString current = PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID();
    return !selection.isEmpty() && !current.isEmpty() && selection.first().deviceUUID() == current;
}

void PCBackupManageWindowController::updateButtons()
{
    if (!m_removeButn || !m_editButn || !m_sheetTableView)
        return;
    m_removeButn->setEnabled(!m_removing && !QVBackupTableRows::selectedRows(*m_sheetTableView).isEmpty());
    m_editButn->setEnabled(isCurrentDevice());
}

void PCBackupManageWindowController::editAction()
{
    QMetaObject::invokeMethod(
        this, [this, selection = selectedRecords()] { doEdit(selection); }, Qt::QueuedConnection);
}

void PCBackupManageWindowController::dlDoEditAction()
{
    doEdit(selectedRecords());
}

void PCBackupManageWindowController::doEdit(const QList<DeviceInfo>& selection)
{
    if (selection.isEmpty() || !m_delegate)
        return;
    m_delegate->editBackupFiles(*this, QVBackupManageSteps::editInfo(selection.first()));
}

void PCBackupManageWindowController::removeAction()
{
    QMetaObject::invokeMethod(
        this, [this, selection = selectedRecords()] { doRemove(selection); }, Qt::QueuedConnection);
}

void PCBackupManageWindowController::dlDoRemoveAction()
{
    doRemove(selectedRecords());
}

void PCBackupManageWindowController::doRemove(const QList<DeviceInfo>& selection)
{
    if (QVBackupManageSteps::refuseRemovalWhileBusy(bmManageText))
        return;
    if (m_removing || selection.isEmpty())
        return;
    m_selectionFolders = selection;
    if (!QVBackupManageSteps::confirmRemoval(selection, bmManageText))
        return;
    if (m_delegate)
        m_delegate->startRemoveBackupFiles(*this);
    waitForRemoval();
    m_removing = true;
    m_stopRequested->store(false);
    updateButtons();
    // The strip shows before the first folder goes.
    m_progressTitle = bmManageText("Removing_Media");
    const int total = int(selection.size());
    bmPost(PC_NOTIFICATION_PROGRESSBAR_STARTED,
         {{QStringLiteral("delegate"), QVariant::fromValue(progressDelegate())},
          {QStringLiteral("title"), m_progressTitle}});
    bmPost(PC_NOTIFICATION_PROGRESSBAR_UPDATE, {{QStringLiteral("CurrentIndex"), 0},
                                              {QStringLiteral("TotalCount"), total},
                                              {QStringLiteral("title"), m_progressTitle}});
    QStringList uuids;
    for (const DeviceInfo& record : selection)
        uuids.append(record.deviceUUID());
    m_removal = std::thread([window = QPointer<PCBackupManageWindowController>(this), stop = m_stopRequested, uuids] {
        QStringList stayed;
        for (int index = 0; index < uuids.size(); ++index) {
            if (stop->load())
                break;
            const QString& uuid = uuids.at(index);
            BARManager::removeBackupFiles(uuid);
            const bool gone = !QFileInfo::exists(SyncDirectory::syncUUIDDirectory(uuid));
            if (!gone)
                stayed.append(uuid);
            OBLMainThread::async([window, index, total = int(uuids.size()), uuid, gone] {
                if (window)
                    window->folderDone(index, total, uuid, gone);
            });
        }
        OBLMainThread::async([window, stayed] {
            if (window)
                window->removalEnded(stayed);
        });
    });
}

void PCBackupManageWindowController::folderDone(int index, int total, const QString& uuid, bool gone)
{
    bmPost(PC_NOTIFICATION_PROGRESSBAR_UPDATE, {{QStringLiteral("CurrentIndex"), index + 1},
                                              {QStringLiteral("TotalCount"), total},
                                              {QStringLiteral("title"), m_progressTitle}});
    if (!gone)
        return;
    const auto row = std::find_if(m_infoArray.begin(), m_infoArray.end(),
                                  [&](const DeviceInfo& record) { return record.deviceUUID() == uuid; });
    if (row == m_infoArray.end())
        return;
    m_infoArray.erase(row);
    fill();
    updateButtons();
}

void PCBackupManageWindowController::removalEnded(const QStringList& stayed)
{
    waitForRemoval();
    m_removing = false;
    bmPost(PC_NOTIFICATION_PROGRESSBAR_FINISHED);
    updateButtons();
    QStringList names;
    for (const DeviceInfo& record : std::as_const(m_selectionFolders)) {
        if (stayed.contains(record.deviceUUID()))
            names.append(record.deviceModel().isEmpty() ? record.deviceUUID() : record.deviceModel());
    }
    m_selectionFolders.clear();
    if (names.isEmpty())
        return;
    QString message = bmManageText("Backup_Remove_Failed_Body");
    message.replace(QLatin1String("%@"), names.join(QStringLiteral(", ")));
    QVMessageBox::sharedQVMessageBox()->messageBox(bmManageText("Backup_Remove_Backup_File_Title"), 1, message,
                                                   QStringLiteral("Backup_Remove_Failed_Body"));
}

void PCBackupManageWindowController::stopProgress()
{
    m_stopRelay->stopProgress(nullptr);
}

void PCBackupManageWindowController::stoppedByUser()
{
    if (m_removeButn)
        m_removeButn->setEnabled(true);
    if (m_delegate)
        m_delegate->stopRemoveBackupFiles(*this);
}
