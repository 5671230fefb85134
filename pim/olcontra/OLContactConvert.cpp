#include "OLContactConvert.h"

#include "NSString_HTMLPlainTextCovert.h"
#include "QXUtility.h"

#include "WSCollectionOfPSEmail.h"
#include "WSCollectionOfPSEvent.h"
#include "WSCollectionOfPSGroupMembership.h"
#include "WSCollectionOfPSIm.h"
#include "WSCollectionOfPSNote.h"
#include "WSCollectionOfPSOrganization.h"
#include "WSCollectionOfPSPhone.h"
#include "WSCollectionOfPSStructuredPostal.h"
#include "WSCollectionOfPSWebsite.h"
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
#include "WSPSStructuredName.h"
#include "WSPSStructuredPostal.h"
#include "WSPSWebsite.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>

const int g_nPHTYPE[13] = {10, 1, 1, 5, 3, 3, 4, 6, 2, 19, 13, 13, 13};

namespace {

// The phone types in the order they are preferred as the primary phone.
constexpr int primaryPriority[] = {2, 1, 3, 4, 5, 6, 9, 14, 7, 10, 19, 7};

bool hasBits(const WSObject& object)
{
    return object.bitmap(1) != 0 || object.bitmap(2) != 0;
}

// Sets a text field and marks it when it has a value or must be cleared.
template <class T, class Setter>
void setText(T& object, Setter setter, int field, const QString& value, bool markEmpty)
{
    if (!value.isEmpty()) {
        (object.*setter)(value);
        OLMark(object, field);
    } else if (markEmpty) {
        (object.*setter)(QStringLiteral(""));
        OLMark(object, field);
    }
}

QString itemText(const ScriptDescriptorPtr& list, int index)
{
    return f_GetEDStr(list, index);
}

template <class Collection, class Item, class Setter>
std::shared_ptr<Collection> collectionOf(const QList<std::shared_ptr<Item>>& items, bool existing, Setter setter, int field)
{
    if (items.isEmpty() && !existing)
        return nullptr;
    auto collection = std::make_shared<Collection>();
    ((*collection).*setter)(items);
    OLMark(*collection, field);
    return collection;
}

std::shared_ptr<WSPSStructuredPostal> postalOf(const std::array<QString, 5>& fields, int type)
{
    auto postal = std::make_shared<WSPSStructuredPostal>();
    setText(*postal, &WSPSStructuredPostal::setSStreet, WSPSStructuredPostal::ksStreet, fields[0], false);
    setText(*postal, &WSPSStructuredPostal::setSCity, WSPSStructuredPostal::ksCity, fields[1], false);
    setText(*postal, &WSPSStructuredPostal::setSRegion, WSPSStructuredPostal::ksRegion, fields[2], false);
    setText(*postal, &WSPSStructuredPostal::setSCountry, WSPSStructuredPostal::ksCountry, fields[3], false);
    setText(*postal, &WSPSStructuredPostal::setSPostCode, WSPSStructuredPostal::ksPostCode, fields[4], false);
    if (!hasBits(*postal))
        return nullptr;
    postal->setIType(type);
    OLMark(*postal, WSPSStructuredPostal::kiType);
    return postal;
}

template <class Text>
QList<std::shared_ptr<WSPSStructuredPostal>> postalsOf(Text text)
{
    QList<std::shared_ptr<WSPSStructuredPostal>> postals;
    for (const auto& [first, type] : {std::pair{7, 1}, std::pair{12, 2}}) {
        const std::array<QString, 5> fields{text(first), text(first + 1), text(first + 2), text(first + 3), text(first + 4)};
        if (auto postal = postalOf(fields, type))
            postals.append(postal);
    }
    return postals;
}

template <class Text>
QList<std::shared_ptr<WSPSWebsite>> websitesOf(Text text)
{
    QList<std::shared_ptr<WSPSWebsite>> sites;
    for (const auto& [slot, type] : {std::pair{17, 1}, std::pair{18, 5}}) {
        const QString url = text(slot);
        if (url.isEmpty())
            continue;
        auto site = std::make_shared<WSPSWebsite>();
        site->setSUrl(url);
        OLMark(*site, WSPSWebsite::ksUrl);
        site->setIType(type);
        OLMark(*site, WSPSWebsite::kiType);
        sites.append(site);
    }
    return sites;
}

template <class Text>
QList<std::shared_ptr<WSPSPhone>> phonesOf(Text text, bool withPrimaryFlags)
{
    QList<std::shared_ptr<WSPSPhone>> phones;
    for (int property = 20; property <= 29; ++property) {
        const QString number = text(property);
        if (number.isEmpty())
            continue;
        auto phone = std::make_shared<WSPSPhone>();
        phone->setSNumber(number);
        OLMark(*phone, WSPSPhone::ksNumber);
        phone->setIType(g_nPHTYPE[property - 20]);
        OLMark(*phone, WSPSPhone::kiType);
        if (withPrimaryFlags) {
            phone->setIIsPrimary(0);
            phone->setIIsSuperPrimary(0);
            OLMark(*phone, WSPSPhone::kiIsPrimary);
            OLMark(*phone, WSPSPhone::kiIsSuperPrimary);
        }
        phones.append(phone);
    }
    return phones;
}

void choosePrimary(QList<std::shared_ptr<WSPSPhone>>& phones)
{
    if (phones.isEmpty())
        return;
    std::shared_ptr<WSPSPhone> primary;
    for (const int type : primaryPriority) {
        for (const auto& phone : phones) {
            if (phone->iType() == type) {
                primary = phone;
                break;
            }
        }
        if (primary)
            break;
    }
    if (!primary)
        primary = phones.first();
    primary->setIIsPrimary(1);
    primary->setIIsSuperPrimary(1);
}

std::shared_ptr<WSPSEvent> eventOf(const QString& day, int type)
{
    if (day.isEmpty())
        return nullptr;
    auto event = std::make_shared<WSPSEvent>();
    event->setSStartDate(day);
    OLMark(*event, WSPSEvent::ksStartDate);
    event->setIType(type);
    OLMark(*event, WSPSEvent::kiType);
    return event;
}

std::shared_ptr<WSPSPhoto> photoOf(const QByteArray& jpeg, bool existing)
{
    if (jpeg.isEmpty() && !existing)
        return nullptr;
    auto photo = std::make_shared<WSPSPhoto>();
    photo->setBytePhoto(jpeg.isEmpty() ? QStringLiteral("") : f_PH_D_S(jpeg));
    OLMark(*photo, WSPSPhoto::kbytePhoto);
    return photo;
}

std::shared_ptr<WSPSRawContactMetaData> metadataOf(qint64 phoneId)
{
    auto metadata = std::make_shared<WSPSRawContactMetaData>();
    if (phoneId >= 0) {
        metadata->setLID(phoneId);
        OLMark(*metadata, WSPSRawContactMetaData::klID);
    }
    return metadata;
}

void finishMetadata(WSPSRawContact& contact, const std::shared_ptr<WSPSRawContactMetaData>& metadata,
                    const QString& accountName, const QString& accountType)
{
    metadata->setIDeleted(0);
    OLMark(*metadata, WSPSRawContactMetaData::kiDeleted);
    metadata->setSAccountName(accountName);
    OLMark(*metadata, WSPSRawContactMetaData::ksAccountName);
    metadata->setSAccountType(accountType);
    OLMark(*metadata, WSPSRawContactMetaData::ksAccountType);
    contact.setMetadata(metadata);
    OLMark(contact, WSPSRawContact::kmetadata);
}

template <class Part, class Setter>
void attach(WSPSRawContact& contact, const std::shared_ptr<Part>& part, bool existing, Setter setter, int field)
{
    if (!part && !existing)
        return;
    (contact.*setter)(part);
    OLMark(contact, field);
}

} // namespace

