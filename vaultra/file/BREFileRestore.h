#pragma once
// Copies the stored files of one backup back onto the connected phone: each
// recorded path moves onto the phone's current internal storage, files the
// phone already has are overwritten only when the delegate agrees, the
// phone's free space decides whether internal files go to the external
// card's "extra" album, and encrypted copies are decrypted on the way.
//
// A copy is sent only when it is whole: its plain length must be its row's
// size (an encrypted copy's length that size rounded up to a block, the fill
// all spaces, cut off again), and an encrypted copy is deciphered only with
// the backup's own crypt key: without it (key file unreadable, key wrapped
// under another master key) each file is reported as a copy error naming the
// backup. Neither reaches the phone.
//
// Every row is planned before it is touched (BRERestorePlan): a row whose
// stored copy lies outside the backup, or whose phone path lies outside the
// phone's volumes, is refused with an error naming it, and the restore goes
// on with the others. The copy step reads the copy the plan chose (in a
// backup moved to another folder, the one of the row's name where the backup
// now lies), opened again below the folder with no link followed
// (BRERestorePlan::openInside), as the provider blob is. An encrypted copy
// is decrypted into the run's own work folder (<file area>/restore-XXXXXX,
// removed with the run) under a temporary name, and takes its stored name
// there only once it is whole.
#include "BREFile.h"
#include "BRERestorePlan.h"

#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class BREFileRestore : public BREFile
{
public:
    BREFileRestore(const QString& jobId, std::shared_ptr<DCDevice> device);
    ~BREFileRestore() override;

    bool start() override;
    void cancel() override;

    void restore();
    bool isNeedRestore(const WSItemFile& file) const;
    bool isExternalCardValid();
    quint64 getStorageFreeSize(const QString& storageKey);
    bool copyFile2DeviceEx(const WSItemFilePtr& file);
    bool createPath(bool internal);
    // Moves the record's path onto the connected phone's internal storage:
    // its leading volume, and nothing deeper, becomes the mount point.
    void fixedPathWithVolume(WSItemFile& file);

    quint64 totalInternalSize() const { return m_totalInternalSize; }
    quint64 copySize() const { return m_copySize; }

private:
    // The plain copy of the record ready to send (the stored copy, or a
    // decrypted one cut to the row's size); null, with the reason, when the
    // stored copy is not whole.
    QString plainCopy(WSItemFile& file, QString* reason);
    void reportCopyError(const WSItemFilePtr& file, const QString& source, const QString& destination, const QString& reason);
    BRERestorePlan::Bounds restoreBounds() const;
    void refuseRow(const WSItemFilePtr& row, const QString& reason);

    quint64 m_totalInternalSize = 0;
    quint64 m_totalExternalSize = 0;
    quint64 m_freeInternalSize = 0;
    quint64 m_freeExternalSize = 0;
    quint64 m_copySize = 0;
    std::unique_ptr<QTemporaryDir> m_workFolder;
    // The stored copy the plan chose for each row of this run.
    QHash<const WSItemFile*, QString> m_plannedCopies;
};
