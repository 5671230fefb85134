#pragma once
// One playlist transfer step as the playlist synchronisation's callbacks see
// it: handed to the sync as its user data and back in every callback, on the
// thread that runs the sync.
#include "OBLError.h"

#include <QMetaType>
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
    void setSyncDatabase(const std::shared_ptr<PCDeviceSyncDatabase>& value) { m_syncDatabase = value; }
    const std::shared_ptr<PCSyncDevice>& syncDevice() const { return m_syncDevice; }
    void setSyncDevice(const std::shared_ptr<PCSyncDevice>& value) { m_syncDevice = value; }
    // The last error the sync reported; no domain while none.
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
