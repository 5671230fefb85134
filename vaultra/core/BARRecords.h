#pragma once
// The record keeping of the backup manager: the list of backups, their
// removal and last backup time, the device record written at the end of a
// backup and the password settings chosen for a backup. BARManager holds one
// and answers these operations through it.
#include "DeviceInfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

class PCDevice;

class BARRecords
{
public:
    // getRestoreList: one record per backup under the root (a folder holding
    // mobileInfo.plist, its interrupted completion finished first), names
    // unscrambled, newest first; none when there is no backup.
    static std::optional<QList<DeviceInfo>> getRestoreList();
    // Deletes <root>/<uuid> with everything in it; the key file keeps the key.
    static void removeBackupFiles(const QString& uuid);
    // The phone's "lastBackup"; null when the folder, the record or the text
    // is missing.
    static QString getLastBackupTime(const std::shared_ptr<PCDevice>& device);
    // The record of the backup <root>/<uuid> (interrupted completion
    // finished first), names unscrambled; none without folder or record.
    static std::optional<DeviceInfo> readRecord(const QString& uuid);

    // setPassword:UUID: remembers a password for that backup and marks it
    // protected; needPasswordProtected:UUID: only the flag.
    void setPassword(const QString& password, const QString& uuid);
    void needPasswordProtected(bool flag, const QString& uuid);
    // Whether the backup is to be protected: the cache entry, else the
    // record on disk, else false.
    bool passwordProtected(const QString& uuid) const;
    // Whether a typed password is the one of the backup <root>/<uuid>
    // (false without a record or a password). A password kept in the
    // earlier, recoverable form is accepted this once and the record
    // rewritten with its hash.
    bool checkPassword(const QString& typed, const QString& uuid);

    // The record of the connected phone as written at the end of a backup:
    // identity (names scrambled), the time, the password settings (cache,
    // else the previous record), "cryptKeyJudge" (making the key at the
    // latest here), the folder-bookmark answer, phone-UI version and dual
    // SIM. None without a device, a UUID or a crypt key.
    std::optional<QVariantMap> deviceRecord(const std::shared_ptr<PCDevice>& device, bool isFolderSupported,
                                            bool isDualSIM) const;
    // saveDeviceInfo: writes that record over mobileInfo.plist; false when
    // nothing was written.
    bool saveDeviceInfo(const std::shared_ptr<PCDevice>& device, bool isFolderSupported, bool isDualSIM) const;
    // Writes that record under a temporary name in the phone's folder for a
    // completion journal to move into place; the name, null on failure.
    QString prepareDeviceInfo(const std::shared_ptr<PCDevice>& device, bool isFolderSupported,
                              bool isDualSIM) const;

private:
    // The cache entry for the UUID, made from the record on disk (or empty)
    // on first use.
    DeviceInfo& cacheEntry(const QString& uuid);

    mutable std::mutex m_lock;
    QHash<QString, DeviceInfo> m_deviceInfoDic;
};
