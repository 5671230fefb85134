#pragma once
// One synchronisation step's bookkeeping, handed to the device framework as
// the user data of a playlist sync and handed back in each of its callbacks:
// the phone and its sync database, the counts for progress and the last
// error the sync reported. Used on the synchronising thread only.
#include "OBLError.h"

#include <QtGlobal>

#include <memory>

class PCDeviceSyncDatabase;
class PCSyncDevice;

class PCDeviceSyncRecord
{
public:
    qint64 syncItems() const { return m_syncItems; }
    void setSyncItems(qint64 value) { m_syncItems = value; }
    qint64 syncingItem() const { return m_syncingItem; }
    void setSyncingItem(qint64 value) { m_syncingItem = value; }
    const std::shared_ptr<PCDeviceSyncDatabase>& syncDatabase() const { return m_syncDatabase; }
    void setSyncDatabase(std::shared_ptr<PCDeviceSyncDatabase> value) { m_syncDatabase = std::move(value); }
    const std::shared_ptr<PCSyncDevice>& syncDevice() const { return m_syncDevice; }
    void setSyncDevice(std::shared_ptr<PCSyncDevice> value) { m_syncDevice = std::move(value); }
    const OBLError& syncError() const { return m_syncError; }
    void setSyncError(const OBLError& value) { m_syncError = value; }

private:
    qint64 m_syncItems = 0;
    qint64 m_syncingItem = 0;
    std::shared_ptr<PCDeviceSyncDatabase> m_syncDatabase;
    std::shared_ptr<PCSyncDevice> m_syncDevice;
    OBLError m_syncError;
};
using PCDeviceSyncRecordPtr = std::shared_ptr<PCDeviceSyncRecord>;
