#include "PCIO_Sub_CT.h"

#include "ABAddressBook.h"
#include "ABGlobals.h"
#include "ABGroup.h"
#include "ABPerson.h"
#include "Basilo.h"
#include "CTConversion.h"
#include "PCLogControl.h"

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

#include <QFileInfo>
#include <QHash>
#include <QVariantMap>

#include <array>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>

const QString PCIO_Sub_CT::storeID = QStringLiteral("AddressBook");

namespace {

std::shared_ptr<WSPSRawContact> contactOf(const std::any& item)
{
    if (const auto* contact = std::any_cast<std::shared_ptr<WSPSRawContact>>(&item))
        return *contact;
    return nullptr;
}

template<class List>
auto itemsOf(const std::shared_ptr<List>& list, auto getter)
{
    using Items = typename std::invoke_result_t<decltype(getter), List&>::value_type;
    return list ? (list.get()->*getter)().value_or(Items()) : Items();
}

QString nameKey(const QString& given, const QString& middle, const QString& family)
{
    return given + middle + family;
}

// Each of the person's texts, in order, pairs off with a not yet taken
// equal text of the contact; the counts are equal.
bool pairOff(const QStringList& mine, QStringList theirs)
{
    if (mine.size() != theirs.size())
        return false;
    for (const QString& text : mine) {
        const qsizetype at = theirs.indexOf(text);
        if (at < 0)
            return false;
        theirs.removeAt(at);
    }
    return true;
}

QStringList textsOf(const ABMultiValue& values)
{
    QStringList texts;
    for (const ABMultiValue::Entry& entry : values.entries())
        texts.append(entry.value.toString());
    return texts;
}

using Guid = std::array<unsigned char, 16>;

// Every run digests every unique id of the book again: the digests are kept
// for the process, up to a bound that a book does not reach.
Guid guidOf(const QString& uid)
{
    constexpr qsizetype kept = 200000;
    static std::mutex lock;
    static QHash<QString, Guid> digests;
    {
        const std::scoped_lock locked(lock);
        if (const auto known = digests.constFind(uid); known != digests.constEnd())
            return *known;
    }
    Guid guid;
    unsigned char digest[16];
    Basilo::getGUID(digest, uid);
    std::copy(std::begin(digest), std::end(digest), guid.begin());
    const std::scoped_lock locked(lock);
    if (digests.size() >= kept)
        digests.clear();
    digests.insert(uid, guid);
    return guid;
}

QByteArray guidBytes(const unsigned char* guid)
{
    return QByteArray(reinterpret_cast<const char*>(guid), qsizetype(sizeof(Guid)));
}

QByteArray guidBytesOf(const ABPerson& person)
{
    return guidBytes(guidOf(person.uniqueId()).data());
}

} // namespace

PCIO_Sub_CT::~PCIO_Sub_CT() = default;

qint64 PCIO_Sub_CT::idOfUniqueId(const QString& uid)
{
    qint64 value = 0;
    for (const QChar c : uid) {
        if (c < u'0' || c > u'9')
            break;
        value = std::min<qint64>(value * 10 + (c.unicode() - u'0'), std::numeric_limits<qint32>::max());
    }
    return value;
}

void PCIO_Sub_CT::fillRecord(const ABPerson& person, QxBackItem* record, qint64 nid)
{
    record->nIDPC = nid;
    record->ldtPC = person.modificationDate().toMSecsSinceEpoch();
    const Guid guid = guidOf(person.uniqueId());
    std::memcpy(record->guidPC(), guid.data(), guid.size());
}

std::unique_ptr<QXBackList> PCIO_Sub_CT::f_GetEditList()
{
    mPeople.clear();
    mGroups.clear();
    mNotRead.clear();
    mWritten.clear();
    mHeld.clear();
    mABooks = ABAddressBook::sharedAddressBook(&m_error);
    if (!mABooks) {
        // A book that cannot be read is no empty book: the run fails.
        PCLogControl::outputLog("Pimora log: address book not read: %s", qUtf8Printable(m_error));
        return nullptr;
    }
    mPeople = mABooks->people();
    mGroups = mABooks->groups();
    const QList<ABUnreadCard> unread = mABooks->unreadCards();
    auto list = std::make_unique<QXBackList>(mPeople.size() + unread.size());
    for (const auto& person : std::as_const(mPeople)) {
        QxBackItem record;
        fillRecord(*person, &record, 0);
        list->f_AddItem(&record);
    }
    // Known by the unique id they name, so that their pairs are found and
    // left as they stand.
    for (const ABUnreadCard& card : unread) {
        PCLogControl::outputLog("Pimora log: card not read, left as it is: %s", qUtf8Printable(card.reason));
        QxBackItem record;
        const Guid guid = guidOf(card.uniqueId);
        std::memcpy(record.guidPC(), guid.data(), guid.size());
        list->f_AddItem(&record);
        mNotRead.append(card.fileName);
    }
    return list;
}