QString OLDayText(qint64 engineTime)
{
    return QDateTime::fromSecsSinceEpoch(engineTime / 1000).toString(QStringLiteral("yyyy-MM-dd"));
}

QByteArray OLJpegOf(const QByteArray& picture)
{
    QImage image;
    if (!image.loadFromData(picture))
        return {};
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG"))
        return {};
    return jpeg;
}

std::shared_ptr<WSCollectionOfPSIm> OLImsOf(const ScriptDescriptorPtr& records)
{
    QList<std::shared_ptr<WSPSIm>> ims;
    for (qint64 i = 0; records && i < records->count(); ++i) {
        const ScriptDescriptorPtr record = records->item(i + 1);
        const ScriptDescriptorPtr address = record ? record->item(1) : nullptr;
        if (!address || address->type() != ScriptDescriptor::Type::Text)
            continue;
        auto im = std::make_shared<WSPSIm>();
        im->setSData(address->stringValue());
        OLMark(*im, WSPSIm::ksData);
        // The service travels as the address's type, so that it comes back.
        im->setIProtocol(OLImProtocolOfCode(f_GetEDTYPE(record, 1)));
        OLMark(*im, WSPSIm::kiProtocol);
        ims.append(im);
    }
    if (ims.isEmpty())
        return nullptr;
    auto collection = std::make_shared<WSCollectionOfPSIm>();
    collection->setPSIms(ims);
    OLMark(*collection, WSCollectionOfPSIm::kPSIms);
    return collection;
}

