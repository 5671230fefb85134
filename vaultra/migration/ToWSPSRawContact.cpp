#include "ToWSPSRawContact.h"

#include "WSPresence.h"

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
#include <QCalendar>
#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The largest side of a photo the phone is sent unchanged.
constexpr int contactPhotoSide = 720;

// The year the iPhone stores for a date without one.
constexpr int yearlessMark = 1604;

// Sets a text field from the record, flagged, when the record has the key.
bool setContactText(WSObject& object, int field, const QVariantMap& record, const QString& key)
{
    const auto value = record.constFind(key);
    if (value == record.constEnd())
        return false;
    object.setValueAt(field, WSText::make(value->toString()));
    WSPresence::flag(object, field);
    return true;
}

// A collection of the rows, its list flagged; none without rows.
template <class Collection, class Row>
std::shared_ptr<Collection> contactCollectionOf(const QList<std::shared_ptr<Row>>& rows,
                                         void (Collection::*setList)(const typename WSObjList<Row>::Value&),
                                         int listField)
{
    if (rows.isEmpty())
        return nullptr;
    auto collection = std::make_shared<Collection>();
    (collection.get()->*setList)(rows);
    WSPresence::flag(*collection, listField);
    return collection;
}

QStringList contactTexts(const QVariant& value)
{
    return value.toStringList();
}

// The phone's form of a contact date.
QString contactDateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

std::shared_ptr<WSPSEvent> contactEvent(const QString& startDate, int type)
{
    auto event = std::make_shared<WSPSEvent>();
    event->setSStartDate(startDate);
    WSPresence::flag(*event, WSPSEvent::ksStartDate);
    event->setIType(type);
    WSPresence::flag(*event, WSPSEvent::kiType);
    return event;
}

// Anniversaries and other dates: a date stored without a year comes back
// as this year's.
QString yearlessDateText(const QDateTime& date)
{
    const QDate local = date.toLocalTime().date();
    const QCalendar::YearMonthDay parts = QCalendar().partsFromDate(local);
    const int year = parts.year == yearlessMark ? QDate::currentDate().year() : parts.year;
    return contactDateText(QDate(year, parts.month, parts.day, QCalendar(QCalendar::System::Gregorian)));
}

int imProtocol(const QString& service)
{
    static const QStringList services = {
        QStringLiteral("AIM"),   QStringLiteral("MSN"),        QStringLiteral("Yahoo"), QStringLiteral("Skype"),
        QStringLiteral("QQ"),    QStringLiteral("GoogleTalk"), QStringLiteral("ICQ"),   QStringLiteral("Jabber"),
    };
    return int(services.indexOf(service));
}

// The photo as sent: larger ones drawn smaller into a JPEG, others (and data
// that is no image) as they are.
QByteArray phonePhotoData(const QByteArray& data)
{
    const QImage image = QImage::fromData(data);
    if (image.isNull() || (image.width() <= contactPhotoSide && image.height() <= contactPhotoSide))
        return data;
    const double scale = std::min(double(contactPhotoSide) / image.height(), double(contactPhotoSide) / image.width());
    const QSize size(std::max(1, int(std::lround(image.width() * scale))),
                     std::max(1, int(std::lround(image.height() * scale))));
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), image);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!drawn.save(&buffer, "JPEG"))
        return data;
    return jpeg;
}

} // namespace

std::shared_ptr<WSPSStructuredName> ToWSPSStructuredName(const QVariantMap& record)
{
    auto name = std::make_shared<WSPSStructuredName>();
    bool any = setContactText(*name, WSPSStructuredName::ksFamilyName, record, QStringLiteral("FamilyName"));
    any = setContactText(*name, WSPSStructuredName::ksMiddleName, record, QStringLiteral("MiddleName")) || any;
    any = setContactText(*name, WSPSStructuredName::ksGivenName, record, QStringLiteral("GivenName")) || any;
    any = setContactText(*name, WSPSStructuredName::ksSuffix, record, QStringLiteral("NameSuffix")) || any;
    return any ? name : nullptr;
}

