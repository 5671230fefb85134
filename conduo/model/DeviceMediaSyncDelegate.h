#pragma once
// Follows a media synchronisation to the phone. Every call is made on the
// synchronising thread before the operation returns; userData comes back
// untouched.
#include "PCDeviceMedia.h"
#include "PCMediaSyncOperation.h"

#include "OBLError.h"

#include <QVariant>

#include <memory>

class PCDevice;
using PCDevicePtr = std::shared_ptr<PCDevice>;

class DeviceMediaSyncDelegate
{
public:
    virtual ~DeviceMediaSyncDelegate() = default;

    virtual void mediaSyncingDidStart(const PCDevicePtr& device, const QVariant& userData) = 0;
    // Before and after each item of the one-phase synchronisation; false cancels.
    virtual bool syncing(const PCDeviceMediaPtr& media, qint64 current, qint64 total, const QVariant& userData) = 0;
    virtual void synced(const PCDeviceMediaPtr& media, qint64 current, qint64 total, const OBLError& error,
                        const QVariant& userData) = 0;
    // Before each item of the two-phase synchronisation: the delegate may
    // store the item's plan in *operation; left null, the engine plans it.
    // False cancels.
    virtual bool syncing2(const PCDeviceMediaPtr& media, PCMediaSyncOperationPtr* operation,
                          const QVariant& userData) = 0;
    virtual void synced2(const PCDeviceMediaPtr& media, const PCMediaSyncOperationPtr& operation,
                         const OBLError& error, const QVariant& userData) = 0;
    // Once, last: the error that ended the run or none, and the bytes the run
    // added to the storage (negative when it freed space).
    virtual void mediaSyncingFinished(const OBLError& error, qint64 storageSizeDelta, const QVariant& userData) = 0;
};
