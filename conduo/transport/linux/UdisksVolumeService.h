#pragma once
// Disks as udev reports them and volumes as udisks2 mounts them. udev's
// "block" devices count when they are leaves (a partition, or a disk
// without partitions), no CD and below a USB device, whose location
// (UdevUSBEventSource::locationID) is the disk's. Mounts, unmounts and
// ejects are udisks2's Filesystem.Mount, Filesystem.Unmount (never with
// "force") and Drive.Eject over D-Bus, on the system bus or the bus address
// given (tests). udisks2 chooses the mount folder.
#include "VolumeService.h"

#include <QString>

#include <atomic>
#include <thread>

struct udev;
struct udev_device;
struct udev_monitor;

class UdisksVolumeService : public VolumeService
{
public:
    // The system bus unless an address is given.
    explicit UdisksVolumeService(const QString& busAddress = QString());
    ~UdisksVolumeService() override;

    QList<Disk> disks(quint32 locationID) override;
    std::optional<Disk> describe(const QString& bsdName) override;
    int mount(const QString& bsdName, const QStringList& options, QString* path) override;
    int unmount(const QString& bsdName) override;
    int eject(const QString& bsdName) override;

    // How long one udisks2 call may take.
    static constexpr int callTimeoutMs = 60000;
    // The D-Bus error names udisks2 answers for a volume in use.
    static bool isBusyError(const QString& name);

protected:
    bool startWatching() override;
    void stopWatching() override;

private:
    // The disk when udev's device is one that counts.
    static std::optional<Disk> diskOf(udev* context, udev_device* device);
    QString mountPointOf(const QString& bsdName);
    void watch(udev* context, udev_monitor* monitor, int wakeFd);

    const QString m_busAddress;
    const QString m_connectionName;
    // libudev's context is not shared between threads: the watcher has its own.
    std::mutex m_udevLock;
    udev* m_udev = nullptr;
    std::thread m_watcher;
    int m_wakeFd = -1;
};
