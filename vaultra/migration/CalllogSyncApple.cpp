#include "CalllogSyncApple.h"

#include "AppleRecords.h"
#include "ToWSPSRawContact.h"
#include "WSListItems.h"
#include "WSPresence.h"
#include "iTunesDataReader.h"

#include "WSCallLogRecord.h"
#include "WSCollectionOfPSPhone.h"
#include "WSPSPhone.h"

#include <cmath>

namespace {

// The phone's call types, and the number type of a caller not found.
constexpr int incomingCallType = 1;
constexpr int outgoingCallType = 2;
constexpr int mobileCallNumberType = 2;

// Seconds from 1970 to 2001, where the newer call history counts from.
constexpr qint64 callHistoryEpochOffset = 978307200;

const QString newerCallHistoryKey = QStringLiteral("HomeDomain-Library/CallHistoryDB/CallHistory.storedata");

qint64 callWholeNumber(const QVariant& text)
{
    return qint64(std::trunc(text.toString().toDouble()));
}

} // namespace

CalllogSyncApple::CalllogSyncApple(std::shared_ptr<DeviceIO> io) : CalllogSyncMac(std::move(io)) {}

CalllogSyncApple::~CalllogSyncApple() = default;

void CalllogSyncApple::resetDevice()
{
    m_infoArray.reset();
    m_contactArray.reset();
    m_dataDictionary.clear();
    m_newerCallHistory = false;
}

std::optional<SyncList> CalllogSyncApple::getList()
{
    m_infoArray.reset();
    m_contactArray.reset();
    m_dataDictionary.clear();
    m_newerCallHistory = false;
    if (m_iTunesDataReader) {
        m_infoArray = m_iTunesDataReader->getCalllogs();
        m_contactArray = m_iTunesDataReader->getContacts();
        // The reader takes the newer call history whenever it opens; its
        // calls carry no mark of it (the older one also names no contact as
        // "-1"), so the store asks whether that database has calls.
        m_newerCallHistory = m_iTunesDataReader->getCountFromDB(newerCallHistoryKey, QStringLiteral("ZCALLRECORD")) > 0;
    }
    return AppleRecords::positions(m_infoArray);
}

WSObjectPtr CalllogSyncApple::get(qint64 nID)
{
    const QString key = QString::asprintf("%lld", qlonglong(nID));
    if (const WSObjectPtr cached = m_dataDictionary.value(key))
        return cached;
    const auto record = AppleRecords::at(m_infoArray, nID);
    if (!record)
        return nullptr;
    const WSObjectPtr call = wsUpcast(toWSCallLogRecord(*record, -1));
    m_dataDictionary.insert(key, call);
    return call;
}

std::shared_ptr<WSCallLogRecord> CalllogSyncApple::toWSCallLogRecord(const QVariantMap& record, qint64 nID) const
{
    auto call = std::make_shared<WSCallLogRecord>();
    if (record.contains(QStringLiteral("address"))) {
        call->setNumber(record.value(QStringLiteral("address")).toString());
        WSPresence::flag(*call, WSCallLogRecord::kNumber);
    }
    call->setIsRead(record.value(QStringLiteral("read")).toBool());
    WSPresence::flag(*call, WSCallLogRecord::kIsRead);
    call->setType((record.value(QStringLiteral("flags")).toLongLong() & 1) ? outgoingCallType : incomingCallType);
    WSPresence::flag(*call, WSCallLogRecord::kType);
    qint64 seconds = callWholeNumber(record.value(QStringLiteral("date")));
    if (m_newerCallHistory && record.contains(QStringLiteral("date")))
        seconds += callHistoryEpochOffset;
    call->setDate(seconds * 1000);
    WSPresence::flag(*call, WSCallLogRecord::kDate);
    call->setDurationInSec(callWholeNumber(record.value(QStringLiteral("duration"))));
    WSPresence::flag(*call, WSCallLogRecord::kDurationInSec);
    const int numberType = findAPossiblePhoneType(record);
    call->setCachedNumberType(numberType == -1 ? mobileCallNumberType : numberType);
    WSPresence::flag(*call, WSCallLogRecord::kCachedNumberType);
    if (nID >= 0) {
        call->set_ID(nID);
        WSPresence::flag(*call, WSCallLogRecord::k_ID);
    }
    return call;
}

int CalllogSyncApple::findAPossiblePhoneType(const QVariantMap& record) const
{
    const QString contactID = record.value(QStringLiteral("id")).toString();
    if (contactID == QStringLiteral("-1") || !m_contactArray)
        return -1;
    const QString number = record.value(QStringLiteral("address")).toString();
    for (const QVariant& entry : *m_contactArray) {
        const QVariantMap contact = entry.toMap();
        if (contact.value(QStringLiteral("ROWID")).toString() != contactID)
            continue;
        const auto phones = ToWSCollectionOfPSPhone(contact);
        if (!phones)
            return -1;
        for (const auto& phone : wsListItems(phones->PSPhones())) {
            if (phone && phone->sNumber() == number)
                return phone->iType();
        }
        return -1;
    }
    return -1;
}

int CalllogSyncApple::add(const WSObjectPtr&, const QVariant&)
{
    return 0;
}

int CalllogSyncApple::set(const WSObjectPtr&, const QVariant&, qint64)
{
    return 0;
}

int CalllogSyncApple::del(qint64)
{
    return 0;
}