std::shared_ptr<WSCollectionOfPSEmail> OLEmailsOf(const ScriptDescriptorPtr& records)
{
    QList<std::shared_ptr<WSPSEmail>> emails;
    for (qint64 i = 0; records && i < records->count(); ++i) {
        const ScriptDescriptorPtr record = records->item(i + 1);
        const ScriptDescriptorPtr address = record ? record->item(1) : nullptr;
        if (!address || address->type() != ScriptDescriptor::Type::Text)
            continue;
        auto email = std::make_shared<WSPSEmail>();
        email->setIEmailType(OLEmailTypeOfCode(f_GetEDTYPE(record, 1)));
        OLMark(*email, WSPSEmail::kiEmailType);
        email->setSEmailAddr(address->stringValue());
        OLMark(*email, WSPSEmail::ksEmailAddr);
        emails.append(email);
    }
    if (emails.isEmpty())
        return nullptr;
    auto collection = std::make_shared<WSCollectionOfPSEmail>();
    collection->setPSEmails(emails);
    OLMark(*collection, WSCollectionOfPSEmail::kPSEmails);
    return collection;
}

std::shared_ptr<WSPSStructuredName> f_WSPSStructuredName(const ScriptDescriptorPtr& list, bool existing)
{
    auto name = std::make_shared<WSPSStructuredName>();
    setText(*name, &WSPSStructuredName::setSGivenName, WSPSStructuredName::ksGivenName, itemText(list, 0), existing);
    setText(*name, &WSPSStructuredName::setSFamilyName, WSPSStructuredName::ksFamilyName, itemText(list, 1), existing);
    setText(*name, &WSPSStructuredName::setSMiddleName, WSPSStructuredName::ksMiddleName, itemText(list, 2), existing);
    setText(*name, &WSPSStructuredName::setSSuffix, WSPSStructuredName::ksSuffix, itemText(list, 3), existing);
    return hasBits(*name) ? name : nullptr;
}

std::shared_ptr<WSCollectionOfPSOrganization> f_WSCollectionOfPSOrganization(const ScriptDescriptorPtr& list, bool existing)
{
    auto organization = std::make_shared<WSPSOrganization>();
    setText(*organization, &WSPSOrganization::setSCompany, WSPSOrganization::ksCompany, itemText(list, 4), false);
    setText(*organization, &WSPSOrganization::setSTitle, WSPSOrganization::ksTitle, itemText(list, 5), false);
    setText(*organization, &WSPSOrganization::setSDepartment, WSPSOrganization::ksDepartment, itemText(list, 6), false);
    QList<std::shared_ptr<WSPSOrganization>> items;
    if (hasBits(*organization))
        items.append(organization);
    return collectionOf<WSCollectionOfPSOrganization>(items, existing, &WSCollectionOfPSOrganization::setPSOrganizations,
                                                      WSCollectionOfPSOrganization::kPSOrganizations);
}

std::shared_ptr<WSCollectionOfPSStructuredPostal> f_WSCollectionOfPSStructuredPostal(const ScriptDescriptorPtr& list, bool existing)
{
    return collectionOf<WSCollectionOfPSStructuredPostal>(postalsOf([&](int k) { return itemText(list, k); }), existing,
                                                          &WSCollectionOfPSStructuredPostal::setPSStructuredPostals,
                                                          WSCollectionOfPSStructuredPostal::kPSStructuredPostals);
}

std::shared_ptr<WSCollectionOfPSWebsite> f_WSCollectionOfPSWebsite(const ScriptDescriptorPtr& list, bool existing)
{
    return collectionOf<WSCollectionOfPSWebsite>(websitesOf([&](int k) { return itemText(list, k); }), existing,
                                                 &WSCollectionOfPSWebsite::setPSWebsites, WSCollectionOfPSWebsite::kPSWebsites);
}

