#include "QVMigrationStepFlow.h"

#include "iTunesDataReader.h"

#include <QString>

bool QVMigrationStepFlow::pathForbackupIsExist() const
{
    return !iTunesDataReader::sharediTunesDataReader().listIPhoneBackupFolders().isEmpty();
}

void QVMigrationStepFlow::okNoBackup(PCNoBackupIntroduceViewController&)
{
    if (pathForbackupIsExist()) {
        openTableWindow();
        return;
    }
    showMigrationBox("No_Backup_Found", "Still_NO_iPhone_Back", QStringLiteral("No_Backup_Found"));
}

void QVMigrationStepFlow::cancelNoBackup(PCNoBackupIntroduceViewController&)
{
    closeWindow();
}

void QVMigrationStepFlow::ok(PCTransferTableViewController&)
{
    if (!pathForbackupIsExist()) {
        openNobackupWindow();
        return;
    }
    iTunesDataReader& reader = iTunesDataReader::sharediTunesDataReader();
    if (reader.isTargetExisted()) {
        openDetailWindow();
        return;
    }
    if (showMigrationBox("SelectedBackupNotExistTitle", "SelectedBackupNotExistBody",
                         QStringLiteral("SelectedBackupNotExistTitle"))
        != 1)
        return;
    if (reader.isTargetExisted())
        openDetailWindow();
    else if (pathForbackupIsExist())
        reloadBackupTable();
    else
        openNobackupWindow();
}

void QVMigrationStepFlow::cancel(PCTransferTableViewController&)
{
    if (pathForbackupIsExist())
        closeWindow();
    else
        openNobackupWindow();
}

void QVMigrationStepFlow::okDetail(PCTransferDetailViewController&)
{
    if (!pathForbackupIsExist()) {
        showMigrationBox("No_Backup_Found", "SelectedBackupNotExistBody", QStringLiteral("No_Backup_Found"));
        return;
    }
    iTunesDataReader& reader = iTunesDataReader::sharediTunesDataReader();
    if (reader.isTargetExisted())
        return;
    if (showMigrationBox("SelectedBackupNotExistTitle", "SelectedBackupNotExistBody",
                         QStringLiteral("SelectedBackupNotExistTitle"))
        != 1)
        return;
    // The detail view that asked goes on with its Start after this answer:
    // closing releases it only once that has returned.
    if (reader.isTargetExisted())
        closeWindow();
    else if (pathForbackupIsExist())
        openTableWindow();
    else
        openNobackupWindow();
}

void QVMigrationStepFlow::cancelDetail(PCTransferDetailViewController&)
{
    if (pathForbackupIsExist())
        openTableWindow();
    else
        openNobackupWindow();
}

void QVMigrationStepFlow::closeDetail(PCTransferDetailViewController&)
{
    closeWindow();
}

void QVMigrationStepFlow::stopImpot_startTransfer(PCTransferDetailViewController&)
{
    if (runningImport())
        stopImport();
}

void QVMigrationStepFlow::startImpot_finishedTransfer(PCTransferDetailViewController&)
{
    startImport();
}