bool PCIO_Sub_CT::f_IsNotRead(qint64 nindex)
{
    return nindex >= mPeople.size() && nindex < mPeople.size() + mNotRead.size();
}

QStringList PCIO_Sub_CT::f_NotReadNames()
{
    return mNotRead;
}

QString PCIO_Sub_CT::f_NameOf(qint64 nid, qint64 nindex)
{
    if (nindex < 0 || nindex >= mPeople.size())
        return IQXIO::f_NameOf(nid, nindex);
    const ABPerson& person = *mPeople.at(nindex);
    QStringList parts;
    for (const QString* property : {&kABFirstNameProperty, &kABLastNameProperty}) {
        const QString part = person.valueForProperty(*property).toString();
        if (!part.isEmpty())
            parts.append(part);
    }
    if (!parts.isEmpty())
        return parts.join(u' ');
    return mABooks ? QFileInfo(mABooks->filePath(person)).fileName() : person.uniqueId();
}

std::any PCIO_Sub_CT::f_Get(qint64, qint64 nindex)
{
    if (nindex < 0 || nindex >= mPeople.size())
        return {};
    return mPeople.at(nindex);
}

qint64 PCIO_Sub_CT::f_Add(const std::any& item, QxBackItem* prt)
{
    const auto contact = contactOf(item);
    if (!contact || !mABooks || !prt)
        return -1;
    auto person = std::make_shared<ABPerson>();
    copyItemtoPC(*contact, *person);
    keepPreferences(*person, false, false);
    if (!mABooks->addRecord(person))
        return -1;
    updateGroups(*contact, *person);
    fillRecord(*person, prt, idOfUniqueId(person->uniqueId()));
    mWritten.append(person);
    mHeld.insert(guidBytesOf(*person));
    return 0;
}

qint64 PCIO_Sub_CT::f_Set(const std::any& item, qint64 nid, qint64 nindex, QxBackItem* prt)
{
    const auto contact = contactOf(item);
    if (!contact || !mABooks || !prt || nindex < 0 || nindex >= mPeople.size())
        return -1;
    ABPerson& person = *mPeople.at(nindex);
    const ABPerson before = person;
    const bool preferredNumber = person.multiValueForProperty(kABPhoneProperty).primaryIndex() >= 0;
    const bool preferredEmail = person.multiValueForProperty(kABEmailProperty).primaryIndex() >= 0;
    // The person keeps only what the raw contact gives.
    for (const QString& property : ABPerson::properties()) {
        if (person.valueForProperty(property).isValid())
            person.removeValueForProperty(property);
    }
    person.setImageData({});
    copyItemtoPC(*contact, person);
    keepWhatThePhoneCannotHold(before, person);
    keepPreferences(person, preferredNumber, preferredEmail);
    updateGroups(*contact, person);
    fillRecord(person, prt, nid);
    mWritten.append(mPeople.at(nindex));
    mHeld.insert(guidBytesOf(person));
    return 0;
}

qint64 PCIO_Sub_CT::f_Del(qint64, qint64 nindex)
{
    if (!mABooks || nindex < 0 || nindex >= mPeople.size())
        return -1;
    // A removal the book refuses is reported: the pair would otherwise be
    // forgotten while the person stays. One that does not reach the folder
    // fails the commit, and with it the run.
    if (!mABooks->removeRecord(mPeople.at(nindex))) {
        PCLogControl::outputLog("Pimora log: address book person not removed");
        return -1;
    }
    mHeld.insert(guidBytesOf(*mPeople.at(nindex)));
    return 0;
}