std::shared_ptr<WSCollectionOfPSNote> f_WSCollectionOfPSNote(const ScriptDescriptorPtr& list, bool existing)
{
    auto note = std::make_shared<WSPSNote>();
    const QString text = itemText(list, 19);
    setText(*note, &WSPSNote::setSNote, WSPSNote::ksNote, text.isNull() ? text : htmlConvertToPainText(text), existing);
    QList<std::shared_ptr<WSPSNote>> items;
    if (hasBits(*note))
        items.append(note);
    return collectionOf<WSCollectionOfPSNote>(items, existing, &WSCollectionOfPSNote::setPSNotes, WSCollectionOfPSNote::kPSNotes);
}

std::shared_ptr<WSCollectionOfPSPhone> f_WSCollectionOfPSPhone(const ScriptDescriptorPtr& list, bool existing)
{
    auto phones = phonesOf([&](int k) { return itemText(list, k); }, true);
    choosePrimary(phones);
    return collectionOf<WSCollectionOfPSPhone>(phones, existing, &WSCollectionOfPSPhone::setPSPhones, WSCollectionOfPSPhone::kPSPhones);
}

std::shared_ptr<WSCollectionOfPSEvent> f_WSCollectionOfPSEvent(const ScriptDescriptorPtr& list, bool existing)
{
    QList<std::shared_ptr<WSPSEvent>> events;
    for (const auto& [index, type] : {std::pair{33, 3}, std::pair{34, 1}}) {
        const qint64 time = f_GetEDLDT(list, index);
        if (time == -1)
            continue;
        if (auto event = eventOf(OLDayText(time), type))
            events.append(event);
    }
    return collectionOf<WSCollectionOfPSEvent>(events, existing, &WSCollectionOfPSEvent::setPSEvents, WSCollectionOfPSEvent::kPSEvents);
}

std::shared_ptr<WSCollectionOfPSIm> f_WSCollectionOfPSIm(const ScriptDescriptorPtr& list, bool existing)
{
    auto ims = OLImsOf(list ? list->item(36) : nullptr);
    if (!ims && existing) {
        ims = std::make_shared<WSCollectionOfPSIm>();
        ims->setPSIms(QList<std::shared_ptr<WSPSIm>>());
        OLMark(*ims, WSCollectionOfPSIm::kPSIms);
    }
    return ims;
}

std::shared_ptr<WSCollectionOfPSEmail> f_WSCollectionOfPSEmail(const ScriptDescriptorPtr& list, bool existing)
{
    auto emails = OLEmailsOf(list ? list->item(37) : nullptr);
    if (emails) {
        bool first = true;
        const auto list = OLItems(emails->PSEmails());
        for (const auto& email : list) {
            email->setIIsPrimary(first ? 1 : 0);
            email->setIIsSuperPrimary(first ? 1 : 0);
            OLMark(*email, WSPSEmail::kiIsPrimary);
            OLMark(*email, WSPSEmail::kiIsSuperPrimary);
            first = false;
        }
    } else if (existing) {
        emails = std::make_shared<WSCollectionOfPSEmail>();
        emails->setPSEmails(QList<std::shared_ptr<WSPSEmail>>());
        OLMark(*emails, WSCollectionOfPSEmail::kPSEmails);
    }
    return emails;
}

std::shared_ptr<WSPSPhoto> f_WSPSPhoto(const ScriptDescriptorPtr& list, bool existing)
{
    const ScriptDescriptorPtr image = list ? list->item(39) : nullptr;
    QByteArray chosen;
    if (image && image->type() == ScriptDescriptor::Type::Data && image->bytes().size() > 8) {
        chosen = OLJpegOf(image->bytes());
        if (chosen.isEmpty() && image->bytes().startsWith(QByteArray("\xFF\xD8\xFF\xE0", 4)))
            chosen = image->bytes();
    }
    return photoOf(chosen, existing);
}

