#include "ContactSyncMac.h"

#include "WSCollectionOfPSEmail.h"
#include "WSCollectionOfPSPhone.h"
#include "WSPSEmail.h"
#include "WSPSPhone.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSStructuredName.h"

#include <vector>

namespace {

QString nameKey(const WSPSRawContact& contact)
{
    const auto name = contact.structuredName();
    return name ? name->sGivenName() + name->sMiddleName() + name->sFamilyName() : QString();
}

// Each value of `mine`, in order, takes the first not yet taken equal value
// of `theirs`; an empty value pairs with nothing.
bool pairwiseEqual(const QStringList& mine, const QStringList& theirs)
{
    if (mine.size() != theirs.size())
        return false;
    std::vector<bool> taken(std::size_t(theirs.size()), false);
    for (const QString& value : mine) {
        if (value.isEmpty())
            return false;
        bool paired = false;
        for (qsizetype i = 0; i < theirs.size() && !paired; ++i) {
            if (!taken[std::size_t(i)] && theirs.at(i) == value) {
                taken[std::size_t(i)] = true;
                paired = true;
            }
        }
        if (!paired)
            return false;
    }
    return true;
}

QStringList emailAddresses(const WSPSRawContact& contact)
{
    QStringList addresses;
    if (const auto emails = contact.emails()) {
        for (const auto& email : emails->PSEmails().value_or(QList<std::shared_ptr<WSPSEmail>>()))
            addresses.append(email ? email->sEmailAddr() : QString());
    }
    return addresses;
}

QStringList phoneNumbers(const WSPSRawContact& contact)
{
    QStringList numbers;
    if (const auto phones = contact.phones()) {
        for (const auto& phone : phones->PSPhones().value_or(QList<std::shared_ptr<WSPSPhone>>()))
            numbers.append(phone ? phone->sNumber() : QString());
    }
    return numbers;
}

} // namespace

ContactSyncMac::ContactSyncMac(std::shared_ptr<DeviceIO> io) : BaseSyncMac(std::move(io)) {}

ContactSyncMac::~ContactSyncMac() = default;

void ContactSyncMac::resetDevice()
{
    BaseSyncMac::resetDevice();
    clearCache();
}

const WSClassInfo* ContactSyncMac::itemClass() const
{
    return &WSPSRawContact::staticClassInfo();
}

qint64 ContactSyncMac::itemID(const WSObjectPtr& item) const
{
    const auto contact = wsDowncast<WSPSRawContact>(item);
    return contact && contact->metadata() ? contact->metadata()->lID() : 0;
}

int ContactSyncMac::add(const WSObjectPtr& item, const QVariant& modify)
{
    const auto contact = wsDowncast<WSPSRawContact>(item);
    if (!contact || !contact->metadata())
        return -1;
    return BaseSyncMac::add(item, modify);
}

int ContactSyncMac::set(const WSObjectPtr& item, const QVariant& modify, qint64)
{
    return add(item, modify);
}

bool ContactSyncMac::isSameContact(const WSPSRawContact& backedUp, const WSPSRawContact& onPhone)
{
    return nameKey(backedUp) == nameKey(onPhone) && pairwiseEqual(emailAddresses(backedUp), emailAddresses(onPhone))
        && pairwiseEqual(phoneNumbers(backedUp), phoneNumbers(onPhone));
}

bool ContactSyncMac::same(const WSObjectPtr& item, const WSObjectPtr& otherItem)
{
    const auto backedUp = wsDowncast<WSPSRawContact>(item);
    const auto onPhone = wsDowncast<WSPSRawContact>(otherItem);
    return backedUp && onPhone && isSameContact(*backedUp, *onPhone);
}

bool ContactSyncMac::answers(Optional operation) const
{
    // Every contact of a backup comes through the base's add.
    return operation == Optional::NeedCompare || (operation == Optional::ExpectItems && isBackup())
           || BaseSyncMac::answers(operation);
}
