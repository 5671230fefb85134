#include "CTConversion.h"

#include "ABGlobals.h"
#include "ABGroup.h"
#include "ABPerson.h"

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
#include "WSPSNickname.h"
#include "WSPSNote.h"
#include "WSPSOrganization.h"
#include "WSPSPhone.h"
#include "WSPSPhoto.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSStructuredName.h"
#include "WSPSStructuredPostal.h"
#include "WSPSWebsite.h"

#include <QDate>
#include <QVariantMap>

#include <array>

namespace {

template<class T>
struct LabelCode
{
    const QString* label;
    T code;
};

const LabelCode<qint32> phoneTypes[] = {
    {&kABPhoneHomeLabel, 1},     {&kABPhoneMobileLabel, 2},  {&kABPhoneWorkLabel, 3}, {&kABPhoneWorkFAXLabel, 4},
    {&kABPhoneHomeFAXLabel, 5}, {&kABPhonePagerLabel, 6}, {&kABOtherLabel, 7},     {&kABPhoneMainLabel, 10},
};
const LabelCode<qint32> emailTypes[] = {{&kABEmailHomeLabel, 1}, {&kABEmailWorkLabel, 2}, {&kABOtherLabel, 3}};
const LabelCode<qint32> postalTypes[] = {{&kABAddressHomeLabel, 1}, {&kABAddressWorkLabel, 2}, {&kABOtherLabel, 3}};
// The phone's web-site types: 1 home page, 5 work, 7 other. The phone's
// older 0 reads as home.
const LabelCode<qint32> websiteTypes[] = {{&kABHomeLabel, 1}, {&kABWorkLabel, 5}, {&kABOtherLabel, 7}};
const LabelCode<qint32> protocols[] = {
    {&kABInstantMessageServiceAIM, 0},   {&kABInstantMessageServiceMSN, 1},
    {&kABInstantMessageServiceYahoo, 2}, {&kABInstantMessageServiceSkype, 3},
    {&kABInstantMessageServiceQQ, 4},    {&kABInstantMessageServiceGoogleTalk, 5},
    {&kABInstantMessageServiceICQ, 6},   {&kABInstantMessageServiceJabber, 7},
    {&kABInstantMessageServiceOther, -1},
};

template<std::size_t N>
qint32 codeOf(const LabelCode<qint32> (&table)[N], const QString& label, qint32 fallback)
{
    for (const auto& row : table) {
        if (*row.label == label)
            return row.code;
    }
    return fallback;
}

template<std::size_t N>
QString labelOf(const LabelCode<qint32> (&table)[N], qint32 code, const QString& fallback)
{
    for (const auto& row : table) {
        if (row.code == code)
            return *row.label;
    }
    return fallback;
}

QString textOf(const ABPerson& person, const QString& property)
{
    return person.valueForProperty(property).toString();
}

bool hasText(const ABPerson& person, const QString& property)
{
    return !textOf(person, property).isEmpty();
}

template<class Collection, class Item>
std::shared_ptr<Collection> collectionOf(const QList<std::shared_ptr<Item>>& items, bool isEdit,
                                         void (Collection::*setter)(const std::optional<QList<std::shared_ptr<Item>>>&),
                                         int field)
{
    if (items.isEmpty() && !isEdit)
        return nullptr;
    auto collection = std::make_shared<Collection>();
    (collection.get()->*setter)(items);
    CTMark(*collection, field);
    return collection;
}

} // namespace

void CTMark(WSObject& object, int field)
{
    // Every object built here has fewer than 32 fields: one mask.
    object.setBitmap(1, object.bitmap(1) | (quint32(1) << field));
}

qint32 CTPhoneTypeOfLabel(const QString& label) { return codeOf(phoneTypes, label, 7); }
QString CTPhoneLabelOfType(qint32 type) { return labelOf(phoneTypes, type, kABOtherLabel); }
qint32 CTEmailTypeOfLabel(const QString& label) { return codeOf(emailTypes, label, 3); }
QString CTEmailLabelOfType(qint32 type) { return labelOf(emailTypes, type, kABOtherLabel); }
qint32 CTPostalTypeOfLabel(const QString& label) { return codeOf(postalTypes, label, 3); }
QString CTPostalLabelOfType(qint32 type) { return labelOf(postalTypes, type, kABOtherLabel); }
qint32 CTWebsiteTypeOfLabel(const QString& label) { return codeOf(websiteTypes, label, 7); }
QString CTWebsiteLabelOfType(qint32 type) { return type == 0 ? kABHomeLabel : labelOf(websiteTypes, type, kABOtherLabel); }
qint32 CTProtocolOfService(const QString& service) { return codeOf(protocols, service, -1); }
QString CTServiceOfProtocol(qint32 protocol) { return labelOf(protocols, protocol, kABInstantMessageServiceOther); }

