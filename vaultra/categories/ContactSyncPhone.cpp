#include "ContactSyncPhone.h"

#include "ContactIO.h"
#include "NSString_longDateTime.h"
#include "WSPresence.h"

#include "DCDevice.h"
#include "OBLOperation.h"
#include "WSCollectionOfPSEmail.h"
#include "WSCollectionOfPSEvent.h"
#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfPSIm.h"
#include "WSCollectionOfPSNote.h"
#include "WSCollectionOfPSOrganization.h"
#include "WSCollectionOfPSPhone.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfPSRawContactMetaData.h"
#include "WSCollectionOfPSSipAddress.h"
#include "WSCollectionOfPSStructuredPostal.h"
#include "WSCollectionOfPSWebsite.h"
#include "WSPSContactGroup.h"
#include "WSPSEmail.h"
#include "WSPSEvent.h"
#include "WSPSGroupMembership.h"
#include "WSPSIm.h"
#include "WSPSNote.h"
#include "WSPSOrganization.h"
#include "WSPSPhone.h"
#include "WSPSPhoto.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSSipAddress.h"
#include "WSPSStructuredName.h"
#include "WSPSStructuredPostal.h"
#include "WSPSWebsite.h"

#include <initializer_list>

namespace {

// The phone-number types in the order in which one becomes primary when the
// backup marks none.
constexpr int phoneTypePreference[] = {2, 1, 3, 4, 5, 6, 9, 14, 7, 10, 19};

// One row of a list copied: the fields (flagged as WSPresence::copy does),
// included when any of them ended up flagged.
template <class Row>
std::shared_ptr<Row> copyRow(const Row& source, std::initializer_list<int> fields, bool edit)
{
    auto row = std::make_shared<Row>();
    bool flagged = false;
    for (const int field : fields)
        flagged = WSPresence::copy(source, *row, field, edit) || flagged;
    return flagged ? row : nullptr;
}

template <class Row>
QList<std::shared_ptr<Row>> sourceRows(const std::optional<QList<std::shared_ptr<Row>>>& rows)
{
    QList<std::shared_ptr<Row>> present;
    for (const auto& row : rows.value_or(QList<std::shared_ptr<Row>>())) {
        if (row)
            present.append(row);
    }
    return present;
}

// A new collection of the new rows: set (its list flagged) when there are
// rows or in edit mode, none otherwise.
template <class Collection, class Row>
std::shared_ptr<Collection> clonedCollectionOf(const QList<std::shared_ptr<Row>>& rows, bool edit,
                                         void (Collection::*setList)(const typename WSObjList<Row>::Value&),
                                         int listField)
{
    if (rows.isEmpty() && !edit)
        return nullptr;
    auto collection = std::make_shared<Collection>();
    (collection.get()->*setList)(rows);
    WSPresence::flag(*collection, listField);
    return collection;
}

std::shared_ptr<WSPSStructuredName> NewWSPSStructuredName(const std::shared_ptr<WSPSStructuredName>& source, bool edit)
{
    const WSPSStructuredName empty;
    return copyRow(source ? *source : empty,
                   {WSPSStructuredName::ksFamilyName, WSPSStructuredName::ksMiddleName, WSPSStructuredName::ksGivenName,
                    WSPSStructuredName::ksSuffix},
                   edit);
}

std::shared_ptr<WSCollectionOfPSOrganization>
NewWSCollectionOfPSOrganization(const std::shared_ptr<WSCollectionOfPSOrganization>& source, bool edit)
{
    QList<std::shared_ptr<WSPSOrganization>> rows;
    if (source) {
        for (const auto& row : sourceRows(source->PSOrganizations())) {
            if (auto copied = copyRow(*row, {WSPSOrganization::ksCompany, WSPSOrganization::ksTitle}, edit))
                rows.append(copied);
        }
    }
    return clonedCollectionOf(rows, edit, &WSCollectionOfPSOrganization::setPSOrganizations,
                        WSCollectionOfPSOrganization::kPSOrganizations);
}

std::shared_ptr<WSCollectionOfPSStructuredPostal>
NewWSCollectionOfPSStructuredPostal(const std::shared_ptr<WSCollectionOfPSStructuredPostal>& source, bool edit)
{
    QList<std::shared_ptr<WSPSStructuredPostal>> rows;
    if (source) {
        for (const auto& row : sourceRows(source->PSStructuredPostals())) {
            auto copied = copyRow(*row,
                                  {WSPSStructuredPostal::ksStreet, WSPSStructuredPostal::ksCity,
                                   WSPSStructuredPostal::ksRegion, WSPSStructuredPostal::ksCountry,
                                   WSPSStructuredPostal::ksPostCode},
                                  edit);
            if (!copied)
                continue;
            copied->setIType(row->iType());
            WSPresence::flag(*copied, WSPSStructuredPostal::kiType);
            rows.append(copied);
        }
    }
    return clonedCollectionOf(rows, edit, &WSCollectionOfPSStructuredPostal::setPSStructuredPostals,
                        WSCollectionOfPSStructuredPostal::kPSStructuredPostals);
}

std::shared_ptr<WSCollectionOfPSWebsite> NewWSCollectionOfPSWebsite(const std::shared_ptr<WSCollectionOfPSWebsite>& source,
                                                                    bool edit)
{
    QList<std::shared_ptr<WSPSWebsite>> rows;
    if (source) {
        for (const auto& row : sourceRows(source->PSWebsites())) {
            if (auto copied = copyRow(*row, {WSPSWebsite::ksUrl}, edit))
                rows.append(copied);
        }
    }
    return clonedCollectionOf(rows, edit, &WSCollectionOfPSWebsite::setPSWebsites, WSCollectionOfPSWebsite::kPSWebsites);
}

std::shared_ptr<WSCollectionOfPSNote> NewWSCollectionOfPSNote(const std::shared_ptr<WSCollectionOfPSNote>& source,
                                                              bool edit)
{
    QList<std::shared_ptr<WSPSNote>> rows;
    if (source) {
        for (const auto& row : sourceRows(source->PSNotes())) {
            if (auto copied = copyRow(*row, {WSPSNote::ksNote}, edit))
                rows.append(copied);
        }
    }
    return clonedCollectionOf(rows, edit, &WSCollectionOfPSNote::setPSNotes, WSCollectionOfPSNote::kPSNotes);
}

void setPrimary(WSPSPhone& phone, int value)
{
    phone.setIIsPrimary(value);
    phone.setIIsSuperPrimary(value);
    WSPresence::flag(phone, WSPSPhone::kiIsPrimary);
    WSPresence::flag(phone, WSPSPhone::kiIsSuperPrimary);
}

std::shared_ptr<WSCollectionOfPSPhone> NewWSCollectionOfPSPhone(const std::shared_ptr<WSCollectionOfPSPhone>& source,
                                                                bool edit)
{
    QList<std::shared_ptr<WSPSPhone>> rows;
    bool primaryGiven = false;
    if (source) {
        for (const auto& row : sourceRows(source->PSPhones())) {
            auto copied = copyRow(*row, {WSPSPhone::ksNumber}, edit);
            if (!copied)
                continue;
            copied->setIType(row->iType());
            WSPresence::flag(*copied, WSPSPhone::kiType);
            const bool markedPrimary = !primaryGiven && row->iIsSuperPrimary() == 1 && row->iIsPrimary() == 1;
            setPrimary(*copied, markedPrimary ? 1 : 0);
            primaryGiven = primaryGiven || markedPrimary;
            rows.append(copied);
        }
    }
    if (!primaryGiven && !rows.isEmpty()) {
        std::shared_ptr<WSPSPhone> chosen;
        for (const int type : phoneTypePreference) {
            for (const auto& row : rows) {
                if (row->iType() == type) {
                    chosen = row;
                    break;
                }
            }
            if (chosen)
                break;
        }
        setPrimary(chosen ? *chosen : *rows.first(), 1);
    }
    return clonedCollectionOf(rows, edit, &WSCollectionOfPSPhone::setPSPhones, WSCollectionOfPSPhone::kPSPhones);
}

std::shared_ptr<WSCollectionOfPSSipAddress>
NewWSCollectionOfPSSipAddress(const std::shared_ptr<WSCollectionOfPSSipAddress>& source, bool edit)
{
    QList<std::shared_ptr<WSPSSipAddress>> rows;
    if (source) {
        for (const auto& row : sourceRows(source->PSSipAddresss())) {
            auto copied = copyRow(*row, {WSPSSipAddress::ksIpAddress}, edit);
            if (!copied)
                continue;
            copied->setIType(row->iType());
            WSPresence::flag(*copied, WSPSSipAddress::kiType);
            rows.append(copied);
        }
    }
    return clonedCollectionOf(rows, edit, &WSCollectionOfPSSipAddress::setPSSipAddresss,
                        WSCollectionOfPSSipAddress::kPSSipAddresss);
}

std::shared_ptr<WSCollectionOfPSEvent> NewWSCollectionOfPSEvent(const std::shared_ptr<WSCollectionOfPSEvent>& source,
                                                                bool edit)
{
    QList<std::shared_ptr<WSPSEvent>> rows;
    if (source) {
        for (const auto& row : sourceRows(source->PSEvents())) {
            auto copied = copyRow(*row, {WSPSEvent::ksStartDate}, edit);
            if (!copied)
                continue;
            copied->setIType(row->iType());
            WSPresence::flag(*copied, WSPSEvent::kiType);
            rows.append(copied);
        }
    }
    return clonedCollectionOf(rows, edit, &WSCollectionOfPSEvent::setPSEvents, WSCollectionOfPSEvent::kPSEvents);
}

std::shared_ptr<WSCollectionOfPSIm> NewWSCollectionOfPSIm(const std::shared_ptr<WSCollectionOfPSIm>& source, bool edit)
{
    QList<std::shared_ptr<WSPSIm>> rows;
    if (source) {
        for (const auto& row : sourceRows(source->PSIms())) {
            auto copied = copyRow(*row, {WSPSIm::ksData}, edit);
            if (!copied)
                continue;
            copied->setIProtocol(row->iProtocol());
            WSPresence::flag(*copied, WSPSIm::kiProtocol);
            WSPresence::copy(*row, *copied, WSPSIm::ksCustomProtocol, false);
            rows.append(copied);
        }
    }
    return clonedCollectionOf(rows, edit, &WSCollectionOfPSIm::setPSIms, WSCollectionOfPSIm::kPSIms);
}

// Every source row is sent, with or without its address; the first row the
// backup marks primary stays so, else the first row becomes primary.
std::shared_ptr<WSCollectionOfPSEmail> NewWSCollectionOfPSEmail(const std::shared_ptr<WSCollectionOfPSEmail>& source,
                                                                bool edit)
{
    QList<std::shared_ptr<WSPSEmail>> rows;
    bool primaryGiven = false;
    if (source) {
        for (const auto& row : sourceRows(source->PSEmails())) {
            auto copied = std::make_shared<WSPSEmail>();
            const bool markedPrimary = !primaryGiven && row->iIsPrimary() == 1 && row->iIsSuperPrimary() == 1;
            copied->setIIsPrimary(markedPrimary ? 1 : 0);
            copied->setIIsSuperPrimary(markedPrimary ? 1 : 0);
            WSPresence::flag(*copied, WSPSEmail::kiIsPrimary);
            WSPresence::flag(*copied, WSPSEmail::kiIsSuperPrimary);
            primaryGiven = primaryGiven || markedPrimary;
            WSPresence::copy(*row, *copied, WSPSEmail::ksEmailAddr, edit);
            copied->setIEmailType(row->iEmailType());
            WSPresence::flag(*copied, WSPSEmail::kiEmailType);
            rows.append(copied);
        }
    }
    if (!primaryGiven && !rows.isEmpty()) {
        rows.first()->setIIsPrimary(1);
        rows.first()->setIIsSuperPrimary(1);
    }
    if (rows.isEmpty())
        return nullptr;
    return clonedCollectionOf(rows, edit, &WSCollectionOfPSEmail::setPSEmails, WSCollectionOfPSEmail::kPSEmails);
}

std::shared_ptr<WSPSPhoto> NewWSPSPhoto(const std::shared_ptr<WSPSPhoto>& source, bool edit, qint64 nID)
{
    const WSPSPhoto empty;
    auto photo = copyRow(source ? *source : empty, {WSPSPhoto::kbytePhoto}, edit);
    if (photo && edit) {
        photo->setLRawContactId(nID);
        WSPresence::flag(*photo, WSPSPhoto::klRawContactId);
    }
    return photo;
}

template <class Part>
void setPart(WSPSRawContact& contact, void (WSPSRawContact::*setter)(const std::shared_ptr<Part>&),
             const std::shared_ptr<Part>& part, int field, bool edit)
{
    if (part)
        (contact.*setter)(part);
    if (part || edit)
        WSPresence::flag(contact, field);
}

} // namespace

