#pragma once
// The on-phone state pool. So far: the mirror of the connected phone's
// localDevice rows (media ID -> phone path), kept in step by the sync
// database's localDevice writers, and the two path lookups.
#include "PCSyncDevice.h"
#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

class PCDeviceSyncDatabase;

class PCMapPool
{
public:
    static std::shared_ptr<PCMapPool> sharedPCMapPool();

    // The current phone when it is usable: available, with a storage in use
    // and, when needsDatabase, a sync database. Null otherwise.
    static PCSyncDevicePtr usablePhone(bool needsDatabase = true);

    // The pooled phone path of a media ID; null without an ID, a usable
    // phone, a table or an entry.
    QString fetchLocalDeviceMediaPath(const QString& mediaID) const;
    // The library path of the phone's localDevice row of the ID (read from
    // the sync database, not the pool).
    QString fetchLocalMediaPath(const QString& mediaID) const;

    // The path table from the phone's localDevice rows (the first step of
    // the pool's full pass); nothing without a usable phone.
    void loadLocalDeviceMediaTable();
    bool isLocalDeviceMediaMapTableEmpty() const;
    // Dropped while the table is absent.
    void updateLocalDeviceMediaPath(const QString& mediaID, const QString& deviceFilePath);
    // By ID, or (without an ID) every entry of exactly that path.
    void deleteLocalDeviceMediaPath(const QString& mediaID, const QString& deviceFilePath);

private:
    mutable std::recursive_mutex m_localDeviceMediaLock;
    std::optional<QHash<QString, QString>> m_localDeviceMediaTable;
};
