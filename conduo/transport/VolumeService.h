#pragma once
// The disks a USB phone brings when it hands its storage over as mass
// storage, and what is done with them: mounting, unmounting, ejecting and
// the file-system figures of a mounted volume. On Linux the disks are the
// udev "block" devices below the phone's USB device and the mounts go
// through udisks2 (UdisksVolumeService); tests use folder volumes
// (FolderVolumeService) behind the same interface.
//
// A disk is named by its kernel name ("sdb1"): the name the device object
// keeps. Only leaf disks that are no CD are reported. Calls block their
// caller; listeners are called on the service's own thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class VolumeService
{
public:
    // What mount, unmount and eject give back: 0 for done, otherwise one of
    // these (the values the device object logs in hexadecimal).
    static constexpr int statusTimeout = -1;
    static constexpr int statusFailed = static_cast<int>(0xF8DA0001);
    // The volume is in use: nothing was forced.
    static constexpr int statusBusy = static_cast<int>(0xF8DA0002);
    static constexpr int statusNoDisk = static_cast<int>(0xF8DA0003);

    struct Disk
    {
        QString bsdName;
        // The location of the USB device the disk belongs to.
        quint32 locationID = 0;
        // Where the disk's volume is mounted now; null when it is not.
        QString volumePath;
    };
    enum class Event { Added, Removed };
    using Listener = std::function<void(Event event, const Disk& disk)>;
    using ListenerId = quint64;

    virtual ~VolumeService();

    // Starts watching when the first listener comes, stops after the last.
    // unsubscribe returns once no call of that listener runs any more.
    ListenerId subscribe(Listener listener);
    void unsubscribe(ListenerId id);

    // The disks of a USB location present now.
    virtual QList<Disk> disks(quint32 locationID) = 0;
    // The disk as it stands; none when the system does not know it.
    virtual std::optional<Disk> describe(const QString& bsdName) = 0;
    // Mounts the disk's volume where the system chooses, with the mount
    // options given ("sync"); the folder in path.
    virtual int mount(const QString& bsdName, const QStringList& options, QString* path) = 0;
    // Never forced: a volume in use gives statusBusy and stays mounted.
    virtual int unmount(const QString& bsdName) = 0;
    // Ejects the drive that holds the disk.
    virtual int eject(const QString& bsdName) = 0;
    // Size and free bytes of the file system mounted at path; false when
    // they cannot be read.
    virtual bool fileSystemStats(const QString& path, quint64* size, quint64* freeSize);

    // The service device objects use: the system's (udisks2) unless a test
    // put another one there.
    static std::shared_ptr<VolumeService> shared();
    static void setShared(std::shared_ptr<VolumeService> service);

protected:
    // Watching starts and stops with the listeners.
    virtual bool startWatching() = 0;
    virtual void stopWatching() = 0;
    // Calls every listener (from the watching thread).
    void report(Event event, const Disk& disk);

private:
    std::mutex m_listenersLock;
    // Held while listeners run, so that unsubscribe can wait them out.
    std::recursive_mutex m_reportLock;
    QList<std::pair<ListenerId, std::shared_ptr<Listener>>> m_listeners;
    ListenerId m_nextId = 1;
};
