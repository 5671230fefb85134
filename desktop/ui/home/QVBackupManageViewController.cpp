#include "QVBackupManageViewController.h"

#include "BARManager.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "QVBackupManageSteps.h"
#include "QVBackupTableRows.h"
#include "QVMessageBox.h"
#include "SyncDirectory.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString manageText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

const QStringList manageColumns{QStringLiteral("Backup_Files"), QStringLiteral("Password_protected"),
                                QStringLiteral("Last_backup")};

QString backupPath()
{
    return OBLUserDefaults::objectForKey(SyncDirectory::backupPathKey).toString();
}

} // namespace

class QVBackupManageViewController::MoveListener : public backupPathOpDelegate
{
public:
    explicit MoveListener(QVBackupManageViewController* window) : m_window(window) {}
    void changePathFinish(const QString& path) override { ended(path); }
    void changePathCancel(const QString& path) override { ended(path); }

private:
    void ended(const QString& path)
    {
        // The root is the setting's business, not the window's: stored even
        // when the window has gone.
        OBLUserDefaults::setObject(SyncDirectory::backupPathKey, path);
        OBLUserDefaults::synchronize();
        OBLMainThread::async([window = m_window, path] {
            if (window)
                window->changePathEnded(path);
        });
    }

    const QPointer<QVBackupManageViewController> m_window;
};

QVBackupManageViewController::QVBackupManageViewController() : m_moveListener(std::make_shared<MoveListener>(this))
{
}

QVBackupManageViewController::~QVBackupManageViewController()
{
    waitForRemoval();
}

void QVBackupManageViewController::waitForRemoval()
{
    if (m_removal.joinable())
        m_removal.join();
}

std::unique_ptr<QWidget> QVBackupManageViewController::loadView()
{
    setShowWindow(true);
    auto view = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(view.get());
    layout->addWidget(new QLabel(manageText("Backup_restore_Manage_Title"), view.get()));
    layout->addWidget(new QLabel(manageText("Backup_restore_Manage_Tooltip_text"), view.get()));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(manageText("Change_path"), view.get()));
    m_lblBackupPath = new QLabel(backupPath(), view.get());
    m_lblBackupPath->setObjectName(QStringLiteral("lblBackupPath"));
    pathRow->addWidget(m_lblBackupPath);
    m_btnChange = new QPushButton(manageText("Change"), view.get());
    m_btnChange->setObjectName(QStringLiteral("btnChange"));
    connect(m_btnChange, &QPushButton::clicked, this, [this] { cahngeAction(); });
    pathRow->addWidget(m_btnChange);
    layout->addLayout(pathRow);
    m_sheetTableView = QVBackupTableRows::makeTable(view.get(), manageColumns, true);
    layout->addWidget(m_sheetTableView);
    m_lblNone = new QLabel(manageText("No_Backup"), view.get());
    m_lblNone->setObjectName(QStringLiteral("lblNone"));
    layout->addWidget(m_lblNone);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const char* key, auto action) {
        auto* push = new QPushButton(manageText(key), view.get());
        push->setObjectName(QString::fromLatin1(name));
        connect(push, &QPushButton::clicked, this, action);
        buttons->addWidget(push);
        return push;
    };
    m_editButn = button("editButn", "Mac_Menu_Edit", [this] { editAction(); });
    m_removeButn = button("removeButn", "Remove", [this] { removeAction(); });
    buttons->addStretch();
    button("doneButn", "Done", [this] { doneAction(); });
    layout->addLayout(buttons);
    loadIndexedFolders();
    selectArrController();
    connect(m_sheetTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateButtons(); });
    m_btnChange->setEnabled(!isChanging());
    return view;
}

void QVBackupManageViewController::loadIndexedFolders()
{
    m_infoArray = BARManager::getRestoreList().value_or(QList<DeviceInfo>());
    if (m_sheetTableView)
        QVBackupTableRows::fill(*m_sheetTableView, m_infoArray, manageColumns);
}

void QVBackupManageViewController::selectArrController()
{
    if (!m_sheetTableView || !m_removeButn || !m_editButn || !m_lblNone)
        return;
    if (!m_infoArray.isEmpty()) {
        m_removeButn->setEnabled(!isChanging());
        m_sheetTableView->selectRow(0);
        m_lblNone->hide();
    } else {
        m_removeButn->setEnabled(false);
        m_editButn->setEnabled(false);
        m_lblNone->show();
    }
    updateButtons();
}

void QVBackupManageViewController::updateButtons()
{
    if (!m_sheetTableView || !m_removeButn || !m_editButn)
        return;
    const QList<int> rows = QVBackupTableRows::selectedRows(*m_sheetTableView);
    const bool changing = isChanging();
    m_removeButn->setEnabled(!rows.isEmpty() && !changing);
    m_editButn->setEnabled(!rows.isEmpty() && rows.first() < m_infoArray.size()
                           && isCurrentDevice(m_infoArray.at(rows.first())) && !changing);
}

bool QVBackupManageViewController::isCurrentDevice(const DeviceInfo& record) const
{
    const QString current = PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID();
    return !current.isEmpty() && record.deviceUUID() == current;
}

bool QVBackupManageViewController::isChanging()
{
    for (const auto& operation : OBLTaskQueue::sharedOBLTaskQueue()->operations()) {
        const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation);
        if (task && task->opType() == QVOBLTask::TaskTypeBackupPathChange && !task->isFinished())
            return true;
    }
    return false;
}

