#include "ContactGroupSyncApple.h"

#include "AppleRecords.h"
#include "WSPresence.h"
#include "iTunesDataReader.h"

#include "WSPSContactGroup.h"

ContactGroupSyncApple::ContactGroupSyncApple(std::shared_ptr<DeviceIO> io) : ContactGroupSyncMac(std::move(io)) {}

ContactGroupSyncApple::~ContactGroupSyncApple() = default;

void ContactGroupSyncApple::resetDevice()
{
    m_infoArray.reset();
    m_dataDictionary.clear();
}

std::optional<SyncList> ContactGroupSyncApple::getList()
{
    m_infoArray.reset();
    m_dataDictionary.clear();
    if (m_iTunesDataReader)
        m_infoArray = m_iTunesDataReader->getContactGroups();
    return AppleRecords::positions(m_infoArray ? m_infoArray->size() : 0);
}

WSObjectPtr ContactGroupSyncApple::get(qint64 nID)
{
    const QString key = QString::asprintf("%lld", qlonglong(nID));
    if (const WSObjectPtr cached = m_dataDictionary.value(key))
        return cached;
    if (!m_infoArray || nID < 0 || nID >= m_infoArray->size())
        return nullptr;
    // Only the title: the phone-side group store builds its own group from
    // it, and copies it only when it is flagged.
    auto group = std::make_shared<WSPSContactGroup>();
    group->setSTitle(m_infoArray->at(nID));
    WSPresence::flag(*group, WSPSContactGroup::ksTitle);
    const WSObjectPtr item = wsUpcast(group);
    m_dataDictionary.insert(key, item);
    return item;
}

int ContactGroupSyncApple::add(const WSObjectPtr&, const QVariant&)
{
    return 0;
}

int ContactGroupSyncApple::set(const WSObjectPtr&, const QVariant&, qint64)
{
    return 0;
}

int ContactGroupSyncApple::del(qint64)
{
    return 0;
}