QString CTDateText(const QDate& date)
{
    // The phone keeps a day without a year as "--MM-dd".
    if (date.year() == kABYearlessYear)
        return date.toString(QStringLiteral("--MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate CTDateOfText(const QString& text)
{
    const QString day = text.trimmed();
    if (day.startsWith(QLatin1String("--"))) {
        QString monthDay = day.mid(2, 5);
        if (monthDay.size() == 5 && monthDay.at(2) == u'-')
            monthDay.remove(2, 1);
        return QDate::fromString(QString::number(kABYearlessYear) + monthDay.left(4), QStringLiteral("yyyyMMdd"));
    }
    for (const char* format : {"yyyy-MM-dd", "yyyyMMdd", "yyyy/MM/dd", "yyyy.MM.dd"}) {
        const QDate date = QDate::fromString(day.left(int(qstrlen(format))), QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return {};
}

std::shared_ptr<WSPSStructuredName> f_WSPSStructuredName(const ABPerson& person, bool isEdit)
{
    auto name = std::make_shared<WSPSStructuredName>();
    bool marked = false;
    const std::pair<const QString*, int> parts[] = {
        {&kABLastNameProperty, WSPSStructuredName::ksFamilyName},
        {&kABMiddleNameProperty, WSPSStructuredName::ksMiddleName},
        {&kABFirstNameProperty, WSPSStructuredName::ksGivenName},
        {&kABSuffixProperty, WSPSStructuredName::ksSuffix},
        // The prefix, which the tables leave out and the phone keeps.
        {&kABTitleProperty, WSPSStructuredName::ksPrefix},
    };
    for (const auto& [property, field] : parts) {
        if (hasText(person, *property) || isEdit) {
            name->setValueAt(field, hasText(person, *property) ? WSValue(textOf(person, *property)) : WSValue());
            CTMark(*name, field);
            marked = true;
        }
    }
    return marked ? name : nullptr;
}

std::shared_ptr<WSCollectionOfPSOrganization> f_WSCollectionOfPSOrganization(const ABPerson& person, bool isEdit)
{
    QList<std::shared_ptr<WSPSOrganization>> items;
    auto organization = std::make_shared<WSPSOrganization>();
    const std::pair<const QString*, int> parts[] = {
        {&kABOrganizationProperty, WSPSOrganization::ksCompany},
        {&kABJobTitleProperty, WSPSOrganization::ksTitle},
        {&kABDepartmentProperty, WSPSOrganization::ksDepartment},
    };
    bool marked = false;
    for (const auto& [property, field] : parts) {
        if (hasText(person, *property)) {
            organization->setValueAt(field, textOf(person, *property));
            CTMark(*organization, field);
            marked = true;
        }
    }
    if (marked)
        items.append(organization);
    return collectionOf(items, isEdit, &WSCollectionOfPSOrganization::setPSOrganizations,
                        WSCollectionOfPSOrganization::kPSOrganizations);
}

std::shared_ptr<WSCollectionOfPSStructuredPostal> f_WSCollectionOfPSStructuredPostal(const ABPerson& person, bool isEdit)
{
    QList<std::shared_ptr<WSPSStructuredPostal>> items;
    const ABMultiValue addresses = person.multiValueForProperty(kABAddressProperty);
    for (const ABMultiValue::Entry& entry : addresses.entries()) {
        const QVariantMap address = entry.value.toMap();
        auto postal = std::make_shared<WSPSStructuredPostal>();
        const std::pair<const QString*, int> parts[] = {
            {&kABAddressStreetKey, WSPSStructuredPostal::ksStreet},
            {&kABAddressCityKey, WSPSStructuredPostal::ksCity},
            {&kABAddressStateKey, WSPSStructuredPostal::ksRegion},
            {&kABAddressCountryKey, WSPSStructuredPostal::ksCountry},
            {&kABAddressZIPKey, WSPSStructuredPostal::ksPostCode},
            // Left out by the tables; the phone keeps both.
            {&kABAddressPOBoxKey, WSPSStructuredPostal::ksPoBox},
            {&kABAddressExtendedKey, WSPSStructuredPostal::ksNeighborhood},
        };
        bool marked = false;
        for (const auto& [key, field] : parts) {
            const QString value = address.value(*key).toString();
            if (!value.isEmpty()) {
                postal->setValueAt(field, value);
                CTMark(*postal, field);
                marked = true;
            }
        }
        if (!marked)
            continue;
        postal->setIType(CTPostalTypeOfLabel(entry.label));
        CTMark(*postal, WSPSStructuredPostal::kiType);
        items.append(postal);
    }
    return collectionOf(items, isEdit, &WSCollectionOfPSStructuredPostal::setPSStructuredPostals,
                        WSCollectionOfPSStructuredPostal::kPSStructuredPostals);
}

std::shared_ptr<WSCollectionOfPSWebsite> f_WSCollectionOfPSWebsite(const ABPerson& person, bool isEdit)
{
    QList<std::shared_ptr<WSPSWebsite>> items;
    const ABMultiValue urls = person.multiValueForProperty(kABURLsProperty);
    for (const ABMultiValue::Entry& entry : urls.entries()) {
        auto website = std::make_shared<WSPSWebsite>();
        website->setSUrl(entry.value.toString());
        CTMark(*website, WSPSWebsite::ksUrl);
        // The type travels so that home and work pages come back as they went.
        website->setIType(CTWebsiteTypeOfLabel(entry.label));
        CTMark(*website, WSPSWebsite::kiType);
        items.append(website);
    }
    return collectionOf(items, isEdit, &WSCollectionOfPSWebsite::setPSWebsites, WSCollectionOfPSWebsite::kPSWebsites);
}

std::shared_ptr<WSCollectionOfPSNote> f_WSCollectionOfPSNote(const ABPerson& person, bool isEdit)
{
    QList<std::shared_ptr<WSPSNote>> items;
    if (hasText(person, kABNoteProperty) || isEdit) {
        auto note = std::make_shared<WSPSNote>();
        if (hasText(person, kABNoteProperty))
            note->setSNote(textOf(person, kABNoteProperty));
        CTMark(*note, WSPSNote::ksNote);
        items.append(note);
    }
    return collectionOf(items, isEdit, &WSCollectionOfPSNote::setPSNotes, WSCollectionOfPSNote::kPSNotes);
}

std::shared_ptr<WSCollectionOfPSPhone> f_WSCollectionOfPSPhone(const ABPerson& person, bool isEdit)
{
    QList<std::shared_ptr<WSPSPhone>> items;
    const ABMultiValue numbers = person.multiValueForProperty(kABPhoneProperty);
    for (const ABMultiValue::Entry& entry : numbers.entries()) {
        const QString number = entry.value.toString();
        if (number.isEmpty() && !isEdit)
            continue;
        auto phone = std::make_shared<WSPSPhone>();
        phone->setSNumber(number);
        CTMark(*phone, WSPSPhone::ksNumber);
        phone->setIType(CTPhoneTypeOfLabel(entry.label));
        phone->setIIsSuperPrimary(0);
        phone->setIIsPrimary(0);
        for (const int field : {WSPSPhone::kiIsSuperPrimary, WSPSPhone::kiIsPrimary, WSPSPhone::kiType})
            CTMark(*phone, field);
        items.append(phone);
    }
    // The primary number: the one the person prefers, else the first of
    // the first type in the phone's order.
    const qsizetype primaryAt = numbers.primaryIndex() >= 0 ? numbers.primaryIndex() : CTDefaultPrimaryPhone(numbers);
    // Entries without a number were left out of an add.
    std::shared_ptr<WSPSPhone> primary;
    for (qsizetype i = 0, at = 0; i < numbers.count(); ++i) {
        if (numbers.valueAtIndex(i).toString().isEmpty() && !isEdit)
            continue;
        if (i == primaryAt)
            primary = items.value(at);
        ++at;
    }
    if (primary) {
        primary->setIIsPrimary(1);
        primary->setIIsSuperPrimary(1);
    }
    return collectionOf(items, isEdit, &WSCollectionOfPSPhone::setPSPhones, WSCollectionOfPSPhone::kPSPhones);
}

std::shared_ptr<WSCollectionOfPSEvent> f_WSCollectionOfPSEvent(const ABPerson& person, bool isEdit)
{
    QList<std::shared_ptr<WSPSEvent>> items;
    const auto add = [&](const QDate& date, qint32 type) {
        auto event = std::make_shared<WSPSEvent>();
        event->setSStartDate(CTDateText(date));
        event->setIType(type);
        CTMark(*event, WSPSEvent::ksStartDate);
        CTMark(*event, WSPSEvent::kiType);
        items.append(event);
    };
    const QDate birthday = person.valueForProperty(kABBirthdayProperty).toDate();
    if (birthday.isValid())
        add(birthday, 3);
    const ABMultiValue dates = person.multiValueForProperty(kABOtherDatesProperty);
    for (const ABMultiValue::Entry& entry : dates.entries()) {
        if (entry.label == kABAnniversaryLabel && entry.value.toDate().isValid())
            add(entry.value.toDate(), 1);
    }
    return collectionOf(items, isEdit, &WSCollectionOfPSEvent::setPSEvents, WSCollectionOfPSEvent::kPSEvents);
}

std::shared_ptr<WSCollectionOfPSIm> f_WSCollectionOfPSIm(const ABPerson& person, bool isEdit)
{
    QList<std::shared_ptr<WSPSIm>> items;
    const ABMultiValue handles = person.multiValueForProperty(kABInstantMessageProperty);
    for (const ABMultiValue::Entry& entry : handles.entries()) {
        const QVariantMap value = entry.value.toMap();
        const QString user = value.value(kABInstantMessageUsernameKey).toString();
        if (user.isEmpty())
            continue;
        auto im = std::make_shared<WSPSIm>();
        im->setSData(user);
        CTMark(*im, WSPSIm::ksData);
        const qint32 protocol = CTProtocolOfService(value.value(kABInstantMessageServiceKey).toString());
        im->setIProtocol(protocol);
        // AIM is the phone's protocol 0, which it takes when none is sent.
        if (protocol != 0)
            CTMark(*im, WSPSIm::kiProtocol);
        items.append(im);
    }
    return collectionOf(items, isEdit, &WSCollectionOfPSIm::setPSIms, WSCollectionOfPSIm::kPSIms);
}

std::shared_ptr<WSCollectionOfPSEmail> f_WSCollectionOfPSEmail(const ABPerson& person, bool isEdit)
{
    QList<std::shared_ptr<WSPSEmail>> items;
    const ABMultiValue addresses = person.multiValueForProperty(kABEmailProperty);
    // The address the person prefers is primary, else the first sent.
    const qsizetype preferred = addresses.primaryIndex();
    for (qsizetype i = 0; i < addresses.count(); ++i) {
        const QString address = addresses.valueAtIndex(i).toString();
        if (address.isEmpty() && !isEdit)
            continue;
        auto email = std::make_shared<WSPSEmail>();
        email->setSEmailAddr(address);
        email->setIEmailType(CTEmailTypeOfLabel(addresses.labelAtIndex(i)));
        const int primary = preferred >= 0 ? (i == preferred ? 1 : 0) : (items.isEmpty() ? 1 : 0);
        email->setIIsPrimary(primary);
        email->setIIsSuperPrimary(primary);
        for (const int field : {WSPSEmail::ksEmailAddr, WSPSEmail::kiEmailType, WSPSEmail::kiIsPrimary,
                                WSPSEmail::kiIsSuperPrimary})
            CTMark(*email, field);
        items.append(email);
    }
    return collectionOf(items, isEdit, &WSCollectionOfPSEmail::setPSEmails, WSCollectionOfPSEmail::kPSEmails);
}

std::shared_ptr<WSPSNickname> f_WSPSNickname(const ABPerson& person, bool isEdit)
{
    if (!hasText(person, kABNicknameProperty) && !isEdit)
        return nullptr;
    auto nickname = std::make_shared<WSPSNickname>();
    nickname->setValueAt(WSPSNickname::ksName, hasText(person, kABNicknameProperty)
                                                   ? WSValue(textOf(person, kABNicknameProperty))
                                                   : WSValue());
    CTMark(*nickname, WSPSNickname::ksName);
    // The phone's kind of nickname that has no other meaning.
    nickname->setIType(1);
    CTMark(*nickname, WSPSNickname::kiType);
    return nickname;
}

qsizetype CTDefaultPrimaryPhone(const ABMultiValue& numbers)
{
    static constexpr std::array<qint32, 12> priority{2, 1, 3, 4, 5, 6, 9, 14, 7, 10, 19, 7};
    for (const qint32 type : priority) {
        for (qsizetype i = 0; i < numbers.count(); ++i) {
            if (!numbers.valueAtIndex(i).toString().isEmpty() && CTPhoneTypeOfLabel(numbers.labelAtIndex(i)) == type)
                return i;
        }
    }
    for (qsizetype i = 0; i < numbers.count(); ++i) {
        if (!numbers.valueAtIndex(i).toString().isEmpty())
            return i;
    }
    return -1;
}

qsizetype CTDefaultPrimaryEmail(const ABMultiValue& addresses)
{
    for (qsizetype i = 0; i < addresses.count(); ++i) {
        if (!addresses.valueAtIndex(i).toString().isEmpty())
            return i;
    }
    return -1;
}

std::shared_ptr<WSPSPhoto> f_WSPSPhoto(const ABPerson& person, qint64 phoneID)
{
    const QByteArray image = person.imageData();
    if (image.isEmpty() && phoneID < 0)
        return nullptr;
    auto photo = std::make_shared<WSPSPhoto>();
    photo->setBytePhoto(QString::fromLatin1(image.toBase64()));
    photo->setLRawContactId(phoneID);
    CTMark(*photo, WSPSPhoto::kbytePhoto);
    CTMark(*photo, WSPSPhoto::klRawContactId);
    return photo;
}

std::shared_ptr<WSPSRawContact> f_WSPSRawContact(const ABPerson& person, const QString& accountName,
                                                 const QString& accountType, qint64 phoneID)
{
    const bool isEdit = phoneID >= 0;
    auto contact = std::make_shared<WSPSRawContact>();
    const auto put = [&](auto part, auto setter, int field) {
        if (part || isEdit) {
            (contact.get()->*setter)(part);
            CTMark(*contact, field);
        }
    };
    put(f_WSPSStructuredName(person, isEdit), &WSPSRawContact::setStructuredName, WSPSRawContact::kstructuredName);
    put(f_WSCollectionOfPSOrganization(person, isEdit), &WSPSRawContact::setOrganizations,
        WSPSRawContact::korganizations);
    put(f_WSCollectionOfPSStructuredPostal(person, isEdit), &WSPSRawContact::setStructuredPostals,
        WSPSRawContact::kstructuredPostals);
    put(f_WSCollectionOfPSWebsite(person, isEdit), &WSPSRawContact::setWebsites, WSPSRawContact::kwebsites);
    put(f_WSCollectionOfPSNote(person, isEdit), &WSPSRawContact::setNotes, WSPSRawContact::knotes);
    put(f_WSCollectionOfPSPhone(person, isEdit), &WSPSRawContact::setPhones, WSPSRawContact::kphones);
    put(f_WSCollectionOfPSEvent(person, isEdit), &WSPSRawContact::setEvents, WSPSRawContact::kevents);
    put(f_WSCollectionOfPSIm(person, isEdit), &WSPSRawContact::setIms, WSPSRawContact::kims);
    put(f_WSCollectionOfPSEmail(person, isEdit), &WSPSRawContact::setEmails, WSPSRawContact::kemails);
    put(f_WSPSPhoto(person, phoneID), &WSPSRawContact::setPhoto, WSPSRawContact::kphoto);
    put(f_WSPSNickname(person, isEdit), &WSPSRawContact::setNickname, WSPSRawContact::knickname);

    auto metadata = std::make_shared<WSPSRawContactMetaData>();
    if (isEdit) {
        metadata->setLID(phoneID);
        CTMark(*metadata, WSPSRawContactMetaData::klID);
    }
    metadata->setIDeleted(0);
    metadata->setSAccountName(accountName);
    metadata->setSAccountType(accountType);
    for (const int field : {WSPSRawContactMetaData::kiDeleted, WSPSRawContactMetaData::ksAccountName,
                            WSPSRawContactMetaData::ksAccountType})
        CTMark(*metadata, field);
    const auto groups = person.parentGroups();
    if (!groups.isEmpty() || isEdit) {
        qint32 starred = 0;
        for (const auto& group : groups)
            starred += group->name() == kZeltoFavorites ? 1 : 0;
        metadata->setIStarred(starred);
        CTMark(*metadata, WSPSRawContactMetaData::kiStarred);
    }
    contact->setMetadata(metadata);
    CTMark(*contact, WSPSRawContact::kmetadata);
    return contact;
}

std::shared_ptr<WSCollectionOfPSGroupMembership> f_WSCollectionOfPSGroupMembership(const ABPerson& person, bool isEdit)
{
    QList<std::shared_ptr<WSPSGroupMembership>> items;
    for (const auto& group : person.parentGroups()) {
        if (group->name() == kZeltoFavorites)
            continue;
        auto membership = std::make_shared<WSPSGroupMembership>();
        membership->setSGroupSourceID(group->name());
        CTMark(*membership, WSPSGroupMembership::ksGroupSourceID);
        items.append(membership);
    }
    return collectionOf(items, isEdit, &WSCollectionOfPSGroupMembership::setPSGroupMemberships,
                        WSCollectionOfPSGroupMembership::kPSGroupMemberships);
}

bool FindFirstMatch(const ABMultiValue& values, const QString& label, qsizetype* index)
{
    for (qsizetype i = 0; i < values.count(); ++i) {
        if (values.labelAtIndex(i) == label) {
            if (index)
                *index = i;
            return true;
        }
    }
    return false;
}
