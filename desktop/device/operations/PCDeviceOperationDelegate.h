#pragma once
// What a device operation reports to its phone. The synchronisation reports
// arrive on the main thread.
#include <QVariantMap>
#include <memory>

class OBLError;
class PCSyncDeviceRecord;

class PCDeviceOperationDelegate
{
public:
    virtual ~PCDeviceOperationDelegate() = default;

    virtual void syncProcessing(qint64 progress) = 0;
    virtual void syncFinished(const std::shared_ptr<PCSyncDeviceRecord>& record) = 0;
    virtual void syncFailed(const std::shared_ptr<PCSyncDeviceRecord>& record) = 0;
    virtual void sendFinish() = 0;
    virtual void sendFailed(const OBLError& error) = 0;
    // "notification": the name; "object": what it carries.
    virtual void postNotification(const QVariantMap& notification) = 0;
};
