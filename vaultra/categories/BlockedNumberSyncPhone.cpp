#include "BlockedNumberSyncPhone.h"

#include "ContactIO.h"
#include "WSPresence.h"

#include "WSPSBlockedNumber.h"

namespace {

// The id of a blocked number ("%lld" of its text id).
QString blockedNumberKey(const WSPSBlockedNumber& number)
{
    return QString::number(number.lID().trimmed().toLongLong());
}

} // namespace

BlockedNumberSyncPhone::BlockedNumberSyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

BlockedNumberSyncPhone::~BlockedNumberSyncPhone() = default;

std::shared_ptr<ContactIO> BlockedNumberSyncPhone::contactIO() const
{
    return std::dynamic_pointer_cast<ContactIO>(deviceIO());
}

std::shared_ptr<WSPSBlockedNumber> BlockedNumberSyncPhone::newWSPSBlockedNumber(const WSPSBlockedNumber& source,
                                                                               qint64 nID)
{
    if (source.sNumber().isEmpty())
        return nullptr;
    auto number = std::make_shared<WSPSBlockedNumber>();
    WSPresence::copy(source, *number, WSPSBlockedNumber::ksNumber, false);
    WSPresence::copy(source, *number, WSPSBlockedNumber::kCONTENT_URI, false);
    if (nID >= 0) {
        number->setLID(QString::number(nID));
        WSPresence::flag(*number, WSPSBlockedNumber::klID);
    }
    return number;
}

std::optional<SyncList> BlockedNumberSyncPhone::getList()
{
    const auto io = contactIO();
    if (!io)
        return std::nullopt;
    m_dataDictionary.clear();
    m_list.clear();
    const auto numbers = io->getBlockedNumberList();
    if (!numbers)
        return std::nullopt;
    SyncList stamps;
    for (const auto& number : *numbers) {
        if (!number)
            continue;
        m_list.append(number);
        stamps.insert(blockedNumberKey(*number), qint64(0));
    }
    return stamps;
}

WSObjectPtr BlockedNumberSyncPhone::get(qint64 nID)
{
    const QString key = QString::number(nID);
    if (const auto cached = m_dataDictionary.value(key))
        return wsUpcast(cached);
    if (!contactIO())
        return nullptr;
    for (const auto& number : std::as_const(m_list)) {
        if (blockedNumberKey(*number) == key) {
            m_dataDictionary.insert(key, number);
            return wsUpcast(number);
        }
    }
    return nullptr;
}

int BlockedNumberSyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    const auto io = contactIO();
    const auto source = wsDowncast<WSPSBlockedNumber>(item);
    if (!io || !source)
        return -1;
    return io->addBlockedNumber(newWSPSBlockedNumber(*source, -1)) ? 0 : -1;
}

int BlockedNumberSyncPhone::set(const WSObjectPtr&, const QVariant&, qint64)
{
    return -1;
}

int BlockedNumberSyncPhone::del(qint64)
{
    return -1;
}
