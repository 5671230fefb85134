#pragma once
// Which step of the copy of an iPhone backup onto the phone follows which
// answer: no backup yet, the table of backups, the detail of the chosen one.
// The Home transfer page and the older window's transfer entry page walk
// the same steps; each shows the step views, its boxes and its window in
// its own way, through the hooks below. Main thread.
#include "PCNoBackupIntroduceViewController.h"
#include "PCTransferDetailViewController.h"
#include "PCTransferTableViewController.h"

class QString;

class QVMigrationStepFlow : public PCNoBackupIntroduceViewControllerDeleagte,
                            public PCTransferTableViewControllerDeleagte,
                            public PCTransferDetailViewControllerDeleagte
{
public:
    // iTunes keeps at least one iPhone backup on this computer.
    bool pathForbackupIsExist() const;

    virtual void openNobackupWindow() = 0;
    virtual void openTableWindow() = 0;
    virtual void openDetailWindow() = 0;
    virtual void closeWindow() = 0;
    // The library's imports, paused while a migration runs.
    virtual bool runningImport() const = 0;
    virtual void stopImport() = 0;
    virtual void startImport() = 0;

    // PCNoBackupIntroduceViewControllerDeleagte
    void okNoBackup(PCNoBackupIntroduceViewController& view) override;
    void cancelNoBackup(PCNoBackupIntroduceViewController& view) override;
    // PCTransferTableViewControllerDeleagte
    void ok(PCTransferTableViewController& view) override;
    void cancel(PCTransferTableViewController& view) override;
    // PCTransferDetailViewControllerDeleagte
    void okDetail(PCTransferDetailViewController& view) override;
    void cancelDetail(PCTransferDetailViewController& view) override;
    void closeDetail(PCTransferDetailViewController& view) override;
    void stopImpot_startTransfer(PCTransferDetailViewController& view) override;
    void startImpot_finishedTransfer(PCTransferDetailViewController& view) override;

protected:
    // The OK box of a step; 1 when it was answered with OK.
    virtual int showMigrationBox(const char* titleKey, const char* messageKey, const QString& windowKey) = 0;
    // The table of backups, if it is open, reads iTunes' folders again.
    virtual void reloadBackupTable() = 0;
};
