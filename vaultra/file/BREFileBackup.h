#pragma once
// An incremental file backup of one phone into <root>/<UUID>/File: only
// files that are new or changed (name and size) since the last completed
// backup are copied; stored copies follow a change of the encryption setting.
//
// Crash consistency: backup.db changes only in the commit, in one
// transaction; every new or re-encrypted copy gets a fresh stored name, so
// the copies a row names are never touched before that transaction (a plain
// copy is fetched straight into the stored copies under its fresh name,
// which no row names until then). A
// snapshot of backup.db in the working folder marks a job in flight: a job
// that does not finish (cancelled, phone lost, killed) is rolled back to it,
// at the latest by the next start, which also removes stored copies that no
// row names. So rows, copies and the encryption marker always agree.
#include "BREFile.h"

#include <QSet>
#include <QVariantMap>
#include <QString>

#include <functional>
#include <optional>

class BREFileBackup : public BREFile
{
public:
    // Bytes available to a new file in the folder; none when unknown. The
    // default reads the folder's file system (QStorageInfo).
    using FreeSpaceSource = std::function<std::optional<qint64>(const QString& folder)>;
    // Test seams: the free space, and a hook called at named steps of a
    // backup ("copied" after each file copied, "commit-moved" once the
    // copies are in place, "commit-written" once the rows are committed).
    static void setFreeSpaceSource(FreeSpaceSource source);
    static void setTestSeam(std::function<void(const char* step)> seam);

    BREFileBackup(const QString& jobId, std::shared_ptr<DCDevice> device);
    ~BREFileBackup() override;

    bool start() override;
    void cancel() override;

    void backup();
    bool isNeedBackup(const WSItemFile& file) const;
    void onFinished(bool finished);
    void backupLatestBackupFiles();
    void restoreLatestBackupFiles(bool finished);
    // The commit: copies into place, rows and job marker in one transaction,
    // then the copies no row names removed. False when nothing was committed.
    bool moveFileInMac();
    // Removes the stored copies that no row names.
    void deleteNotExitedOldFile();

    int eChangePsd() const { return m_eChangePsd; }

private:
    QString snapshotPath() const;
    // Puts an unfinished job's snapshot back and removes its copies.
    void recoverUnfinishedJob();
    void putSnapshotBack();
    bool convertStoredCopy(WSItemFile& file, const QString& key);
    QVariantMap reportOf(const WSItemFile& file) const;
    static void seam(const char* step);

    int m_eChangePsd = 0;
    QString m_newJobDesc;
    bool m_hasJobRow = false;
    // The job is not to be committed (not enough space, a stored copy that
    // could not follow the encryption change).
    bool m_abandoned = false;
    // Records whose working file is a complete new copy (by position in fileArray).
    QSet<int> m_ready;
    // Of those, the stored copies converted for an encryption change.
    QSet<int> m_converted;
};