QList<DeviceInfo> QVBackupManageViewController::selectedRecords() const
{
    return QVBackupManageSteps::selectedRecords(m_sheetTableView, m_infoArray);
}

void QVBackupManageViewController::editAction()
{
    QMetaObject::invokeMethod(
        this, [this, selection = selectedRecords()] { doEdit(selection); }, Qt::QueuedConnection);
}

void QVBackupManageViewController::dlDoEditAction()
{
    doEdit(selectedRecords());
}

void QVBackupManageViewController::doEdit(const QList<DeviceInfo>& selection)
{
    if (selection.isEmpty() || !m_delegate)
        return;
    m_delegate->editBackupFiles(*this, QVBackupManageSteps::editInfo(selection.first()));
}

void QVBackupManageViewController::removeAction()
{
    QMetaObject::invokeMethod(
        this, [this, selection = selectedRecords()] { doRemove(selection); }, Qt::QueuedConnection);
}

void QVBackupManageViewController::dlDoRemoveAction()
{
    doRemove(selectedRecords());
}

void QVBackupManageViewController::doRemove(const QList<DeviceInfo>& selection)
{
    if (QVBackupManageSteps::refuseRemovalWhileBusy(manageText))
        return;
    if (m_removal.joinable() || selection.isEmpty())
        return; // one removal at a time
    m_selectionFolders = selection;
    if (!QVBackupManageSteps::confirmRemoval(selection, manageText))
        return;
    if (m_delegate)
        m_delegate->startRemoveBackupFiles(*this);
    if (m_removeButn)
        m_removeButn->setEnabled(false);
    m_removal = std::thread([this, selection] { removeFilesFolders(selection); });
}

void QVBackupManageViewController::removeFilesFolders(QList<DeviceInfo> selection)
{
    for (const DeviceInfo& record : selection)
        BARManager::removeBackupFiles(record.deviceUUID());
    const QString title = manageText("Removing_Media");
    const auto center = OBLNotificationCenter::defaultCenter();
    OBLMainThread::async([center, title] {
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_STARTED),
                                           QVariantMap{{QStringLiteral("title"), title}}));
    });
    center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_UPDATE),
                                       QVariantMap{{QStringLiteral("CurrentIndex"), 0},
                                                   {QStringLiteral("TotalCount"), 100},
                                                   {QStringLiteral("title"), title}}));
    const QPointer<QVBackupManageViewController> window(this);
    OBLMainThread::async([center, window] {
        center->post(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED));
        if (window)
            window->refershCollectionView();
    });
}

void QVBackupManageViewController::refershCollectionView()
{
    // The thread has done its work; what it leaves is the window's to show.
    if (m_removal.joinable())
        m_removal.join();
    QList<DeviceInfo> kept;
    for (const DeviceInfo& record : std::as_const(m_infoArray)) {
        const bool removed = std::any_of(m_selectionFolders.cbegin(), m_selectionFolders.cend(),
                                         [&](const DeviceInfo& gone) { return gone.deviceUUID() == record.deviceUUID(); });
        if (!removed)
            kept.append(record);
    }
    m_infoArray = kept;
    m_selectionFolders.clear();
    if (m_sheetTableView && m_lblNone) {
        QVBackupTableRows::fill(*m_sheetTableView, m_infoArray, manageColumns);
        m_lblNone->setVisible(m_infoArray.isEmpty());
        updateButtons();
    }
}

void QVBackupManageViewController::stopProgress()
{
    if (m_removeButn)
        m_removeButn->setEnabled(!isChanging());
    if (m_delegate)
        m_delegate->stopRemoveBackupFiles(*this);
}

void QVBackupManageViewController::cahngeAction()
{
    OBLPresenter::Panel panel;
    panel.key = QStringLiteral("Change_path");
    panel.title = manageText("Change_path");
    panel.mode = OBLPresenter::PanelMode::OpenFolder;
    panel.directory = backupPath();
    const QStringList chosen = OBLPresenter::shared()->runPanel(panel);
    openPanelDidEnd(chosen.value(0));
}

void QVBackupManageViewController::openPanelDidEnd(const QString& chosen)
{
    if (chosen.isEmpty())
        return;
    const QString folder = QDir::cleanPath(chosen);
    const QString current = QDir::cleanPath(backupPath());
    const QString newRoot = QDir(folder).filePath(SyncDirectory::defaultFolderName);
    if (folder == current || QDir::cleanPath(newRoot) == current)
        return;
    if (m_sheetTableView && m_removeButn && m_editButn && m_btnChange) {
        m_removeButn->setEnabled(false);
        m_editButn->setEnabled(false);
        m_btnChange->setEnabled(false);
    }
    const auto move = std::make_shared<BackupPathOp>(
        m_moveListener, QVariantMap{{QStringLiteral("New"), newRoot}, {QStringLiteral("Old"), current}});
    move->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
}

void QVBackupManageViewController::changePathEnded(const QString& path)
{
    if (m_lblBackupPath)
        m_lblBackupPath->setText(path);
    finishChange();
}

void QVBackupManageViewController::finishChange()
{
    if (!m_sheetTableView || !m_removeButn || !m_editButn || !m_btnChange)
        return;
    const QList<int> rows = QVBackupTableRows::selectedRows(*m_sheetTableView);
    m_removeButn->setEnabled(!rows.isEmpty());
    m_editButn->setEnabled(!rows.isEmpty() && rows.first() < m_infoArray.size()
                           && isCurrentDevice(m_infoArray.at(rows.first())));
    m_btnChange->setEnabled(true);
}
