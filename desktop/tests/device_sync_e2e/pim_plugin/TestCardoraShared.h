#pragma once
// What the tests share with the test contacts plug-in: the folder of its
// computer-side contact files, the phone row of a contact, and a hook it
// calls after each phone read (the plug-in's own function, found with dlsym
// in the loaded bundle), on which a test stops the phone in mid-pass.
#include "WSClassInfo.h"
#include "WSCollectionOfPSPhone.h"
#include "WSFieldInfo.h"
#include "WSObject.h"
#include "WSPSPhone.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSStructuredName.h"

#include <QDateTime>
#include <QStandardPaths>
#include <QString>
#include <QTimeZone>

#include <memory>

// Called on the plug-in's worker with the count of phone reads of the run.
using TestCardoraPhoneReadHook = void (*)(int reads);
inline constexpr const char* testCardoraHookSetter = "testCardoraSetPhoneReadHook";
// In a process of its own: the phone read of a run at which the plug-in says
// "held <pid>" on standard output and waits there to be killed.
inline constexpr const char* testCardoraHoldVariable = "ORBILO_TEST_CARDORA_HOLD";

// One JSON file a contact, "<id>.json": {"name": ..., "number": ...}.
inline QString testCardoraContactsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/CardoraContacts");
}

inline void testCardoraMarkPresent(WSObject& object, int field)
{
    const WSFieldInfo& info = object.classInfo().fields()[std::size_t(field)];
    object.setBitmap(info.mask, object.bitmap(info.mask) | info.bitMask());
}

// "yyyy-MM-dd HH:mm:ss" GMT, the form of a row's "sSync4".
inline QString testCardoraGmtText(const QDateTime& time)
{
    return time.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A row's stamp in ms since 1970; 0 when it has none.
inline qint64 testCardoraStampOf(const QString& gmtText)
{
    QDateTime time = QDateTime::fromString(gmtText, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!time.isValid())
        return 0;
    time.setTimeZone(QTimeZone::utc());
    return time.toMSecsSinceEpoch();
}

// The phone row of a contact of the account, a name and a mobile number,
// stamped sync4; id 0 for a new row.
inline std::shared_ptr<WSPSRawContact> testCardoraPhoneRow(const QString& name, const QString& number, qint64 id,
                                                           const QString& accountName, const QString& accountType,
                                                           const QString& sync4)
{
    auto metadata = std::make_shared<WSPSRawContactMetaData>();
    if (id > 0) {
        metadata->setLID(id);
        testCardoraMarkPresent(*metadata, WSPSRawContactMetaData::klID);
    }
    metadata->setSAccountName(accountName);
    testCardoraMarkPresent(*metadata, WSPSRawContactMetaData::ksAccountName);
    metadata->setSAccountType(accountType);
    testCardoraMarkPresent(*metadata, WSPSRawContactMetaData::ksAccountType);
    metadata->setSSync4(sync4);
    testCardoraMarkPresent(*metadata, WSPSRawContactMetaData::ksSync4);

    auto structured = std::make_shared<WSPSStructuredName>();
    structured->setSDisplayName(name);
    testCardoraMarkPresent(*structured, WSPSStructuredName::ksDisplayName);
    structured->setSGivenName(name);
    testCardoraMarkPresent(*structured, WSPSStructuredName::ksGivenName);

    auto phone = std::make_shared<WSPSPhone>();
    phone->setSNumber(number);
    testCardoraMarkPresent(*phone, WSPSPhone::ksNumber);
    phone->setIType(2);
    testCardoraMarkPresent(*phone, WSPSPhone::kiType);
    auto phones = std::make_shared<WSCollectionOfPSPhone>();
    phones->setPSPhones(QList<std::shared_ptr<WSPSPhone>>{phone});
    testCardoraMarkPresent(*phones, WSCollectionOfPSPhone::kPSPhones);

    auto contact = std::make_shared<WSPSRawContact>();
    contact->setMetadata(metadata);
    testCardoraMarkPresent(*contact, WSPSRawContact::kmetadata);
    contact->setStructuredName(structured);
    testCardoraMarkPresent(*contact, WSPSRawContact::kstructuredName);
    contact->setPhones(phones);
    testCardoraMarkPresent(*contact, WSPSRawContact::kphones);
    return contact;
}

// The name and first number of a phone row ("" for what it lacks).
inline std::pair<QString, QString> testCardoraNameAndNumber(const WSPSRawContact& contact)
{
    std::pair<QString, QString> card;
    if (const auto structured = contact.structuredName())
        card.first = structured->sDisplayName();
    if (const auto phones = contact.phones()) {
        const auto numbers = phones->PSPhones().value_or(QList<std::shared_ptr<WSPSPhone>>());
        if (!numbers.isEmpty() && numbers.first())
            card.second = numbers.first()->sNumber();
    }
    return card;
}
