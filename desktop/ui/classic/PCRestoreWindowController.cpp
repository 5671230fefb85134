#include "PCRestoreWindowController.h"

#include "BARManager.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"
#include "QVBackupTableRows.h"
#include "QVMessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPalette>
#include <QTableWidget>

namespace {

constexpr int kRWWidth = 560;
constexpr int kRWHeight = 380;

const QStringList rwRestoreColumns{QStringLiteral("Backup_Files"), QStringLiteral("Last_backup")};

QString rwRestoreText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QString::fromLatin1(key));
}

QLabel* rwBlackLabel(QWidget* parent, const QString& text, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

bool rwImportRunning()
{
    const QString label = OBLUserDefaults::objectForKey(QStringLiteral("kConflictMessageBody")).toString();
    return !label.isEmpty()
           && (label == rwRestoreText("SETTING_IMPORT") || label == rwRestoreText("Refresh_Library"));
}

} // namespace

PCRestoreWindowController::PCRestoreWindowController() : PCTransferModalWindowController(QString::fromLatin1(nibName))
{
}

QString PCRestoreWindowController::overwriteKey() const
{
    return PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID() + QStringLiteral("VaultraOverWrite");
}

void PCRestoreWindowController::loadWindow(QDialog& window)
{
    window.setFixedSize(kRWWidth, kRWHeight);
    rwBlackLabel(&window, rwRestoreText("Restore_Btn_text"), "captialFiled")->setGeometry(20, 14, kRWWidth - 40, 22);
    m_overwriteCheck = new PCStdCheckBox(&window);
    m_overwriteCheck->setObjectName(QStringLiteral("overwriteCheck"));
    m_overwriteCheck->setTitle(rwRestoreText("Restore_Overwrite_Same_Data"), QApplication::font());
    m_overwriteCheck->setGeometry(20, 44, kRWWidth - 40, 22);
    const QString key = overwriteKey();
    if (OBLUserDefaults::contains(key)) {
        m_overwriteCheck->setState(OBLUserDefaults::objectForKey(key).toBool() ? 1 : 0);
    } else {
        m_overwriteCheck->setState(0);
        OBLUserDefaults::setObject(key, false);
    }
    OBLUserDefaults::synchronize();
    connect(m_overwriteCheck.data(), &PCStdCheckBox::clicked, this, [this] {
        m_overwriteCheck->mouseDown_SetState();
        overwriteAction();
    });
    rwBlackLabel(&window, rwRestoreText("Restore_BackupFile_List"), "descriptionField")->setGeometry(20, 74, kRWWidth - 40, 22);
    m_sheetTableView = QVBackupTableRows::makeTable(&window, rwRestoreColumns, false);
    m_sheetTableView->setGeometry(20, 102, kRWWidth - 40, kRWHeight - 102 - 64);
    auto* cancel = new PCStdButton(&window);
    cancel->setObjectName(QStringLiteral("cancelButn"));
    cancel->setTitle(rwRestoreText("Cancel"));
    cancel->setGeometry(kRWWidth - 240, kRWHeight - 48, 100, 28);
    connect(cancel, &PCStdButton::clicked, this, [this] { cancelAction(); });
    m_restoreButn = new PCStdButton(&window);
    m_restoreButn->setObjectName(QStringLiteral("restoreButn"));
    m_restoreButn->setTitle(rwRestoreText("Restore_Now"));
    m_restoreButn->setGeometry(kRWWidth - 124, kRWHeight - 48, 104, 28);
    connect(m_restoreButn.data(), &PCStdButton::clicked, this, [this] { restoreAction(); });
}

void PCRestoreWindowController::windowDidLoad()
{
    loadTableViewData();
    refreshTableViewSelect();
    connect(m_sheetTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(); });
}

void PCRestoreWindowController::loadTableViewData()
{
    m_infoArray = BARManager::getRestoreList().value_or(QList<DeviceInfo>());
    if (m_sheetTableView)
        QVBackupTableRows::fill(*m_sheetTableView, m_infoArray, rwRestoreColumns);
}

void PCRestoreWindowController::refreshTableViewSelect()
{
    if (!m_sheetTableView || !m_restoreButn)
        return;
    if (!m_infoArray.isEmpty()) {
        m_restoreButn->setEnabled(true);
        m_sheetTableView->selectRow(0);
    } else {
        m_restoreButn->setEnabled(false);
    }
}

void PCRestoreWindowController::selectionChanged()
{
    if (m_sheetTableView && m_restoreButn)
        m_restoreButn->setEnabled(!QVBackupTableRows::selectedRows(*m_sheetTableView).isEmpty());
}

void PCRestoreWindowController::overwriteAction()
{
    OBLUserDefaults::setObject(overwriteKey(), m_overwriteCheck && m_overwriteCheck->state() == 1);
    OBLUserDefaults::synchronize();
}

void PCRestoreWindowController::restoreAction()
{
    QMetaObject::invokeMethod(
        this, [this, chosen = chosenRestore()] { doRestore(chosen); }, Qt::QueuedConnection);
}

void PCRestoreWindowController::dlDoRestoreAction()
{
    doRestore(chosenRestore());
}

std::optional<QVariantMap> PCRestoreWindowController::chosenRestore() const
{
    if (!m_sheetTableView)
        return std::nullopt;
    const QList<int> rows = QVBackupTableRows::selectedRows(*m_sheetTableView);
    if (rows.isEmpty() || rows.first() >= m_infoArray.size())
        return std::nullopt;
    const DeviceInfo& record = m_infoArray.at(rows.first());
    QVariantMap dataInfo{{QStringLiteral("DeviceUUID"), record.deviceUUID()},
                         {QStringLiteral("OverWrite"), m_overwriteCheck && m_overwriteCheck->state() == 1},
                         {QStringLiteral("Require"), record.passwordProtected()}};
    if (!record.password().isEmpty())
        dataInfo.insert(QStringLiteral("Password"), record.password());
    return dataInfo;
}

void PCRestoreWindowController::doRestore(const std::optional<QVariantMap>& chosen)
{
    const auto busy = MessageBody::sharedMessageBody();
    const bool import = rwImportRunning();
    if (busy->isTaskRun() && !import) {
        QVMessageBox::sharedQVMessageBox()->messageBox(rwRestoreText("Unable_Restore"), 1,
                                                       busy->loadingMessageBodyFromTask(),
                                                       QStringLiteral("Unable_Restore"));
        return;
    }
    if (import && m_restoreDelegate)
        m_restoreDelegate->shouleStopImport(*this);
    if (chosen && m_restoreDelegate)
        m_restoreDelegate->startRestore(*this, *chosen);
}
