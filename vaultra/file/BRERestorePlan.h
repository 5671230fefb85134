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

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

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

    // A stored copy opened for reading below the folder of stored copies as
    // it lies now (resolved): every component walked from that folder with
    // O_NOFOLLOW, so a symbolic link anywhere on the way, or at the copy's
    // own name, is refused rather than followed, and only a plain file
    // opens. What is read through it is what was checked.
    class OpenedCopy
    {
    public:
        OpenedCopy() = default;
        ~OpenedCopy();
        OpenedCopy(OpenedCopy&& other) noexcept;
        OpenedCopy& operator=(OpenedCopy&& other) noexcept;
        OpenedCopy(const OpenedCopy&) = delete;
        OpenedCopy& operator=(const OpenedCopy&) = delete;

        bool isOpen() const { return m_fd >= 0; }
        // Why it did not open: ENOENT when nothing of that name is there,
        // ELOOP for a link, EXDEV for a path outside the folder, EISDIR for
        // what is not a plain file, or the open's own errno.
        int error() const { return m_error; }
        // The path opened (the folder resolved), for reports and the send.
        const QString& path() const { return m_path; }
        qint64 size() const { return m_size; }
        // The whole file, read through the descriptor; none when the read fails.
        std::optional<QByteArray> readAll() const;

    private:
        friend class BRERestorePlan;
        int m_fd = -1;
        int m_error = 0;
        QString m_path;
        qint64 m_size = 0;
    };
    // Opens the stored copy at path (absolute, lying below the folder as
    // given or as resolved) or at a name relative to the folder.
    static OpenedCopy openInside(const QString& path, const QString& folder);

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
    // The copy of the same file name in the folder, when the row's own
    // lies elsewhere (the backup was moved or copied) and that one is there;
    // null otherwise.
    static QString movedStoredCopy(const QString& path, const QString& folder);
    // The phone path resolved ("." and ".." taken out) when it lies below
    // one of the mount points; null otherwise.
    static QString insideVolumes(const QString& path, const QStringList& volumes);
    // A recorded path on the connected phone: its leading volume, and
    // nothing deeper, becomes the mount point.
    static QString movedOntoVolume(const QString& path, const QString& volume, const QString& mountPoint);

private:
    QString m_refusal;
    QString m_storedCopy;
    QString m_phonePath;
};