std::shared_ptr<WSCollectionOfPSOrganization> ToWSCollectionOfPSOrganization(const QVariantMap& record)
{
    auto organization = std::make_shared<WSPSOrganization>();
    bool any = setContactText(*organization, WSPSOrganization::ksCompany, record, QStringLiteral("CompanyName"));
    any = setContactText(*organization, WSPSOrganization::ksTitle, record, QStringLiteral("JobTitle")) || any;
    if (!any)
        return nullptr;
    return contactCollectionOf(QList<std::shared_ptr<WSPSOrganization>>{organization}, &WSCollectionOfPSOrganization::setPSOrganizations,
                        WSCollectionOfPSOrganization::kPSOrganizations);
}

std::shared_ptr<WSCollectionOfPSStructuredPostal> ToWSCollectionOfPSStructuredPostal(const QVariantMap& record)
{
    static const std::pair<const char*, int> lists[] = {{"HomeAddress", 1}, {"WorkAddress", 2}, {"OtherAddress", 3}};
    static const std::pair<const char*, int> parts[] = {
        {"Street", WSPSStructuredPostal::ksStreet}, {"City", WSPSStructuredPostal::ksCity},
        {"State", WSPSStructuredPostal::ksRegion},  {"Country", WSPSStructuredPostal::ksCountry},
        {"ZIP", WSPSStructuredPostal::ksPostCode},
    };
    QList<std::shared_ptr<WSPSStructuredPostal>> postals;
    for (const auto& [key, type] : lists) {
        for (const QVariant& entry : record.value(QString::fromLatin1(key)).toList()) {
            const QVariantMap address = entry.toMap();
            auto postal = std::make_shared<WSPSStructuredPostal>();
            bool any = false;
            for (const auto& [part, field] : parts)
                any = setContactText(*postal, field, address, QString::fromLatin1(part)) || any;
            if (!any)
                continue;
            postal->setIType(type);
            WSPresence::flag(*postal, WSPSStructuredPostal::kiType);
            postals.append(postal);
        }
    }
    return contactCollectionOf(postals, &WSCollectionOfPSStructuredPostal::setPSStructuredPostals,
                        WSCollectionOfPSStructuredPostal::kPSStructuredPostals);
}

std::shared_ptr<WSCollectionOfPSWebsite> ToWSCollectionOfPSWebsite(const QVariantMap& record)
{
    QList<std::shared_ptr<WSPSWebsite>> websites;
    for (const QString& url : contactTexts(record.value(QStringLiteral("Website")))) {
        auto website = std::make_shared<WSPSWebsite>();
        website->setSUrl(url);
        WSPresence::flag(*website, WSPSWebsite::ksUrl);
        websites.append(website);
    }
    return contactCollectionOf(websites, &WSCollectionOfPSWebsite::setPSWebsites, WSCollectionOfPSWebsite::kPSWebsites);
}

std::shared_ptr<WSCollectionOfPSNote> ToWSCollectionOfPSNote(const QVariantMap& record)
{
    auto note = std::make_shared<WSPSNote>();
    if (!setContactText(*note, WSPSNote::ksNote, record, QStringLiteral("Notes")))
        return nullptr;
    return contactCollectionOf(QList<std::shared_ptr<WSPSNote>>{note}, &WSCollectionOfPSNote::setPSNotes, WSCollectionOfPSNote::kPSNotes);
}

void PhoneSetArray(QList<std::shared_ptr<WSPSPhone>>& target, const QString& key, int type, const QVariantMap& record)
{
    for (const QString& number : contactTexts(record.value(key))) {
        auto phone = std::make_shared<WSPSPhone>();
        if (!number.isNull()) {
            phone->setSNumber(number);
            WSPresence::flag(*phone, WSPSPhone::ksNumber);
        }
        phone->setIType(type);
        if (phone->bitmap_1() == 0)
            continue;
        WSPresence::flag(*phone, WSPSPhone::kiType);
        target.append(phone);
    }
}

