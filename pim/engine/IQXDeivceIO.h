#pragma once
// What the plug-ins ask of a phone IO object (Phonio's contacts, calendar,
// bookmark and migration IOs, and Phonio's factory). Objects, lists and
// records cross as std::any: a list is a typed QList inside it, and an empty
// any from a list read means the read failed (an empty phone answers an
// empty QList). The required operations come first, then the optional ones
// with the answer of an IO class that does not provide them.
#include "OBLError.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <any>
#include <memory>
#include <optional>

class DCDevice;

// An item version as the protocol names it; no IO class returns one.
struct QXVerInfo
{
    quint64 version = 0;
    std::any object;
};

class IQXDeivceIO
{
public:
    virtual ~IQXDeivceIO() = default;

    virtual std::any getDeviceInfo() = 0;
    virtual QString getDeviceUUID() = 0;
    virtual QXVerInfo* getLastVersion(qint32 kind) = 0;
    virtual QXVerInfo* getRecordVersion(qint64 itemID) = 0;
    virtual std::any getRecord(qint64 itemID) = 0;
    virtual std::any addRecord(const std::any& record) = 0;
    virtual std::any removeRecord(qint64 itemID) = 0;
    virtual std::any editRecord(const std::any& record) = 0;
    virtual std::any getList() = 0;
    // The error of the last service call (none after a call without error).
    virtual std::optional<OBLError> getLastError() = 0;
    virtual void prepareForSyncing() = 0;
    virtual QDateTime endSyncing(const std::any& items) = 0;
    virtual QString accountType() = 0;
    virtual QString accountName() = 0;
    virtual bool isDeviceReset() = 0;
    virtual QString instanceID() = 0;
    virtual bool resetDevice(const std::shared_ptr<DCDevice>& device) = 0;

    // Phonio's factory: a new IO object of the type (0 contacts, 1 calendar,
    // 2 bookmarks, 3 messages, 4 camera roll, 5 wallpaper), owned by the caller.
    virtual std::unique_ptr<IQXDeivceIO> initWithType(qint32 type, const std::shared_ptr<DCDevice>& device)
    {
        Q_UNUSED(type);
        Q_UNUSED(device);
        return nullptr;
    }
    virtual qint64 calendarID() { return 0; }
    virtual std::any getGroupList() { return {}; }
    virtual std::any addGroup(const std::any& group) { Q_UNUSED(group); return {}; }
    virtual std::any updateGroup(const std::any& group) { Q_UNUSED(group); return {}; }
    virtual std::any getContactFolderInfos() { return {}; }
    virtual std::any addContactFolderInfo(const std::any& info) { Q_UNUSED(info); return {}; }
    virtual std::any excute(qint64 command) { Q_UNUSED(command); return {}; }
    virtual qint64 addRecordNew(const std::any& record) { Q_UNUSED(record); return 0; }
    // Forgets the records queued by addRecordNew and not yet sent.
    virtual void dropQueued() {}
    virtual std::any getRecordNew(const std::any& ids) { Q_UNUSED(ids); return {}; }
    virtual std::any getListNew(const QDateTime& since) { Q_UNUSED(since); return {}; }
    virtual bool informSyncedContactIDs(const std::any& ids) { Q_UNUSED(ids); return false; }
    virtual QString getTracingInfo() { return {}; }
    virtual bool informSyncedEventIDs(const std::any& ids) { Q_UNUSED(ids); return false; }
    virtual bool setOperationSizeOfAsync(qint32 size) { Q_UNUSED(size); return false; }
    virtual std::any getBatch(const std::any& ids) { Q_UNUSED(ids); return {}; }
    virtual std::any addBatch(const std::any& records) { Q_UNUSED(records); return {}; }
    virtual std::any editBatch(const std::any& records) { Q_UNUSED(records); return {}; }
    virtual QString getTxtList(const QDateTime& since) { Q_UNUSED(since); return {}; }
    virtual std::any getListEx(const QString& filter) { Q_UNUSED(filter); return {}; }
    virtual QString getTxtListEx(const QDateTime& since) { Q_UNUSED(since); return {}; }
    virtual std::any getList(const QString& filter) { Q_UNUSED(filter); return {}; }
    virtual double getDeviceVersion() { return 0; }
    virtual bool isFolderSupported() { return false; }
    // Count of records the phone took; 0 when refused or failed.
    virtual qint64 doASync(qint64 command, const QString& uuid, bool lastBatch)
    {
        Q_UNUSED(command);
        Q_UNUSED(uuid);
        Q_UNUSED(lastBatch);
        return 0;
    }
    virtual QString getASyncUUID() { return {}; }
};