ContactSyncPhone::ContactSyncPhone(std::shared_ptr<DeviceIO> io) : BaseSyncPhone(std::move(io)) {}

ContactSyncPhone::~ContactSyncPhone() = default;

std::shared_ptr<ContactIO> ContactSyncPhone::contactIO() const
{
    return std::dynamic_pointer_cast<ContactIO>(deviceIO());
}

std::shared_ptr<WSPSRawContact> ContactSyncPhone::newRawContact(const WSPSRawContact& source, qint64 nID) const
{
    const bool edit = nID >= 0;
    auto contact = std::make_shared<WSPSRawContact>();

    setPart(*contact, &WSPSRawContact::setStructuredName, NewWSPSStructuredName(source.structuredName(), edit),
            WSPSRawContact::kstructuredName, edit);
    setPart(*contact, &WSPSRawContact::setOrganizations, NewWSCollectionOfPSOrganization(source.organizations(), edit),
            WSPSRawContact::korganizations, edit);
    setPart(*contact, &WSPSRawContact::setStructuredPostals,
            NewWSCollectionOfPSStructuredPostal(source.structuredPostals(), edit), WSPSRawContact::kstructuredPostals, edit);
    setPart(*contact, &WSPSRawContact::setWebsites, NewWSCollectionOfPSWebsite(source.websites(), edit),
            WSPSRawContact::kwebsites, edit);
    setPart(*contact, &WSPSRawContact::setNotes, NewWSCollectionOfPSNote(source.notes(), edit), WSPSRawContact::knotes,
            edit);
    setPart(*contact, &WSPSRawContact::setPhones, NewWSCollectionOfPSPhone(source.phones(), edit),
            WSPSRawContact::kphones, edit);
    setPart(*contact, &WSPSRawContact::setSipAddresses, NewWSCollectionOfPSSipAddress(source.sipAddresses(), edit),
            WSPSRawContact::ksipAddresses, edit);
    setPart(*contact, &WSPSRawContact::setEvents, NewWSCollectionOfPSEvent(source.events(), edit),
            WSPSRawContact::kevents, edit);
    setPart(*contact, &WSPSRawContact::setIms, NewWSCollectionOfPSIm(source.ims(), edit), WSPSRawContact::kims, edit);
    // In edit mode the flag stays set without a list when the backup holds
    // no e-mail: the serialiser then writes no element.
    setPart(*contact, &WSPSRawContact::setEmails, NewWSCollectionOfPSEmail(source.emails(), edit),
            WSPSRawContact::kemails, edit);
    setPart(*contact, &WSPSRawContact::setPhoto, NewWSPSPhoto(source.photo(), edit, nID), WSPSRawContact::kphoto, edit);

    // Memberships: backed-up group id -> its title -> this phone's group of that title.
    // A membership migrated from an iPhone has no group id but carries the
    // title itself (its id 0 would name the first backed-up group).
    QList<std::shared_ptr<WSPSGroupMembership>> memberships;
    if (const auto sourceMemberships = source.groupMemberships()) {
        for (const auto& membership : sourceRows(sourceMemberships->PSGroupMemberships())) {
            QString title = membership->sGroupSourceID();
            if (WSPresence::has(*membership, WSPSGroupMembership::klGroupRowID) || title.isEmpty()) {
                const auto backedUp = m_macContactGroupDictionary.constFind(QString::number(membership->lGroupRowID()));
                if (backedUp == m_macContactGroupDictionary.constEnd())
                    continue;
                title = *backedUp;
            }
            const auto phoneGroup = m_phoneContactGroupDictionary.constFind(title);
            if (phoneGroup == m_phoneContactGroupDictionary.constEnd())
                continue;
            auto copied = std::make_shared<WSPSGroupMembership>();
            copied->setLGroupRowID(phoneGroup->toLongLong());
            WSPresence::flag(*copied, WSPSGroupMembership::klGroupRowID);
            memberships.append(copied);
        }
    }
    setPart(*contact, &WSPSRawContact::setGroupMemberships,
            clonedCollectionOf(memberships, edit, &WSCollectionOfPSGroupMembership::setPSGroupMemberships,
                         WSCollectionOfPSGroupMembership::kPSGroupMemberships),
            WSPSRawContact::kgroupMemberships, edit);

    auto metadata = std::make_shared<WSPSRawContactMetaData>();
    if (edit) {
        metadata->setLID(nID);
        WSPresence::flag(*metadata, WSPSRawContactMetaData::klID);
    }
    metadata->setIDeleted(0);
    WSPresence::flag(*metadata, WSPSRawContactMetaData::kiDeleted);
    const auto io = contactIO();
    metadata->setSAccountName(io ? io->accountName() : ContactIO::accountNameOfSync);
    WSPresence::flag(*metadata, WSPSRawContactMetaData::ksAccountName);
    metadata->setSAccountType(io ? io->accountType() : ContactIO::accountTypeOfSync);
    WSPresence::flag(*metadata, WSPSRawContactMetaData::ksAccountType);
    const WSPSRawContactMetaData noMetadata;
    const WSPSRawContactMetaData& sourceMetadata = source.metadata() ? *source.metadata() : noMetadata;
    WSPresence::copy(sourceMetadata, *metadata, WSPSRawContactMetaData::ksCustomRingtone, edit);
    metadata->setIStarred(sourceMetadata.iStarred());
    if (sourceMetadata.iStarred() > 0 || edit)
        WSPresence::flag(*metadata, WSPSRawContactMetaData::kiStarred);
    contact->setMetadata(metadata);
    WSPresence::flag(*contact, WSPSRawContact::kmetadata);
    return contact;
}