std::shared_ptr<WSCollectionOfPSGroupMembership> f_WSCollectionOfPSGroupMembership(const ScriptDescriptorPtr& list, bool existing)
{
    QList<std::shared_ptr<WSPSGroupMembership>> memberships;
    const ScriptDescriptorPtr names = list ? list->item(38) : nullptr;
    for (qint64 i = 0; names && i < names->count(); ++i) {
        const QString name = f_GetEDStr(names, i);
        if (name.isNull())
            continue;
        auto membership = std::make_shared<WSPSGroupMembership>();
        membership->setSGroupSourceID(name);
        OLMark(*membership, WSPSGroupMembership::ksGroupSourceID);
        memberships.append(membership);
    }
    return collectionOf<WSCollectionOfPSGroupMembership>(memberships, existing, &WSCollectionOfPSGroupMembership::setPSGroupMemberships,
                                                         WSCollectionOfPSGroupMembership::kPSGroupMemberships);
}

std::shared_ptr<WSPSRawContact> f_WSPSRawContact(const ScriptDescriptorPtr& list, const QString& accountName,
                                                 const QString& accountType, qint64 phoneId)
{
    const bool existing = phoneId >= 0;
    auto contact = std::make_shared<WSPSRawContact>();
    const auto metadata = metadataOf(phoneId);
    attach(*contact, f_WSPSStructuredName(list, existing), existing, &WSPSRawContact::setStructuredName, WSPSRawContact::kstructuredName);
    attach(*contact, f_WSCollectionOfPSOrganization(list, existing), existing, &WSPSRawContact::setOrganizations, WSPSRawContact::korganizations);
    attach(*contact, f_WSCollectionOfPSStructuredPostal(list, existing), existing, &WSPSRawContact::setStructuredPostals, WSPSRawContact::kstructuredPostals);
    attach(*contact, f_WSCollectionOfPSWebsite(list, existing), existing, &WSPSRawContact::setWebsites, WSPSRawContact::kwebsites);
    attach(*contact, f_WSCollectionOfPSNote(list, existing), existing, &WSPSRawContact::setNotes, WSPSRawContact::knotes);
    attach(*contact, f_WSCollectionOfPSPhone(list, existing), existing, &WSPSRawContact::setPhones, WSPSRawContact::kphones);
    attach(*contact, f_WSCollectionOfPSEvent(list, existing), existing, &WSPSRawContact::setEvents, WSPSRawContact::kevents);
    attach(*contact, f_WSCollectionOfPSIm(list, existing), existing, &WSPSRawContact::setIms, WSPSRawContact::kims);
    attach(*contact, f_WSCollectionOfPSEmail(list, existing), existing, &WSPSRawContact::setEmails, WSPSRawContact::kemails);
    attach(*contact, f_WSPSPhoto(list, existing), existing, &WSPSRawContact::setPhoto, WSPSRawContact::kphoto);
    finishMetadata(*contact, metadata, accountName, accountType);
    return contact;
}

