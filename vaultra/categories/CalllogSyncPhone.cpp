#include "CalllogSyncPhone.h"

#include "CalllogIO.h"
#include "MessageSyncPhone.h"
#include "WSPresence.h"
#include "WSListItems.h"

#include "WSArrayOfCallLogRecord.h"
#include "WSCallLogRecord.h"

CalllogSyncPhone::CalllogSyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

CalllogSyncPhone::~CalllogSyncPhone() = default;

std::shared_ptr<CalllogIO> CalllogSyncPhone::calllogIO() const
{
    return std::dynamic_pointer_cast<CalllogIO>(deviceIO());
}

std::shared_ptr<WSCallLogRecord> CalllogSyncPhone::newWSCallLogRecord(const WSCallLogRecord& source, qint64 nID) const
{
    auto record = std::make_shared<WSCallLogRecord>();
    WSPresence::copy(source, *record, WSCallLogRecord::kNumber, false);
    for (const int field : {WSCallLogRecord::kType, WSCallLogRecord::kCachedNumberType, WSCallLogRecord::kDate,
                            WSCallLogRecord::kDurationInSec, WSCallLogRecord::kIsNew, WSCallLogRecord::kIsRead,
                            WSCallLogRecord::kName, WSCallLogRecord::kCityID}) {
        record->setValueAt(field, source.valueAt(field));
        WSPresence::flag(*record, field);
    }
    int phoneType = 0;
    if (isDualSIMPhone()) {
        const int backedUp = source.PhoneType().trimmed().toInt();
        phoneType = isDualSIMBackup() && (backedUp == 5 || backedUp == 11) ? 11 : 10;
    }
    record->setPhoneType(QString::number(phoneType));
    WSPresence::flag(*record, WSCallLogRecord::kPhoneType);
    WSPresence::copy(source, *record, WSCallLogRecord::kCachedName, false);
    WSPresence::copy(source, *record, WSCallLogRecord::kCachedNumberLabel, false);
    if (nID >= 0) {
        record->set_ID(nID);
        WSPresence::flag(*record, WSCallLogRecord::k_ID);
    }
    return record;
}

std::optional<SyncList> CalllogSyncPhone::getList()
{
    const auto io = calllogIO();
    if (!io)
        return std::nullopt;
    MessageSyncPhone::setDualSIMFlags(*this);
    m_dataDictionary.clear();
    const auto calls = wsDowncast<WSArrayOfCallLogRecord>(io->getList());
    if (!calls)
        return std::nullopt;
    SyncList stamps;
    for (const auto& record : wsListItems(calls->CallLogRecords())) {
        if (!record)
            continue;
        const QString key = QString::number(record->_ID());
        stamps.insert(key, record->Date());
        m_dataDictionary.insert(key, record);
    }
    return stamps;
}

WSObjectPtr CalllogSyncPhone::get(qint64 nID)
{
    const QString key = QString::number(nID);
    if (const auto cached = m_dataDictionary.value(key))
        return wsUpcast(cached);
    const auto io = calllogIO();
    if (!io)
        return nullptr;
    const WSObjectPtr found = io->getRecord(nID);
    if (found && &found->classInfo() == &WSCallLogRecord::staticClassInfo())
        m_dataDictionary.insert(key, wsDowncast<WSCallLogRecord>(found));
    return found;
}

int CalllogSyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    return addBatch({item}) < 0 ? -1 : 0;
}

qint64 CalllogSyncPhone::addBatch(const WSObjectList& items)
{
    const auto io = calllogIO();
    if (!io)
        return -1;
    WSObjectList calls;
    for (const WSObjectPtr& item : items) {
        if (item && &item->classInfo() == &WSCallLogRecord::staticClassInfo())
            calls.append(wsUpcast(newWSCallLogRecord(*wsDowncast<WSCallLogRecord>(item), -1)));
    }
    if (calls.isEmpty())
        return -1;
    return io->addBatch(calls) ? 0 : -1;
}

int CalllogSyncPhone::set(const WSObjectPtr&, const QVariant&, qint64)
{
    return -1;
}

int CalllogSyncPhone::del(qint64 nID)
{
    const auto io = calllogIO();
    return io && io->removeRecord(nID) ? 0 : -1;
}

bool CalllogSyncPhone::answers(Optional operation) const
{
    return operation == Optional::EndSync || BaseSyncPhone::answers(operation);
}

void CalllogSyncPhone::endSync(bool backup)
{
    const auto io = calllogIO();
    // A failed link request is not reported: the restored calls stay.
    if (!backup && io)
        io->updateCallLogRawContactIds();
}
