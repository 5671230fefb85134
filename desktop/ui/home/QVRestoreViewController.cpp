#include "QVRestoreViewController.h"

#include "BARManager.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLUserDefaults.h"
#include "PCDeviceMgr.h"
#include "QVBackupTableRows.h"
#include "QVMessageBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString restoreText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

const QStringList restoreColumns{QStringLiteral("Backup_Files"), QStringLiteral("Last_backup")};

QString overWriteKey()
{
    return PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID() + QStringLiteral("VaultraOverWrite");
}

} // namespace

std::unique_ptr<QWidget> QVRestoreViewController::loadView()
{
    setShowWindow(true);
    auto view = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(view.get());
    layout->addWidget(new QLabel(restoreText("Restore_Btn_text"), view.get()));
    layout->addWidget(new QLabel(restoreText("Restore_BackupFile_List"), view.get()));
    m_overwriteCheck = new QCheckBox(restoreText("Restore_Overwrite_Same_Data"), view.get());
    m_overwriteCheck->setObjectName(QStringLiteral("overwriteCheck"));
    const bool hasPhone = !PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID().isEmpty();
    if (hasPhone && OBLUserDefaults::contains(overWriteKey())) {
        m_overwriteCheck->setChecked(OBLUserDefaults::objectForKey(overWriteKey()).toBool());
    } else {
        m_overwriteCheck->setChecked(false);
        OBLUserDefaults::setObject(overWriteKey(), false);
    }
    OBLUserDefaults::synchronize();
    connect(m_overwriteCheck, &QCheckBox::toggled, this, [this] { overwriteAction(); });
    m_sheetTableView = QVBackupTableRows::makeTable(view.get(), restoreColumns, false);
    layout->addWidget(m_sheetTableView);
    layout->addWidget(m_overwriteCheck);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(restoreText("Cancel"), view.get());
    cancel->setObjectName(QStringLiteral("cancelButn"));
    connect(cancel, &QPushButton::clicked, this, [this] { cancelAction(); });
    m_restoreButn = new QPushButton(restoreText("Restore_Now"), view.get());
    m_restoreButn->setObjectName(QStringLiteral("restoreButn"));
    connect(m_restoreButn, &QPushButton::clicked, this, [this] { restoreAction(); });
    buttons->addWidget(cancel);
    buttons->addWidget(m_restoreButn);
    layout->addLayout(buttons);
    loadTableViewData();
    refreshTableViewSelect();
    connect(m_sheetTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        m_restoreButn->setEnabled(!QVBackupTableRows::selectedRows(*m_sheetTableView).isEmpty());
    });
    return view;
}

void QVRestoreViewController::loadTableViewData()
{
    m_infoArray = BARManager::getRestoreList().value_or(QList<DeviceInfo>());
    if (m_sheetTableView)
        QVBackupTableRows::fill(*m_sheetTableView, m_infoArray, restoreColumns);
}

void QVRestoreViewController::refreshTableViewSelect()
{
    if (!m_restoreButn)
        return;
    m_restoreButn->setEnabled(!m_infoArray.isEmpty());
    if (!m_infoArray.isEmpty())
        m_sheetTableView->selectRow(0);
}

void QVRestoreViewController::overwriteAction()
{
    OBLUserDefaults::setObject(overWriteKey(), m_overwriteCheck && m_overwriteCheck->isChecked());
    OBLUserDefaults::synchronize();
}

void QVRestoreViewController::restoreAction()
{
    QMetaObject::invokeMethod(
        this, [this, dataInfo = chosenRestore()] { doRestore(dataInfo); }, Qt::QueuedConnection);
}

std::optional<QVariantMap> QVRestoreViewController::chosenRestore() const
{
    if (!m_sheetTableView)
        return std::nullopt;
    const QList<int> rows = QVBackupTableRows::selectedRows(*m_sheetTableView);
    if (rows.isEmpty() || rows.first() >= m_infoArray.size())
        return std::nullopt;
    const DeviceInfo& record = m_infoArray.at(rows.first());
    QVariantMap dataInfo{{QStringLiteral("DeviceUUID"), record.deviceUUID()},
                         {QStringLiteral("OverWrite"), m_overwriteCheck && m_overwriteCheck->isChecked()},
                         {QStringLiteral("Require"), record.passwordProtected()}};
    if (!record.password().isEmpty())
        dataInfo.insert(QStringLiteral("Password"), record.password());
    return dataInfo;
}

void QVRestoreViewController::dlDoRestoreAction()
{
    doRestore(chosenRestore());
}

void QVRestoreViewController::doRestore(const std::optional<QVariantMap>& dataInfo)
{
    const auto busy = MessageBody::sharedMessageBody();
    if (busy->isTaskRunExceptImport()) {
        QVMessageBox::sharedQVMessageBox()->messageBox(restoreText("Unable_Restore"), 1,
                                                       busy->loadingMessageBodyFromTaskExceptImport(),
                                                       QStringLiteral("Unable_Restore"));
    } else if (dataInfo && m_restoreDelegate) {
        m_restoreDelegate->startRestore(*this, *dataInfo);
    }
    closeWindow();
}