void ContactSyncPhone::rebuildGroupDictionaries(ContactIO& io)
{
    m_macContactGroupDictionary.clear();
    m_phoneContactGroupDictionary.clear();
    if (const std::optional<SyncList> backedUp = m_contactGroupSyncMac->getList()) {
        for (auto entry = backedUp->cbegin(); entry != backedUp->cend(); ++entry) {
            const auto group = wsDowncast<WSPSContactGroup>(m_contactGroupSyncMac->get(entry.key().toLongLong()));
            if (group && !group->sTitle().isEmpty())
                m_macContactGroupDictionary.insert(entry.key(), group->sTitle());
        }
    }
    if (const auto groups = io.getGroupList()) {
        for (const auto& group : *groups) {
            if (!group->sTitle().isEmpty())
                m_phoneContactGroupDictionary.insert(group->sTitle(), QString::number(group->lID()));
        }
    }
}

std::optional<SyncList> ContactSyncPhone::getList()
{
    m_dataDictionary.clear();
    const auto io = contactIO();
    if (!io)
        return std::nullopt;
    const auto list = io->getMetaDataList();
    if (!list)
        return std::nullopt;
    SyncList stamps;
    for (const auto& metadata : *list) {
        if (metadata->iDeleted() == 0)
            stamps.insert(QString::number(metadata->lID()), longDateTime(metadata->sSync4()));
    }
    if (m_contactGroupSyncMac)
        rebuildGroupDictionaries(*io);
    return stamps;
}