std::shared_ptr<WSCollectionOfPSPhone> ToWSCollectionOfPSPhone(const QVariantMap& record)
{
    static const std::pair<const char*, int> lists[] = {
        {"Mobile", 2},  {"Main", 10}, {"Home", 1},  {"Work", 3},   {"HomeFax", 5},  {"WorkFax", 4},
        {"Pager", 6},   {"Other", 7}, {"CompanyMain", 10}, {"Car", 9}, {"Radio", 14}, {"Assistant", 19},
    };
    QList<std::shared_ptr<WSPSPhone>> phones;
    for (const auto& [key, type] : lists)
        PhoneSetArray(phones, QString::fromLatin1(key), type, record);
    return contactCollectionOf(phones, &WSCollectionOfPSPhone::setPSPhones, WSCollectionOfPSPhone::kPSPhones);
}

std::shared_ptr<WSCollectionOfPSEvent> ToWSCollectionOfPSEvent(const QVariantMap& record)
{
    QList<std::shared_ptr<WSPSEvent>> events;
    const QDateTime birthday = record.value(QStringLiteral("Birthday")).toDateTime();
    if (birthday.isValid())
        events.append(contactEvent(contactDateText(birthday.toLocalTime().date()), 3));
    static const std::pair<const char*, int> lists[] = {{"Anniversary", 1}, {"OtherEvents", 2}};
    for (const auto& [key, type] : lists) {
        for (const QVariant& value : record.value(QString::fromLatin1(key)).toList()) {
            const QDateTime date = value.toDateTime();
            if (date.isValid())
                events.append(contactEvent(yearlessDateText(date), type));
        }
    }
    return contactCollectionOf(events, &WSCollectionOfPSEvent::setPSEvents, WSCollectionOfPSEvent::kPSEvents);
}

std::shared_ptr<WSCollectionOfPSIm> ToWSCollectionOfPSIm(const QVariantMap& record)
{
    QList<std::shared_ptr<WSPSIm>> ims;
    for (const QVariant& entry : record.value(QStringLiteral("IM")).toList()) {
        const QVariantMap fields = entry.toMap();
        auto im = std::make_shared<WSPSIm>();
        if (!setContactText(*im, WSPSIm::ksData, fields, QStringLiteral("username")))
            continue;
        const QString service = fields.value(QStringLiteral("service")).toString();
        const int protocol = imProtocol(service);
        im->setIProtocol(protocol);
        // AIM is the phone's protocol 0, which it assumes when none is sent.
        if (protocol != 0)
            WSPresence::flag(*im, WSPSIm::kiProtocol);
        if (protocol < 0 && !service.isEmpty()) {
            im->setSCustomProtocol(service);
            WSPresence::flag(*im, WSPSIm::ksCustomProtocol);
        }
        ims.append(im);
    }
    return contactCollectionOf(ims, &WSCollectionOfPSIm::setPSIms, WSCollectionOfPSIm::kPSIms);
}

std::shared_ptr<WSCollectionOfPSEmail> ToWSCollectionOfPSEmail(const QVariantMap& record)
{
    // Email1 holds the work addresses, Email2 the home ones.
    static const std::pair<const char*, int> lists[] = {{"Email1", 2}, {"Email2", 1}, {"Email3", 3}};
    QList<std::shared_ptr<WSPSEmail>> emails;
    for (const auto& [key, type] : lists) {
        for (const QString& address : contactTexts(record.value(QString::fromLatin1(key)))) {
            auto email = std::make_shared<WSPSEmail>();
            email->setSEmailAddr(address);
            WSPresence::flag(*email, WSPSEmail::ksEmailAddr);
            email->setIEmailType(type);
            WSPresence::flag(*email, WSPSEmail::kiEmailType);
            emails.append(email);
        }
    }
    return contactCollectionOf(emails, &WSCollectionOfPSEmail::setPSEmails, WSCollectionOfPSEmail::kPSEmails);
}

