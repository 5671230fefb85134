#include "ContactGroupSyncPhone.h"

#include "ContactIO.h"
#include "NSString_longDateTime.h"
#include "WSPresence.h"

#include "WSPSContactGroup.h"

ContactGroupSyncPhone::ContactGroupSyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

ContactGroupSyncPhone::~ContactGroupSyncPhone() = default;

std::shared_ptr<ContactIO> ContactGroupSyncPhone::contactIO() const
{
    return std::dynamic_pointer_cast<ContactIO>(deviceIO());
}

std::shared_ptr<WSPSContactGroup> ContactGroupSyncPhone::newWSPSContactGroup(const WSPSContactGroup& source,
                                                                             qint64 nID) const
{
    if (source.sTitle().isEmpty())
        return nullptr;
    auto group = std::make_shared<WSPSContactGroup>();
    WSPresence::copy(source, *group, WSPSContactGroup::ksTitle, false);
    const auto io = contactIO();
    group->setCGAccountName(io ? io->accountName() : ContactIO::accountNameOfSync);
    WSPresence::flag(*group, WSPSContactGroup::kCGAccountName);
    group->setCGAccountType(io ? io->accountType() : ContactIO::accountTypeOfSync);
    WSPresence::flag(*group, WSPSContactGroup::kCGAccountType);
    if (nID >= 0) {
        group->setLID(nID);
        WSPresence::flag(*group, WSPSContactGroup::klID);
    }
    return group;
}

std::optional<SyncList> ContactGroupSyncPhone::getList()
{
    const auto io = contactIO();
    if (!io)
        return std::nullopt;
    m_dataDictionary.clear();
    const auto groups = io->getGroupList();
    if (!groups)
        return std::nullopt;
    SyncList stamps;
    for (const auto& group : *groups) {
        if (group->iDeleted() == 0)
            stamps.insert(QString::number(group->lID()), longDateTime(group->sSync4()));
    }
    return stamps;
}

WSObjectPtr ContactGroupSyncPhone::get(qint64 nID)
{
    const QString key = QString::number(nID);
    if (const auto cached = m_dataDictionary.value(key))
        return wsUpcast(cached);
    const auto io = contactIO();
    if (!io)
        return nullptr;
    const auto group = io->getGroup(nID);
    if (!group || group->iDeleted() != 0)
        return nullptr;
    m_dataDictionary.insert(key, group);
    return wsUpcast(group);
}

int ContactGroupSyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    const auto io = contactIO();
    const auto source = wsDowncast<WSPSContactGroup>(item);
    if (!io || !source)
        return -1;
    const auto group = newWSPSContactGroup(*source, -1);
    if (!group)
        return -1;
    return io->addGroup(*group) ? 0 : -1;
}

int ContactGroupSyncPhone::set(const WSObjectPtr& item, const QVariant&, qint64 nID)
{
    const auto io = contactIO();
    const auto source = wsDowncast<WSPSContactGroup>(item);
    if (!io || !source)
        return -1;
    const auto group = newWSPSContactGroup(*source, nID);
    if (!group)
        return -1;
    return io->updateGroup(*group).isNull() ? -1 : 0;
}

int ContactGroupSyncPhone::del(qint64 nID)
{
    const auto io = contactIO();
    if (!io)
        return -1;
    io->removeGroup(nID);
    return 0;
}