bool PCIO_Sub_CT::f_Commit()
{
    if (!mABooks || !mABooks->hasUnsavedChanges())
        return true;
    if (!mABooks->save(&m_error)) {
        PCLogControl::outputLog("Pimora log: address book not saved: %s", qUtf8Printable(m_error));
        return false;
    }
    return true;
}

void PCIO_Sub_CT::f_FillStamps(QXBackList& pairs)
{
    QHash<QByteArray, qint64> stamps;
    for (const auto& person : std::as_const(mWritten))
        stamps.insert(guidBytesOf(*person), person->modificationDate().toMSecsSinceEpoch());
    if (stamps.isEmpty())
        return;
    for (qint64 i = 0; i < pairs.f_Count(); ++i) {
        QxBackItem* record = pairs.f_GetBackByIndex(i);
        if (const auto stamp = stamps.constFind(guidBytes(record->guidPC())); stamp != stamps.constEnd())
            record->ldtPC = *stamp;
    }
}

bool PCIO_Sub_CT::f_Discard()
{
    // The book goes unsaved; the people's records stay as the folder has them.
    mABooks.reset();
    mPeople.clear();
    mGroups.clear();
    mWritten.clear();
    return true;
}

bool PCIO_Sub_CT::f_IsHeld(const QxBackItem& record)
{
    return mHeld.contains(guidBytes(record.guidPC()));
}

qint64 PCIO_Sub_CT::f_FindItem(const std::any& item, QXBackList* list)
{
    const auto contact = contactOf(item);
    if (!contact || mPeople.isEmpty())
        return -1;
    const auto name = contact->structuredName();
    const QString key = name ? nameKey(name->sGivenName(), name->sMiddleName(), name->sFamilyName()) : QString();
    QStringList emails;
    for (const auto& email : itemsOf(contact->emails(), &WSCollectionOfPSEmail::PSEmails))
        emails.append(email->sEmailAddr());
    QStringList numbers;
    for (const auto& phone : itemsOf(contact->phones(), &WSCollectionOfPSPhone::PSPhones))
        numbers.append(phone->sNumber());
    for (qint64 i = 0; i < mPeople.size(); ++i) {
        if (list && i < list->f_Count() && list->f_GetBackByIndex(i)->nUse == 1)
            continue;
        const ABPerson& person = *mPeople.at(i);
        const QString personKey = nameKey(person.valueForProperty(kABFirstNameProperty).toString(),
                                          person.valueForProperty(kABMiddleNameProperty).toString(),
                                          person.valueForProperty(kABLastNameProperty).toString());
        if (personKey != key)
            continue;
        if (!pairOff(textsOf(person.multiValueForProperty(kABEmailProperty)), emails))
            continue;
        if (pairOff(textsOf(person.multiValueForProperty(kABPhoneProperty)), numbers))
            return i;
    }
    return -1;
}

void PCIO_Sub_CT::keepPreferences(ABPerson& person, bool preferredNumber, bool preferredEmail)
{
    // Every contact the phone holds has a primary number and address: the
    // one this side sent as its default is no preference of the person's.
    const std::pair<const QString*, bool> kinds[] = {{&kABPhoneProperty, preferredNumber},
                                                     {&kABEmailProperty, preferredEmail}};
    for (const auto& [property, preferred] : kinds) {
        ABMultiValue values = person.multiValueForProperty(*property);
        if (preferred || values.primaryIndex() < 0)
            continue;
        const qsizetype fallback =
            property == &kABPhoneProperty ? CTDefaultPrimaryPhone(values) : CTDefaultPrimaryEmail(values);
        if (values.primaryIndex() == fallback) {
            values.setPrimaryIndex(-1);
            person.setValue(QVariant::fromValue(values), *property);
        }
    }
}

