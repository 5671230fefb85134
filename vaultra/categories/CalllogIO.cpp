#include "CalllogIO.h"

#include "WSPresence.h"
#include "WSListItems.h"

#include "RUDURCalllogService.h"
#include "WSArrayOfCallLogRecord.h"
#include "WSArrayOflong.h"
#include "WSCallLogRecord.h"
#include "WSCountOfDeletedCallLogs.h"
#include "WSLongArray.h"

WSObjectPtr CalllogIO::getList()
{
    m_callLogs = call<std::shared_ptr<WSArrayOfCallLogRecord>>(
        [](DCDevice& d, OBLError* error) { return RUDURCalllogServiceGetAllCalls(d, 0, error); });
    return wsUpcast(m_callLogs);
}

WSObjectPtr CalllogIO::getRecord(qint64 itemId)
{
    if (!m_callLogs)
        getList();
    if (!m_callLogs)
        return nullptr;
    for (const auto& record : wsListItems(m_callLogs->CallLogRecords())) {
        if (record && record->_ID() == itemId)
            return wsUpcast(record);
    }
    return nullptr;
}

DeviceIOResult CalllogIO::addBatch(const WSObjectList& items)
{
    QList<std::shared_ptr<WSCallLogRecord>> calls;
    for (const WSObjectPtr& item : items) {
        if (item && &item->classInfo() == &WSCallLogRecord::staticClassInfo())
            calls.append(wsDowncast<WSCallLogRecord>(item));
    }
    WSArrayOfCallLogRecord body;
    body.setCallLogRecords(calls);
    WSPresence::flag(body, WSArrayOfCallLogRecord::kCallLogRecords);
    const auto ids = call<std::shared_ptr<WSLongArray>>(
        [&](DCDevice& d, OBLError* error) { return RUDURCalllogServiceAddAtMost300Calls(d, body, 0, error); });
    return ids ? DeviceIOResult::success(wsUpcast(ids)) : DeviceIOResult::failure();
}

DeviceIOResult CalllogIO::addRecord(const WSObjectPtr& item)
{
    return addBatch({item});
}

DeviceIOResult CalllogIO::removeRecord(qint64 itemId)
{
    auto values = std::make_shared<WSArrayOflong>();
    values->setLongs(QList<qint64>{itemId});
    WSPresence::flag(*values, WSArrayOflong::klongs);
    WSLongArray body;
    body.setValues(values);
    WSPresence::flag(body, WSLongArray::kValues);
    const auto count = call<std::shared_ptr<WSCountOfDeletedCallLogs>>(
        [&](DCDevice& d, OBLError* error) { return RUDURCalllogServiceDeleteCalls(d, body, 0, error); });
    return count ? DeviceIOResult::success(wsUpcast(count)) : DeviceIOResult::failure();
}

DeviceIOResult CalllogIO::editRecord(const WSObjectPtr&)
{
    return DeviceIOResult::failure();
}

DeviceIOResult CalllogIO::editBatch(const WSObjectList&)
{
    return DeviceIOResult::failure();
}

DeviceIOResult CalllogIO::endSyncing(const QVariant&)
{
    return DeviceIOResult::failure();
}

bool CalllogIO::updateCallLogRawContactIds()
{
    const auto phone = device();
    if (!phone || !phone->available())
        return false;
    return call<bool>(
        [](DCDevice& d, OBLError* error) { return RUDURCalllogServiceUpdateCallLogRawContactIds(d, 0, error); });
}