WSObjectPtr ContactSyncPhone::get(qint64 nID)
{
    const QString key = QString::number(nID);
    if (const auto cached = m_dataDictionary.value(key))
        return wsUpcast(cached);
    const auto io = contactIO();
    if (!io)
        return nullptr;
    const auto contact = io->getRawContact(nID);
    if (!contact || !contact->metadata() || contact->metadata()->iDeleted() != 0)
        return nullptr;
    m_dataDictionary.insert(key, contact);
    return wsUpcast(contact);
}

int ContactSyncPhone::add(const WSObjectPtr& item, const QVariant&)
{
    const auto io = contactIO();
    const auto source = wsDowncast<WSPSRawContact>(item);
    if (!io || !source)
        return -1;
    const auto stored = io->addRawContact(*newRawContact(*source, -1));
    return stored && stored->metadata() ? 0 : -1;
}

int ContactSyncPhone::set(const WSObjectPtr& item, const QVariant&, qint64 nID)
{
    const auto io = contactIO();
    const auto source = wsDowncast<WSPSRawContact>(item);
    if (!io || !source)
        return -1;
    const auto reply = io->editRawContact(newRawContact(*source, nID));
    return reply && !reply->contactsMetaDatas().value_or(QList<std::shared_ptr<WSPSRawContactMetaData>>()).isEmpty()
               ? 0
               : -1;
}

