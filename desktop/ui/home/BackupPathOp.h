#pragma once
// The queued move of the backup root (the folder every backup lives in) to a
// folder the user chose: entry by entry, with a progress bar, and the window
// that asked told how the move ended. Within one file system an entry is
// renamed into the new root; across file systems it is copied, and the old
// root loses only what was copied, and only once everything was copied. A
// move that stops leaves the old root as it was (renamed entries are renamed
// back); the old root goes itself only when nothing is left in it.
#include "QVKeyedTask.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>

// Called on the task queue's thread.
class backupPathOpDelegate
{
public:
    virtual ~backupPathOpDelegate() = default;
    // The move is over: path is the backup root now.
    virtual void changePathFinish(const QString& path) = 0;
    // The move stopped (cancelled, or a copy could not be made): path stays
    // the backup root.
    virtual void changePathCancel(const QString& path) = 0;
};

class BackupPathOp : public QVKeyedTask
{
public:
    // param: "New" the new root's full path, "Old" the current root's.
    BackupPathOp(std::weak_ptr<backupPathOpDelegate> delegate, const QVariantMap& param);

    // Any thread: the move stops before its next entry, or inside the copy
    // of the current one, and what it copied so far goes again.
    void cancel();
    bool isCancel() const { return m_isCancel.load() || isCancelled(); }
    QVariantMap dicParam() const;
    void setDicParam(const QVariantMap& param);
    // Percent; shown as "Move_Backup <p>%", never below 1.
    virtual void setProcess(double percent);

    // Whether a new root sits directly in a folder that mounted volumes
    // appear in (/media, /media/$USER, /run/media/$USER, /mnt): a backup
    // root there would land beside the volumes, on the system disk.
    static bool isDirectlyInVolumesFolder(const QString& path);

protected:
    void main() override;

private:
    enum class CopyResult { Copied, Failed, Cancelled };
    CopyResult copyTree(const QString& source, const QString& destination, QString* error) const;
    CopyResult copyFile(const QString& source, const QString& destination, QString* error) const;
    void refusePath() const;
    void finish();

    std::weak_ptr<backupPathOpDelegate> m_delegate;
    std::atomic<bool> m_isCancel{false};
    mutable std::mutex m_lock;
    QVariantMap m_dicParam;
};
