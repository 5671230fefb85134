#pragma once
// Where one row of backup.db goes in a restore, decided before anything is
// read or written. A backup folder is outside input (a user restores one
// copied from another computer or a damaged disk), so the row's paths are
// resolved and must stay where a backup's paths belong: the stored copy
// inside the backup's folder of stored copies (after ".", "..", doubled
// slashes and symbolic links), the phone path, once its recorded volume has
// moved onto the connected phone's internal storage, inside one of the
// phone's volumes. A row that leaves either is refused, naming the item; the
// restore goes on with the others.
#include "WSItemFile.h"

#include <QString>
#include <QStringList>

class BRERestorePlan
{
public:
    // The places a row must stay in.
    struct Bounds
    {
        // The backup's folder of stored copies (<file area>/files).
        QString storedCopies;
        // The connected phone's internal storage: a row's recorded volume
        // moves onto it.
        QString internalMountPoint;
        // Every mount point of the connected phone, the internal one included.
        QStringList volumes;
    };

    static BRERestorePlan forRow(const WSItemFile& row, const Bounds& bounds);

    bool refused() const { return !m_refusal.isNull(); }
    // Why the row is refused, naming its phone path and stored copy.
    const QString& refusal() const { return m_refusal; }
    // The stored copy, resolved, inside the folder of stored copies.
    const QString& storedCopy() const { return m_storedCopy; }
    // The phone path, resolved, inside one of the volumes.
    const QString& phonePath() const { return m_phonePath; }

    // The path resolved (links followed where it exists) when it lies below
    // the folder; null otherwise, and for a relative path or one holding NUL.
    static QString insideFolder(const QString& path, const QString& folder);
    // The phone path resolved ("." and ".." taken out) when it lies below
    // one of the mount points; null otherwise.
    // The copy of the same file name in the folder, when the row's own
    // lies elsewhere (the backup was moved or copied) and that one is there;
    // null otherwise.
    static QString movedStoredCopy(const QString& path, const QString& folder);
    static QString insideVolumes(const QString& path, const QStringList& volumes);
    // A recorded path on the connected phone: its leading volume, and
    // nothing deeper, becomes the mount point.
    static QString movedOntoVolume(const QString& path, const QString& volume, const QString& mountPoint);

private:
    QString m_refusal;
    QString m_storedCopy;
    QString m_phonePath;
};