int ContactSyncPhone::del(qint64 nID)
{
    const auto io = contactIO();
    if (!io)
        return -1;
    io->removeRawContact(nID);
    return 0;
}

WSObjectList ContactSyncPhone::newRawContacts(const WSObjectList& items, qint64 nID) const
{
    WSObjectList contacts;
    for (const WSObjectPtr& item : items) {
        if (const auto source = wsDowncast<WSPSRawContact>(item))
            contacts.append(wsUpcast(newRawContact(*source, nID)));
    }
    return contacts;
}

qint64 ContactSyncPhone::addBatch(const WSObjectList& items)
{
    const auto io = contactIO();
    if (!io)
        return -1;
    return io->addBatch(newRawContacts(items, -1)) ? 0 : -1;
}

WSObjectPtr ContactSyncPhone::newEditItem(const WSObjectPtr& item, qint64 nID)
{
    const auto source = wsDowncast<WSPSRawContact>(item);
    return source ? wsUpcast(newRawContact(*source, nID)) : nullptr;
}

qint64 ContactSyncPhone::editBatch(const WSObjectList& items)
{
    const auto io = contactIO();
    if (!io)
        return -1;
    return io->editBatch(items) ? 0 : -1;
}

bool ContactSyncPhone::answers(Optional operation) const
{
    switch (operation) {
    case Optional::GetBatchData:
    case Optional::StartSync:
    case Optional::EndSync:
    case Optional::SupportASync:
    case Optional::AddASyncBatch:
    case Optional::EditASyncBatch:
    case Optional::SetOperationSizeOfAsync:
        return true;
    case Optional::NeedCompare:
    case Optional::GetListInParts:
    case Optional::ItemIDs:
    case Optional::ExpectItems:
        return false;
    }
    return false;
}