std::shared_ptr<WSCollectionOfPSGroupMembership> ToWSCollectionOfPSGroupMembership(const QVariantMap& record)
{
    // The group travels by name: the phone store finds its own group of that
    // name.
    QList<std::shared_ptr<WSPSGroupMembership>> memberships;
    for (const QString& name : contactTexts(record.value(QStringLiteral("Group")))) {
        auto membership = std::make_shared<WSPSGroupMembership>();
        membership->setSGroupSourceID(name);
        WSPresence::flag(*membership, WSPSGroupMembership::ksGroupSourceID);
        memberships.append(membership);
    }
    return contactCollectionOf(memberships, &WSCollectionOfPSGroupMembership::setPSGroupMemberships,
                        WSCollectionOfPSGroupMembership::kPSGroupMemberships);
}

std::shared_ptr<WSPSPhoto> ToWSPSPhoto(const QVariantMap& record, qint64 rawContactId)
{
    const auto found = record.constFind(QStringLiteral("Photo"));
    if (found == record.constEnd())
        return nullptr;
    auto photo = std::make_shared<WSPSPhoto>();
    photo->setBytePhoto(QString::fromLatin1(phonePhotoData(found->toByteArray()).toBase64()));
    WSPresence::flag(*photo, WSPSPhoto::kbytePhoto);
    photo->setLRawContactId(rawContactId);
    if (rawContactId != 0)
        WSPresence::flag(*photo, WSPSPhoto::klRawContactId);
    return photo;
}

namespace {

template <class Part>
void setContactPart(WSPSRawContact& contact, void (WSPSRawContact::*setter)(const std::shared_ptr<Part>&),
                    const std::shared_ptr<Part>& part, int field)
{
    if (!part)
        return;
    (contact.*setter)(part);
    WSPresence::flag(contact, field);
}

} // namespace

std::shared_ptr<WSPSRawContact> ToWSPSRawContact(const QVariantMap& record, qint64 rawContactId)
{
    auto contact = std::make_shared<WSPSRawContact>();
    setContactPart(*contact, &WSPSRawContact::setStructuredName, ToWSPSStructuredName(record),
                   WSPSRawContact::kstructuredName);
    setContactPart(*contact, &WSPSRawContact::setOrganizations, ToWSCollectionOfPSOrganization(record),
                   WSPSRawContact::korganizations);
    setContactPart(*contact, &WSPSRawContact::setStructuredPostals, ToWSCollectionOfPSStructuredPostal(record),
                   WSPSRawContact::kstructuredPostals);
    setContactPart(*contact, &WSPSRawContact::setWebsites, ToWSCollectionOfPSWebsite(record),
                   WSPSRawContact::kwebsites);
    setContactPart(*contact, &WSPSRawContact::setNotes, ToWSCollectionOfPSNote(record), WSPSRawContact::knotes);
    setContactPart(*contact, &WSPSRawContact::setPhones, ToWSCollectionOfPSPhone(record), WSPSRawContact::kphones);
    setContactPart(*contact, &WSPSRawContact::setEvents, ToWSCollectionOfPSEvent(record), WSPSRawContact::kevents);
    setContactPart(*contact, &WSPSRawContact::setIms, ToWSCollectionOfPSIm(record), WSPSRawContact::kims);
    setContactPart(*contact, &WSPSRawContact::setEmails, ToWSCollectionOfPSEmail(record), WSPSRawContact::kemails);
    setContactPart(*contact, &WSPSRawContact::setGroupMemberships, ToWSCollectionOfPSGroupMembership(record),
                   WSPSRawContact::kgroupMemberships);
    setContactPart(*contact, &WSPSRawContact::setPhoto, ToWSPSPhoto(record, rawContactId), WSPSRawContact::kphoto);

    auto metadata = std::make_shared<WSPSRawContactMetaData>();
    metadata->setIDeleted(0);
    WSPresence::flag(*metadata, WSPSRawContactMetaData::kiDeleted);
    if (record.value(QStringLiteral("Favorite")).toBool()) {
        metadata->setIStarred(1);
        WSPresence::flag(*metadata, WSPSRawContactMetaData::kiStarred);
    }
    if (rawContactId >= 0) {
        metadata->setLID(rawContactId);
        WSPresence::flag(*metadata, WSPSRawContactMetaData::klID);
    }
    setContactPart(*contact, &WSPSRawContact::setMetadata, metadata, WSPSRawContact::kmetadata);
    return contact;
}
