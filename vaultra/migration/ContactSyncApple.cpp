#include "ContactSyncApple.h"

#include "AppleRecords.h"
#include "ToWSPSRawContact.h"
#include "iTunesDataReader.h"

#include "WSPSRawContact.h"

ContactSyncApple::ContactSyncApple(std::shared_ptr<DeviceIO> io) : ContactSyncMac(std::move(io)) {}

ContactSyncApple::~ContactSyncApple() = default;

void ContactSyncApple::resetDevice()
{
    m_infoArray.reset();
    m_dataDictionary.clear();
}

std::optional<SyncList> ContactSyncApple::getList()
{
    m_infoArray.reset();
    m_dataDictionary.clear();
    if (m_iTunesDataReader)
        m_infoArray = m_iTunesDataReader->getContacts();
    return AppleRecords::positions(m_infoArray);
}

WSObjectPtr ContactSyncApple::get(qint64 nID)
{
    const QString key = QString::asprintf("%lld", qlonglong(nID));
    if (const WSObjectPtr cached = m_dataDictionary.value(key))
        return cached;
    const auto record = AppleRecords::at(m_infoArray, nID);
    if (!record)
        return nullptr;
    const WSObjectPtr contact = wsUpcast(ToWSPSRawContact(*record, -1));
    m_dataDictionary.insert(key, contact);
    return contact;
}

int ContactSyncApple::add(const WSObjectPtr&, const QVariant&)
{
    return 0;
}

int ContactSyncApple::set(const WSObjectPtr&, const QVariant&, qint64)
{
    return 0;
}

int ContactSyncApple::del(qint64)
{
    return 0;
}
