#pragma once
// Small builders shared by Cardora's tests: raw contacts as the phone sends
// them, people as the book holds them, and the wire's round trip of a raw
// contact (its XML and back).
#include "ABGlobals.h"
#include "ABMultiValue.h"
#include "CTConversion.h"

#include "WSCollectionOfPSEmail.h"
#include "WSCollectionOfPSEvent.h"
#include "WSCollectionOfPSIm.h"
#include "WSCollectionOfPSNote.h"
#include "WSCollectionOfPSOrganization.h"
#include "WSCollectionOfPSPhone.h"
#include "WSCollectionOfPSStructuredPostal.h"
#include "WSCollectionOfPSWebsite.h"
#include "WSPSEmail.h"
#include "WSPSEvent.h"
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
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <QVariantMap>

#include <initializer_list>
#include <memory>
#include <utility>

namespace cardora_test {

inline ABMultiValue multi(std::initializer_list<std::pair<QVariant, QString>> entries)
{
    ABMultiValue value;
    for (const auto& [v, label] : entries)
        value.addValue(v, label);
    return value;
}

inline QVariantMap im(const QString& service, const QString& user)
{
    return {{kABInstantMessageServiceKey, service}, {kABInstantMessageUsernameKey, user}};
}

template<class T>
std::shared_ptr<T> marked(std::shared_ptr<T> object, std::initializer_list<int> fields)
{
    for (const int field : fields)
        CTMark(*object, field);
    return object;
}

// A raw contact with names and the given e-mails and numbers.
inline std::shared_ptr<WSPSRawContact> rawContact(const QString& given, const QString& family,
                                                  const QStringList& emails = {}, const QStringList& numbers = {})
{
    auto contact = std::make_shared<WSPSRawContact>();
    auto name = std::make_shared<WSPSStructuredName>();
    name->setSGivenName(given);
    name->setSFamilyName(family);
    contact->setStructuredName(marked(name, {WSPSStructuredName::ksGivenName, WSPSStructuredName::ksFamilyName}));
    QList<std::shared_ptr<WSPSEmail>> emailList;
    for (const QString& address : emails) {
        auto email = std::make_shared<WSPSEmail>();
        email->setSEmailAddr(address);
        email->setIEmailType(1);
        emailList.append(marked(email, {WSPSEmail::ksEmailAddr, WSPSEmail::kiEmailType}));
    }
    auto emailCollection = std::make_shared<WSCollectionOfPSEmail>();
    emailCollection->setPSEmails(emailList);
    contact->setEmails(marked(emailCollection, {WSCollectionOfPSEmail::kPSEmails}));
    QList<std::shared_ptr<WSPSPhone>> phoneList;
    for (const QString& number : numbers) {
        auto phone = std::make_shared<WSPSPhone>();
        phone->setSNumber(number);
        phone->setIType(2);
        phoneList.append(marked(phone, {WSPSPhone::ksNumber, WSPSPhone::kiType}));
    }
    auto phoneCollection = std::make_shared<WSCollectionOfPSPhone>();
    phoneCollection->setPSPhones(phoneList);
    contact->setPhones(marked(phoneCollection, {WSCollectionOfPSPhone::kPSPhones}));
    auto metadata = std::make_shared<WSPSRawContactMetaData>();
    metadata->setIDeleted(0);
    contact->setMetadata(marked(metadata, {WSPSRawContactMetaData::kiDeleted}));
    CTMark(*contact, WSPSRawContact::kstructuredName);
    CTMark(*contact, WSPSRawContact::kemails);
    CTMark(*contact, WSPSRawContact::kphones);
    CTMark(*contact, WSPSRawContact::kmetadata);
    return contact;
}

// The raw contact as it crosses the wire: written as XML and read back.
inline std::shared_ptr<WSPSRawContact> overTheWire(const WSPSRawContact& contact)
{
    const QByteArray xml = contact.toXMLDocument(QStringLiteral("PSRawContact"));
    const auto root = WSXMLDocument::rootElementWithData(xml, nullptr);
    return root ? WSPSRawContact::initFromXML(*root) : nullptr;
}

} // namespace cardora_test