std::shared_ptr<WSPSRawContact> f_WSPSRawContactN(const OL_PCOB& row, const QString& accountName,
                                                  const QString& accountType, qint64 phoneId)
{
    const bool existing = phoneId >= 0;
    auto contact = std::make_shared<WSPSRawContact>();
    const auto metadata = metadataOf(phoneId);
    const auto text = [&row](int slot) { return row.text(slot); };

    auto name = std::make_shared<WSPSStructuredName>();
    setText(*name, &WSPSStructuredName::setSGivenName, WSPSStructuredName::ksGivenName, text(0), existing);
    setText(*name, &WSPSStructuredName::setSFamilyName, WSPSStructuredName::ksFamilyName, text(1), existing);
    setText(*name, &WSPSStructuredName::setSMiddleName, WSPSStructuredName::ksMiddleName, text(2), existing);
    setText(*name, &WSPSStructuredName::setSSuffix, WSPSStructuredName::ksSuffix, text(3), existing);
    if (hasBits(*name))
        attach(*contact, name, false, &WSPSRawContact::setStructuredName, WSPSRawContact::kstructuredName);

    auto organization = std::make_shared<WSPSOrganization>();
    setText(*organization, &WSPSOrganization::setSCompany, WSPSOrganization::ksCompany, text(4), existing);
    setText(*organization, &WSPSOrganization::setSTitle, WSPSOrganization::ksTitle, text(5), existing);
    setText(*organization, &WSPSOrganization::setSDepartment, WSPSOrganization::ksDepartment, text(6), existing);
    if (hasBits(*organization)) {
        attach(*contact,
               collectionOf<WSCollectionOfPSOrganization>(QList<std::shared_ptr<WSPSOrganization>>{organization}, true,
                                                          &WSCollectionOfPSOrganization::setPSOrganizations,
                                                          WSCollectionOfPSOrganization::kPSOrganizations),
               false, &WSPSRawContact::setOrganizations, WSPSRawContact::korganizations);
    }

    attach(*contact,
           collectionOf<WSCollectionOfPSStructuredPostal>(postalsOf(text), existing, &WSCollectionOfPSStructuredPostal::setPSStructuredPostals,
                                                          WSCollectionOfPSStructuredPostal::kPSStructuredPostals),
           false, &WSPSRawContact::setStructuredPostals, WSPSRawContact::kstructuredPostals);
    attach(*contact,
           collectionOf<WSCollectionOfPSWebsite>(websitesOf(text), existing, &WSCollectionOfPSWebsite::setPSWebsites,
                                                 WSCollectionOfPSWebsite::kPSWebsites),
           false, &WSPSRawContact::setWebsites, WSPSRawContact::kwebsites);

    auto note = std::make_shared<WSPSNote>();
    setText(*note, &WSPSNote::setSNote, WSPSNote::ksNote, text(19), existing);
    if (hasBits(*note)) {
        attach(*contact,
               collectionOf<WSCollectionOfPSNote>(QList<std::shared_ptr<WSPSNote>>{note}, true, &WSCollectionOfPSNote::setPSNotes,
                                                  WSCollectionOfPSNote::kPSNotes),
               false, &WSPSRawContact::setNotes, WSPSRawContact::knotes);
    }

    attach(*contact,
           collectionOf<WSCollectionOfPSPhone>(phonesOf(text, false), existing, &WSCollectionOfPSPhone::setPSPhones,
                                               WSCollectionOfPSPhone::kPSPhones),
           false, &WSPSRawContact::setPhones, WSPSRawContact::kphones);

    // An existing contact gets empty parts, so that the phone clears them.
    auto ims = row.object<WSCollectionOfPSIm>(35);
    if (!ims && existing)
        ims = collectionOf<WSCollectionOfPSIm>(QList<std::shared_ptr<WSPSIm>>(), true, &WSCollectionOfPSIm::setPSIms, WSCollectionOfPSIm::kPSIms);
    attach(*contact, ims, false, &WSPSRawContact::setIms, WSPSRawContact::kims);
    auto emails = row.object<WSCollectionOfPSEmail>(36);
    if (!emails && existing)
        emails = collectionOf<WSCollectionOfPSEmail>(QList<std::shared_ptr<WSPSEmail>>(), true, &WSCollectionOfPSEmail::setPSEmails,
                                                     WSCollectionOfPSEmail::kPSEmails);
    attach(*contact, emails, false, &WSPSRawContact::setEmails, WSPSRawContact::kemails);
    auto photo = row.object<WSPSPhoto>(38);
    if (!photo)
        photo = photoOf(QByteArray(), existing);
    attach(*contact, photo, false, &WSPSRawContact::setPhoto, WSPSRawContact::kphoto);

    const QStringList categories = row.categories();
    const bool starred = categories.contains(QString::fromLatin1(OLFavoritesCategory));
    const bool emptyMemberships = existing || (starred && categories.size() == 1);
    if (emptyMemberships) {
        auto memberships = std::make_shared<WSCollectionOfPSGroupMembership>();
        memberships->setPSGroupMemberships(QList<std::shared_ptr<WSPSGroupMembership>>());
        OLMark(*memberships, WSCollectionOfPSGroupMembership::kPSGroupMemberships);
        attach(*contact, memberships, false, &WSPSRawContact::setGroupMemberships, WSPSRawContact::kgroupMemberships);
    }
    if (existing || !categories.isEmpty()) {
        metadata->setIStarred(starred ? 1 : 0);
        OLMark(*metadata, WSPSRawContactMetaData::kiStarred);
    }

    QList<std::shared_ptr<WSPSEvent>> events;
    if (auto birthday = eventOf(text(33), 3))
        events.append(birthday);
    if (auto anniversary = eventOf(text(34), 1))
        events.append(anniversary);
    attach(*contact,
           collectionOf<WSCollectionOfPSEvent>(events, existing, &WSCollectionOfPSEvent::setPSEvents, WSCollectionOfPSEvent::kPSEvents),
           false, &WSPSRawContact::setEvents, WSPSRawContact::kevents);

    finishMetadata(*contact, metadata, accountName, accountType);
    return contact;
}