void PCIO_Sub_CT::keepWhatThePhoneCannotHold(const ABPerson& before, ABPerson& person)
{
    using KindOf = qint32 (*)(const QString&);
    const struct
    {
        const QString* property;
        // The phone's kind of a label; null: the phone keeps no label.
        KindOf kind;
        // The phone keeps which entry is preferred.
        bool keepsPrimary;
    } multis[] = {
        {&kABPhoneProperty, &CTPhoneTypeOfLabel, true},
        {&kABEmailProperty, &CTEmailTypeOfLabel, true},
        {&kABAddressProperty, &CTPostalTypeOfLabel, false},
        {&kABURLsProperty, &CTWebsiteTypeOfLabel, false},
        {&kABInstantMessageProperty, nullptr, false},
    };
    for (const auto& multi : multis) {
        const ABMultiValue was = before.multiValueForProperty(*multi.property);
        const ABMultiValue now = person.multiValueForProperty(*multi.property);
        if (was.count() == 0 || now.count() == 0)
            continue;
        ABMultiValue kept;
        std::vector<bool> taken(std::size_t(was.count()), false);
        qsizetype primary = now.primaryIndex();
        for (qsizetype j = 0; j < now.count(); ++j) {
            QString label = now.labelAtIndex(j);
            for (qsizetype i = 0; i < was.count(); ++i) {
                if (taken[std::size_t(i)] || was.valueAtIndex(i) != now.valueAtIndex(j))
                    continue;
                if (multi.kind && multi.kind(was.labelAtIndex(i)) != multi.kind(label))
                    continue;
                taken[std::size_t(i)] = true;
                label = was.labelAtIndex(i);
                if (!multi.keepsPrimary && primary < 0 && was.primaryIndex() == i)
                    primary = j;
                break;
            }
            kept.addValue(now.valueAtIndex(j), label);
        }
        kept.setPrimaryIndex(primary);
        if (!(kept == now))
            person.setValue(QVariant::fromValue(kept), *multi.property);
    }
}

QVariantMap PCIO_Sub_CT::getAddress(const WSPSStructuredPostal& postal)
{
    QVariantMap address;
    // The street comes from the street field; the formatted text only
    // stands in for a phone address that has no street.
    const QString street = !postal.sStreet().isEmpty() ? postal.sStreet() : postal.sFormattedAddress();
    const std::pair<const QString*, QString> parts[] = {
        {&kABAddressStreetKey, street},          {&kABAddressCityKey, postal.sCity()},
        {&kABAddressStateKey, postal.sRegion()}, {&kABAddressZIPKey, postal.sPostCode()},
        {&kABAddressCountryKey, postal.sCountry()}, {&kABAddressPOBoxKey, postal.sPoBox()},
        {&kABAddressExtendedKey, postal.sNeighborhood()},
    };
    for (const auto& [key, value] : parts) {
        if (!value.isEmpty())
            address.insert(*key, value);
    }
    return address;
}

