#pragma once
// Mass-storage disks for tests: each disk is a host folder (typically a
// volume folder of an emulated phone's root, with the marker file the phone
// keeps there) at a USB location. Mounting "mounts" the folder where it
// is; unmounting refuses while the disk is marked busy; ejecting takes the
// disk away (reported as removed). Every call is logged ("mount sdb1 sync",
// "unmount sdb1", "eject sdb1") so tests can check what the device asked.
#include "VolumeService.h"

#include <QMap>

class FolderVolumeService : public VolumeService
{
public:
    // Announces the disk (Added) to the listeners, on the calling thread.
    void addDisk(const QString& bsdName, quint32 locationID, const QString& folder);
    // Takes it away (Removed), mounted or not.
    void removeDisk(const QString& bsdName);
    // While busy, unmount and eject answer statusBusy.
    void setBusy(const QString& bsdName, bool busy);
    // The disks of an emulated phone's root: one per volume of its
    // data/system/volumes.conf (else its two default volumes), named
    // "sdb1", "sdc1", ... in the file's order.
    void addPhoneRootDisks(const QString& phoneRoot, quint32 locationID);
    void removeAllDisks();

    QStringList calls() const;
    bool isMounted(const QString& bsdName) const;

    QList<Disk> disks(quint32 locationID) override;
    std::optional<Disk> describe(const QString& bsdName) override;
    int mount(const QString& bsdName, const QStringList& options, QString* path) override;
    int unmount(const QString& bsdName) override;
    int eject(const QString& bsdName) override;

protected:
    bool startWatching() override { return true; }
    void stopWatching() override { }

private:
    struct FolderDisk
    {
        quint32 locationID = 0;
        QString folder;
        bool mounted = false;
        bool busy = false;
    };
    mutable std::mutex m_lock;
    QMap<QString, FolderDisk> m_disks;
    QStringList m_calls;
};
