#pragma once
// Phone raw contacts for the Olcontra tests, built field by field.
#include "OLContactScript.h"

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

#include <QPair>
#include <QString>

#include <memory>
#include <utility>

namespace olcontra_test {

inline std::shared_ptr<WSPSRawContact> bareContact()
{
    auto contact = std::make_shared<WSPSRawContact>();
    contact->setMetadata(std::make_shared<WSPSRawContactMetaData>());
    return contact;
}

inline void setName(WSPSRawContact& contact, const QString& given, const QString& family, const QString& middle = {},
                    const QString& suffix = {})
{
    auto name = std::make_shared<WSPSStructuredName>();
    name->setSGivenName(given);
    name->setSFamilyName(family);
    name->setSMiddleName(middle);
    name->setSSuffix(suffix);
    contact.setStructuredName(name);
}

inline void setPhones(WSPSRawContact& contact, const QList<QPair<int, QString>>& phones)
{
    QList<std::shared_ptr<WSPSPhone>> list;
    for (const auto& [type, number] : phones) {
        auto phone = std::make_shared<WSPSPhone>();
        phone->setIType(type);
        phone->setSNumber(number);
        list.append(phone);
    }
    auto collection = std::make_shared<WSCollectionOfPSPhone>();
    collection->setPSPhones(list);
    contact.setPhones(collection);
}

inline void setEmails(WSPSRawContact& contact, const QList<QPair<int, QString>>& emails)
{
    QList<std::shared_ptr<WSPSEmail>> list;
    for (const auto& [type, address] : emails) {
        auto email = std::make_shared<WSPSEmail>();
        email->setIEmailType(type);
        email->setSEmailAddr(address);
        list.append(email);
    }
    auto collection = std::make_shared<WSCollectionOfPSEmail>();
    collection->setPSEmails(list);
    contact.setEmails(collection);
}

inline void setIms(WSPSRawContact& contact, const QList<QPair<int, QString>>& ims)
{
    QList<std::shared_ptr<WSPSIm>> list;
    for (const auto& [protocol, address] : ims) {
        auto im = std::make_shared<WSPSIm>();
        im->setIProtocol(protocol);
        im->setSData(address);
        list.append(im);
    }
    auto collection = std::make_shared<WSCollectionOfPSIm>();
    collection->setPSIms(list);
    contact.setIms(collection);
}

inline void setEvents(WSPSRawContact& contact, const QList<QPair<int, QString>>& events)
{
    QList<std::shared_ptr<WSPSEvent>> list;
    for (const auto& [type, day] : events) {
        auto event = std::make_shared<WSPSEvent>();
        event->setIType(type);
        event->setSStartDate(day);
        list.append(event);
    }
    auto collection = std::make_shared<WSCollectionOfPSEvent>();
    collection->setPSEvents(list);
    contact.setEvents(collection);
}

inline void setWebsites(WSPSRawContact& contact, const QList<QPair<int, QString>>& sites)
{
    QList<std::shared_ptr<WSPSWebsite>> list;
    for (const auto& [type, url] : sites) {
        auto site = std::make_shared<WSPSWebsite>();
        site->setIType(type);
        site->setSUrl(url);
        list.append(site);
    }
    auto collection = std::make_shared<WSCollectionOfPSWebsite>();
    collection->setPSWebsites(list);
    contact.setWebsites(collection);
}

struct Postal
{
    int type;
    QString street, city, region, country, code;
};

inline void setPostals(WSPSRawContact& contact, const QList<Postal>& postals)
{
    QList<std::shared_ptr<WSPSStructuredPostal>> list;
    for (const Postal& value : postals) {
        auto postal = std::make_shared<WSPSStructuredPostal>();
        postal->setIType(value.type);
        postal->setSStreet(value.street);
        postal->setSCity(value.city);
        postal->setSRegion(value.region);
        postal->setSCountry(value.country);
        postal->setSPostCode(value.code);
        list.append(postal);
    }
    auto collection = std::make_shared<WSCollectionOfPSStructuredPostal>();
    collection->setPSStructuredPostals(list);
    contact.setStructuredPostals(collection);
}

inline void setOrganization(WSPSRawContact& contact, const QString& company, const QString& title, const QString& department)
{
    auto organization = std::make_shared<WSPSOrganization>();
    organization->setSCompany(company);
    organization->setSTitle(title);
    organization->setSDepartment(department);
    auto collection = std::make_shared<WSCollectionOfPSOrganization>();
    collection->setPSOrganizations(QList<std::shared_ptr<WSPSOrganization>>{organization});
    contact.setOrganizations(collection);
}

inline void setNote(WSPSRawContact& contact, const QString& text)
{
    auto note = std::make_shared<WSPSNote>();
    note->setSNote(text);
    auto collection = std::make_shared<WSCollectionOfPSNote>();
    collection->setPSNotes(QList<std::shared_ptr<WSPSNote>>{note});
    contact.setNotes(collection);
}

inline void setGroups(WSPSRawContact& contact, const QStringList& names)
{
    QList<std::shared_ptr<WSPSGroupMembership>> list;
    for (const QString& name : names) {
        auto membership = std::make_shared<WSPSGroupMembership>();
        membership->setSGroupSourceID(name);
        list.append(membership);
    }
    auto collection = std::make_shared<WSCollectionOfPSGroupMembership>();
    collection->setPSGroupMemberships(list);
    contact.setGroupMemberships(collection);
}

inline void setPhoto(WSPSRawContact& contact, const QByteArray& bytes)
{
    auto photo = std::make_shared<WSPSPhoto>();
    photo->setBytePhoto(QString::fromLatin1(bytes.toBase64()));
    contact.setPhoto(photo);
}

// A contact of every kind of field, with a quote, a backslash, a line break
// and "end tell" in its values.
inline std::shared_ptr<WSPSRawContact> richContact()
{
    auto contact = bareContact();
    contact->metadata()->setIStarred(1);
    setName(*contact, QStringLiteral("Ann \"Q\""), QStringLiteral("O\\Brien"));
    setOrganization(*contact, QStringLiteral("Acme"), QString(), QString());
    setPostals(*contact, {{3, QStringLiteral("1 Way"), QStringLiteral("Town"), {}, {}, {}}});
    setWebsites(*contact, {{5, QStringLiteral("http://w.example")}});
    setNote(*contact, QStringLiteral("Line1\nend tell"));
    setPhones(*contact, {{3, QStringLiteral("111")}, {3, QStringLiteral("222")}, {12, QStringLiteral("333")}});
    setEvents(*contact, {{3, QStringLiteral("1980-02-29")}});
    setIms(*contact, {{3, QStringLiteral("sk\"y")}});
    setEmails(*contact, {{2, QStringLiteral("a@x")}, {1, QStringLiteral("b@x")}, {3, QStringLiteral("c@x")}});
    setGroups(*contact, {QStringLiteral("Fam \"1\"")});
    setPhoto(*contact, QByteArray("\x01\x02", 2));
    return contact;
}

} // namespace olcontra_test