bool PCIO_Sub_CT::copyItemtoPC(const WSPSRawContact& contact, ABPerson& person)
{
    const auto setText = [&](const QString& text, const QString& property) {
        if (!text.isEmpty())
            person.setValue(text, property);
    };
    if (const auto name = contact.structuredName()) {
        setText(name->sFamilyName(), kABLastNameProperty);
        setText(name->sMiddleName(), kABMiddleNameProperty);
        setText(name->sGivenName(), kABFirstNameProperty);
        setText(name->sSuffix(), kABSuffixProperty);
        setText(name->sPrefix(), kABTitleProperty);
    }
    if (const auto nickname = contact.nickname())
        setText(nickname->sName(), kABNicknameProperty);
    const auto organizations = itemsOf(contact.organizations(), &WSCollectionOfPSOrganization::PSOrganizations);
    if (!organizations.isEmpty() && organizations.first()) {
        setText(organizations.first()->sCompany(), kABOrganizationProperty);
        setText(organizations.first()->sTitle(), kABJobTitleProperty);
        setText(organizations.first()->sDepartment(), kABDepartmentProperty);
    }
    ABMultiValue addresses;
    for (const auto& postal : itemsOf(contact.structuredPostals(), &WSCollectionOfPSStructuredPostal::PSStructuredPostals)) {
        if (postal)
            addresses.addValue(getAddress(*postal), CTPostalLabelOfType(postal->iType()));
    }
    ABMultiValue urls;
    for (const auto& website : itemsOf(contact.websites(), &WSCollectionOfPSWebsite::PSWebsites)) {
        if (website && !website->sUrl().isEmpty())
            urls.addValue(website->sUrl(), CTWebsiteLabelOfType(website->iType()));
    }
    const auto notes = itemsOf(contact.notes(), &WSCollectionOfPSNote::PSNotes);
    if (!notes.isEmpty() && notes.first())
        setText(notes.first()->sNote(), kABNoteProperty);
    // The phone's primary number and address are the person's preferred
    // ones (kept apart from the tables, which carry no primary flags back).
    ABMultiValue numbers;
    for (const auto& phone : itemsOf(contact.phones(), &WSCollectionOfPSPhone::PSPhones)) {
        if (phone && !phone->sNumber().isEmpty()) {
            numbers.addValue(phone->sNumber(), CTPhoneLabelOfType(phone->iType()));
            if (phone->iIsSuperPrimary() != 0 && numbers.primaryIndex() < 0)
                numbers.setPrimaryIndex(numbers.count() - 1);
        }
    }
    ABMultiValue handles;
    for (const auto& im : itemsOf(contact.ims(), &WSCollectionOfPSIm::PSIms)) {
        if (im && !im->sData().isEmpty())
            handles.addValue(QVariantMap{{kABInstantMessageServiceKey, CTServiceOfProtocol(im->iProtocol())},
                                         {kABInstantMessageUsernameKey, im->sData()}},
                             kABAIMHomeLabel);
    }
    ABMultiValue emails;
    for (const auto& email : itemsOf(contact.emails(), &WSCollectionOfPSEmail::PSEmails)) {
        if (email && !email->sEmailAddr().isEmpty()) {
            emails.addValue(email->sEmailAddr(), CTEmailLabelOfType(email->iEmailType()));
            if (email->iIsSuperPrimary() != 0 && emails.primaryIndex() < 0)
                emails.setPrimaryIndex(emails.count() - 1);
        }
    }
    const std::pair<const QString*, const ABMultiValue*> multis[] = {
        {&kABAddressProperty, &addresses}, {&kABURLsProperty, &urls},      {&kABPhoneProperty, &numbers},
        {&kABInstantMessageProperty, &handles}, {&kABEmailProperty, &emails},
    };
    for (const auto& [property, values] : multis) {
        if (values->count() > 0)
            person.setValue(QVariant::fromValue(*values), *property);
    }
    bool anniversary = false;
    for (const auto& event : itemsOf(contact.events(), &WSCollectionOfPSEvent::PSEvents)) {
        if (!event)
            continue;
        const QDate date = CTDateOfText(event->sStartDate());
        if (!date.isValid())
            continue;
        if (event->iType() == 3) {
            person.setValue(date, kABBirthdayProperty);
        } else if (event->iType() == 1 && !anniversary) {
            ABMultiValue dates;
            dates.addValue(date, kABAnniversaryLabel);
            person.setValue(QVariant::fromValue(dates), kABOtherDatesProperty);
            anniversary = true;
        }
    }
    if (const auto photo = contact.photo(); photo && !photo->bytePhoto().isEmpty()) {
        const auto decoded = QByteArray::fromBase64Encoding(photo->bytePhoto().toLatin1());
        if (decoded)
            person.setImageData(*decoded);
    }
    return true;
}

std::shared_ptr<ABGroup> PCIO_Sub_CT::findGroup(const QString& name, const QList<std::shared_ptr<ABGroup>>& groups)
{
    for (const auto& group : groups) {
        if (group && group->valueForProperty(kABGroupNameProperty).toString() == name)
            return group;
    }
    return nullptr;
}

bool PCIO_Sub_CT::updateGroups(const WSPSRawContact& contact, ABPerson& person)
{
    for (const auto& group : person.parentGroups())
        group->removeMember(&person);
    QStringList names;
    for (const auto& membership : itemsOf(contact.groupMemberships(), &WSCollectionOfPSGroupMembership::PSGroupMemberships)) {
        if (membership && !membership->sGroupSourceID().isEmpty())
            names.append(membership->sGroupSourceID());
    }
    if (const auto metadata = contact.metadata(); metadata && metadata->iStarred() == 1)
        names.append(kZeltoFavorites);
    for (const QString& name : std::as_const(names)) {
        if (auto group = findGroup(name, mGroups)) {
            if (!findGroup(name, person.parentGroups()))
                group->addMember(&person);
            continue;
        }
        auto group = std::make_shared<ABGroup>();
        if (!group->setValue(name, kABGroupNameProperty) || !mABooks || !mABooks->addRecord(group))
            continue;
        group->addMember(&person);
        mGroups.append(group);
    }
    return true;
}
