#include "QVBackupManageSteps.h"

#include "MessageBody.h"
#include "OBLUserDefaults.h"
#include "QVBackupTableRows.h"
#include "QVMessageBox.h"

#include <QString>

QList<DeviceInfo> QVBackupManageSteps::selectedRecords(const QTableWidget* table, const QList<DeviceInfo>& records)
{
    QList<DeviceInfo> selection;
    if (!table)
        return selection;
    for (const int row : QVBackupTableRows::selectedRows(*table)) {
        if (row < records.size())
            selection.append(records.at(row));
    }
    return selection;
}

QVariantMap QVBackupManageSteps::editInfo(const DeviceInfo& record)
{
    QVariantMap dataInfo{{QStringLiteral("DeviceUUID"), record.deviceUUID()},
                         {QStringLiteral("DeviceName"), record.deviceModel()},
                         {QStringLiteral("Require"), record.passwordProtected()}};
    if (!record.password().isEmpty())
        dataInfo.insert(QStringLiteral("Password"), record.password());
    return dataInfo;
}

bool QVBackupManageSteps::refuseRemovalWhileBusy(TextOf text)
{
    const auto busy = MessageBody::sharedMessageBody();
    if (!busy->isTaskRun())
        return false;
    QVMessageBox::sharedQVMessageBox()->messageBox(text("Unable_Remove_Folder"), 1, busy->loadingMessageBodyFromTask(),
                                                   QStringLiteral("Unable_Remove_Folder"));
    return true;
}

bool QVBackupManageSteps::confirmRemoval(const QList<DeviceInfo>& selection, TextOf text)
{
    if (selection.isEmpty())
        return false;
    const QString title = text("Backup_Remove_Backup_File_Title");
    QString message = text("Backup_Remove_Backup_File_Body");
    message.replace(QLatin1String("%@"), selection.first().deviceModel());
    if (QVMessageBox::sharedQVMessageBox()->messageBoxAskingToDelete(title, 3, message,
                                                                     QStringLiteral("Backup_Remove_Backup_File_Title"))
        != 1)
        return false;
    OBLUserDefaults::setObject(QStringLiteral("kConflictMessageBody"), title);
    OBLUserDefaults::synchronize();
    return true;
}