void ContactSyncPhone::getBatchData(const SyncList& list, const OBLOperation& operation, const DCDevice* device)
{
    const auto io = contactIO();
    if (!io)
        return;
    QVariantList pending;
    // False once the operation is cancelled or the phone is gone: no further request.
    const auto fetch = [&] {
        if (operation.isCancelled() || !device || !device->available())
            return false;
        if (const std::optional<WSObjectList> contacts = io->getBatch(pending)) {
            for (const WSObjectPtr& item : *contacts) {
                const auto contact = wsDowncast<WSPSRawContact>(item);
                if (contact && contact->metadata())
                    m_dataDictionary.insert(QString::number(contact->metadata()->lID()), contact);
            }
        }
        pending.clear();
        return true;
    };
    for (auto entry = list.cbegin(); entry != list.cend(); ++entry) {
        pending.append(entry.key().toLongLong());
        if (pending.size() == prefetchBatch && !fetch())
            return;
    }
    if (!pending.isEmpty())
        fetch();
}

void ContactSyncPhone::startSync(bool)
{
    if (const auto io = contactIO())
        io->prepareForSyncing();
}

void ContactSyncPhone::endSync(bool)
{
    if (const auto io = contactIO())
        io->endSyncing();
}

bool ContactSyncPhone::addASyncBatch(const WSObjectList& items, const QString& uuid, bool lastBatch)
{
    const auto io = contactIO();
    if (!io)
        return false;
    QList<std::shared_ptr<WSPSRawContact>> contacts;
    for (const WSObjectPtr& item : newRawContacts(items, -1))
        contacts.append(wsDowncast<WSPSRawContact>(item));
    return io->addASyncBatch(contacts, uuid, lastBatch);
}

bool ContactSyncPhone::editASyncBatch(const WSObjectList& items, const QString& uuid, bool lastBatch)
{
    const auto io = contactIO();
    if (!io)
        return false;
    QList<std::shared_ptr<WSPSRawContact>> contacts;
    for (const WSObjectPtr& item : items) {
        if (auto contact = wsDowncast<WSPSRawContact>(item))
            contacts.append(contact);
    }
    return io->editASynBatch(contacts, uuid, lastBatch);
}

bool ContactSyncPhone::setOperationSizeOfAsync(qint32 size)
{
    const auto io = contactIO();
    return io && io->setOperationSizeOfAsync(size);
}
