// A person as the phone's raw contact and back: the type tables, the
// primary number, edit mode's empty parts, dates, instant-message services,
// addresses, and round trips over the wire that keep every field but what
// is dropped on purpose.
#include "CardoraTestSupport.h"
#include "PCIO_Sub_CT.h"

#include "ABPerson.h"

#include <gtest/gtest.h>

using namespace cardora_test;

namespace {

template<class Item, class Collection>
QList<std::shared_ptr<Item>> itemsIn(const std::shared_ptr<Collection>& collection,
                                     std::optional<QList<std::shared_ptr<Item>>> (Collection::*getter)() const)
{
    return collection ? (collection.get()->*getter)().value_or(QList<std::shared_ptr<Item>>())
                      : QList<std::shared_ptr<Item>>();
}

bool isMarked(const WSObject& object, int field)
{
    return (object.bitmap(1) & (quint32(1) << field)) != 0;
}

TEST(CardoraConversion, primaryNumberFollowsThePriorityOfTypes)
{
    const struct
    {
        QList<QString> labels;
        QList<qint32> types;
        int primary;
    } cases[] = {
        {{kABPhoneHomeLabel, kABPhoneMobileLabel}, {1, 2}, 1},
        {{kABPhoneHomeLabel, kABPhoneMainLabel}, {1, 10}, 0},
        {{kABPhoneiPhoneLabel}, {7}, 0},
        {{kABPhoneMainLabel, kABPhonePagerLabel, kABPhoneWorkFAXLabel}, {10, 6, 4}, 2},
        {{kABPhoneHomeFAXLabel, kABPhoneWorkLabel, kABOtherLabel}, {5, 3, 7}, 1},
    };
    for (const auto& c : cases) {
        ABPerson person(QStringLiteral("p"));
        ABMultiValue numbers;
        for (int i = 0; i < c.labels.size(); ++i)
            numbers.addValue(QStringLiteral("+%1").arg(i), c.labels.at(i));
        person.setValue(QVariant::fromValue(numbers), kABPhoneProperty);
        const auto phones = itemsIn(f_WSCollectionOfPSPhone(person, false), &WSCollectionOfPSPhone::PSPhones);
        ASSERT_EQ(phones.size(), c.labels.size());
        for (int i = 0; i < phones.size(); ++i) {
            EXPECT_EQ(phones.at(i)->iType(), c.types.at(i));
            EXPECT_EQ(phones.at(i)->iIsPrimary(), i == c.primary ? 1 : 0) << i;
            EXPECT_EQ(phones.at(i)->iIsSuperPrimary(), i == c.primary ? 1 : 0);
            EXPECT_TRUE(isMarked(*phones.at(i), WSPSPhone::kiIsPrimary));
        }
    }
}

TEST(CardoraConversion, editModeMarksEveryPartAnAddOnlyWhatHasAValue)
{
    ABPerson person(QStringLiteral("p"));
    person.setValue(QStringLiteral("Ann"), kABFirstNameProperty);
    const auto add = f_WSPSRawContact(person, QStringLiteral("vorl"), QStringLiteral("type"), -1);
    EXPECT_FALSE(add->notes());
    EXPECT_FALSE(isMarked(*add, WSPSRawContact::knotes));
    EXPECT_FALSE(isMarked(*add, WSPSRawContact::kphoto));
    EXPECT_FALSE(isMarked(*add->metadata(), WSPSRawContactMetaData::klID));
    EXPECT_FALSE(isMarked(*add->metadata(), WSPSRawContactMetaData::kiStarred));
    EXPECT_FALSE(isMarked(*add->structuredName(), WSPSStructuredName::ksFamilyName));

    const auto edit = f_WSPSRawContact(person, QStringLiteral("vorl"), QStringLiteral("type"), 42);
    for (const int part : {WSPSRawContact::knotes, WSPSRawContact::kphones, WSPSRawContact::kemails,
                           WSPSRawContact::kevents, WSPSRawContact::kims, WSPSRawContact::kwebsites,
                           WSPSRawContact::korganizations, WSPSRawContact::kstructuredPostals, WSPSRawContact::kphoto})
        EXPECT_TRUE(isMarked(*edit, part)) << part;
    const auto notes = itemsIn(edit->notes(), &WSCollectionOfPSNote::PSNotes);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first()->sNote().isEmpty());
    EXPECT_TRUE(isMarked(*notes.first(), WSPSNote::ksNote));
    EXPECT_TRUE(itemsIn(edit->phones(), &WSCollectionOfPSPhone::PSPhones).isEmpty());
    EXPECT_TRUE(isMarked(*edit->phones(), WSCollectionOfPSPhone::kPSPhones));
    EXPECT_EQ(edit->metadata()->lID(), 42);
    EXPECT_EQ(edit->metadata()->iStarred(), 0);
    EXPECT_TRUE(isMarked(*edit->metadata(), WSPSRawContactMetaData::kiStarred));
    EXPECT_EQ(edit->photo()->lRawContactId(), 42);
    EXPECT_TRUE(isMarked(*edit->structuredName(), WSPSStructuredName::ksFamilyName));
    EXPECT_EQ(edit->metadata()->sAccountName(), QStringLiteral("vorl"));
}

TEST(CardoraConversion, datesServicesAndWebSitesBothWays)
{
    ABPerson person(QStringLiteral("p"));
    person.setValue(QDate(1990, 1, 31), kABBirthdayProperty);
    person.setValue(QVariant::fromValue(multi({{QDate(2001, 6, 1), kABAnniversaryLabel},
                                               {QDate(1999, 1, 1), kABOtherLabel},
                                               {QDate(2011, 6, 1), kABAnniversaryLabel}})),
                    kABOtherDatesProperty);
    person.setValue(QVariant::fromValue(multi({{im(kABInstantMessageServiceICQ, "123"), kABHomeLabel},
                                               {im(kABInstantMessageServiceAIM, "aim1"), kABHomeLabel},
                                               {im(kABInstantMessageServiceSkype, "sky.pe"), kABWorkLabel},
                                               {im(kABInstantMessageServiceOther, "other"), kABHomeLabel}})),
                    kABInstantMessageProperty);
    person.setValue(QVariant::fromValue(multi({{QStringLiteral("h"), kABHomeLabel},
                                               {QStringLiteral("w"), kABWorkLabel},
                                               {QStringLiteral("o"), kABOtherLabel}})),
                    kABURLsProperty);
    const auto contact = f_WSPSRawContact(person, "a", "t", -1);

    const auto events = itemsIn(contact->events(), &WSCollectionOfPSEvent::PSEvents);
    ASSERT_EQ(events.size(), 3);
    const QList<std::pair<QString, qint32>> sentEvents{{"1990-01-31", 3}, {"2001-06-01", 1}, {"2011-06-01", 1}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::make_pair(events.at(i)->sStartDate(), events.at(i)->iType()), sentEvents.at(i));

    const auto ims = itemsIn(contact->ims(), &WSCollectionOfPSIm::PSIms);
    ASSERT_EQ(ims.size(), 4);
    const QList<qint32> protocols{6, 0, 3, -1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ims.at(i)->iProtocol(), protocols.at(i));
        EXPECT_EQ(isMarked(*ims.at(i), WSPSIm::kiProtocol), protocols.at(i) != 0) << "AIM goes without its bit";
    }
    const auto sites = itemsIn(contact->websites(), &WSCollectionOfPSWebsite::PSWebsites);
    ASSERT_EQ(sites.size(), 3);
    EXPECT_EQ((QList<qint32>{sites.at(0)->iType(), sites.at(1)->iType(), sites.at(2)->iType()}),
              (QList<qint32>{1, 5, 7}));

    // Back: the phone's texts in the numeric day forms; the first
    // anniversary replaces the person's other dates, a second one is
    // dropped; services stay; web-site types 0 and 1 read as home.
    const auto back = overTheWire(*contact);
    ASSERT_TRUE(back);
    auto backEvents = itemsIn(back->events(), &WSCollectionOfPSEvent::PSEvents);
    backEvents.at(0)->setSStartDate(QStringLiteral("19900131"));
    back->websites()->PSWebsites()->at(1)->setIType(0);
    PCIO_Sub_CT store;
    ABPerson again(QStringLiteral("q"));
    again.setValue(QVariant::fromValue(multi({{QDate(1980, 1, 1), kABOtherLabel}})), kABOtherDatesProperty);
    store.copyItemtoPC(*back, again);
    EXPECT_EQ(again.valueForProperty(kABBirthdayProperty).toDate(), QDate(1990, 1, 31));
    EXPECT_EQ(again.multiValueForProperty(kABOtherDatesProperty), multi({{QDate(2001, 6, 1), kABAnniversaryLabel}}));
    EXPECT_EQ(again.multiValueForProperty(kABInstantMessageProperty),
              multi({{im(kABInstantMessageServiceICQ, "123"), kABHomeLabel},
                     {im(kABInstantMessageServiceAIM, "aim1"), kABHomeLabel},
                     {im(kABInstantMessageServiceSkype, "sky.pe"), kABHomeLabel},
                     {im(kABInstantMessageServiceOther, "other"), kABHomeLabel}}));
    EXPECT_EQ(again.multiValueForProperty(kABURLsProperty),
              multi({{QStringLiteral("h"), kABHomeLabel}, {QStringLiteral("w"), kABHomeLabel},
                     {QStringLiteral("o"), kABOtherLabel}}));
    EXPECT_EQ(CTWebsiteLabelOfType(5), kABWorkLabel);
    for (const char* text : {"2001-06-01", "20010601", "2001/06/01", "2001-06-01T00:00:00Z"})
        EXPECT_EQ(CTDateOfText(QLatin1String(text)), QDate(2001, 6, 1)) << text;
    for (const char* text : {"next tuesday", "", "06/01/2001"})
        EXPECT_FALSE(CTDateOfText(QLatin1String(text)).isValid()) << text;
}

// A birthday without a year travels as the phone keeps one ("--MM-dd") and
// comes back without a year, 29 February included.
TEST(CardoraConversion, aBirthdayWithoutAYearTravelsBothWaysWithoutOne)
{
    for (const QDate& day : {QDate(kABYearlessYear, 8, 21), QDate(kABYearlessYear, 2, 29)}) {
        SCOPED_TRACE(day.toString().toStdString());
        ABPerson person(QStringLiteral("yearless"));
        person.setValue(QStringLiteral("Ann"), kABFirstNameProperty);
        person.setValue(day, kABBirthdayProperty);
        const auto events = f_WSCollectionOfPSEvent(person, false);
        ASSERT_TRUE(events);
        const auto list = events->PSEvents().value_or(QList<std::shared_ptr<WSPSEvent>>());
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list.first()->sStartDate(), day.toString(QStringLiteral("--MM-dd")));
        const auto contact = f_WSPSRawContact(person, QString(), QString(), -1);
        ABPerson again(QStringLiteral("again"));
        PCIO_Sub_CT().copyItemtoPC(*contact, again);
        EXPECT_EQ(again.valueForProperty(kABBirthdayProperty).toDate(), day);
    }
    for (const char* text : {"--08-21", "--0821"})
        EXPECT_EQ(CTDateOfText(QLatin1String(text)), QDate(kABYearlessYear, 8, 21)) << text;
    for (const char* text : {"--13-01", "--02-30", "--"})
        EXPECT_FALSE(CTDateOfText(QLatin1String(text)).isValid()) << text;
}

// A phone edit comes back as the phone holds the contact: what it cannot
// hold of an unchanged value (a custom label it keeps as "other", an
// instant-message label, which address, web address or handle is
// preferred) stays as the person had it; what the phone changed wins.
TEST(CardoraConversion, aPhoneEditKeepsTheLabelsAndPreferencesThePhoneCannotHold)
{
    ABPerson before(QStringLiteral("kept"));
    before.setValue(QStringLiteral("Ann"), kABFirstNameProperty);
    ABMultiValue numbers = multi({{QStringLiteral("+1 111"), QStringLiteral("Assistant")},
                                  {QStringLiteral("+1 222"), QStringLiteral("Pager of sorts")}});
    before.setValue(QVariant::fromValue(numbers), kABPhoneProperty);
    ABMultiValue urls = multi({{QStringLiteral("https://a.example"), kABHomeLabel},
                               {QStringLiteral("https://b.example"), kABWorkLabel}});
    urls.setPrimaryIndex(1);
    before.setValue(QVariant::fromValue(urls), kABURLsProperty);
    ABMultiValue handles = multi({{im(kABInstantMessageServiceSkype, QStringLiteral("ann.s")), kABWorkLabel}});
    handles.setPrimaryIndex(0);
    before.setValue(QVariant::fromValue(handles), kABInstantMessageProperty);
    ABMultiValue addresses = multi({{QVariantMap{{kABAddressStreetKey, QStringLiteral("1 Main St")},
                                                 {kABAddressCityKey, QStringLiteral("Town")}},
                                     kABAddressWorkLabel}});
    addresses.setPrimaryIndex(0);
    before.setValue(QVariant::fromValue(addresses), kABAddressProperty);

    // Over the wire and back, the second number's kind changed on the phone.
    const auto contact = f_WSPSRawContact(before, QString(), QString(), 7);
    auto phones = contact->phones()->PSPhones().value_or(QList<std::shared_ptr<WSPSPhone>>());
    ASSERT_EQ(phones.size(), 2);
    phones[1]->setIType(2);
    ABPerson after(QStringLiteral("kept"));
    PCIO_Sub_CT().copyItemtoPC(*contact, after);
    PCIO_Sub_CT::keepWhatThePhoneCannotHold(before, after);

    const ABMultiValue keptNumbers = after.multiValueForProperty(kABPhoneProperty);
    ASSERT_EQ(keptNumbers.count(), 2);
    EXPECT_EQ(keptNumbers.labelAtIndex(0), QStringLiteral("Assistant"));
    EXPECT_EQ(keptNumbers.labelAtIndex(1), kABPhoneMobileLabel) << "the phone's change wins";
    EXPECT_EQ(after.multiValueForProperty(kABURLsProperty), urls);
    EXPECT_EQ(after.multiValueForProperty(kABInstantMessageProperty), handles);
    const ABMultiValue keptAddresses = after.multiValueForProperty(kABAddressProperty);
    ASSERT_EQ(keptAddresses.count(), 1);
    EXPECT_EQ(keptAddresses.primaryIndex(), 0);
    EXPECT_EQ(keptAddresses.labelAtIndex(0), kABAddressWorkLabel);
}

TEST(CardoraConversion, phoneAddressesKeepTheirStreetAndRegion)
{
    const struct
    {
        const char* street;
        const char* formatted;
        const char* expectedStreet;
    } cases[] = {
        {"1 Main St", "1 Main St, Town 9000", "1 Main St"},
        {nullptr, "1 Main St, Town 9000", "1 Main St, Town 9000"},
    };
    for (const auto& c : cases) {
        WSPSStructuredPostal postal;
        if (c.street)
            postal.setSStreet(QLatin1String(c.street));
        postal.setSFormattedAddress(QLatin1String(c.formatted));
        postal.setSCity(QStringLiteral("Town"));
        postal.setSRegion(QStringLiteral("North"));
        postal.setSPostCode(QStringLiteral("9000"));
        const QVariantMap address = PCIO_Sub_CT::getAddress(postal);
        EXPECT_EQ(address.value(kABAddressStreetKey).toString(), QLatin1String(c.expectedStreet));
        EXPECT_EQ(address.value(kABAddressStateKey).toString(), QStringLiteral("North"));
        EXPECT_EQ(address.value(kABAddressZIPKey).toString(), QStringLiteral("9000"));
        EXPECT_FALSE(address.contains(kABAddressCountryKey));
    }
}

// A person with every kind of field, as the book would hold one.
ABPerson everyField()
{
    ABPerson person(QStringLiteral("1-every"));
    person.setValue(QStringLiteral("Zoë \"Z\""), kABFirstNameProperty);
    person.setValue(QStringLiteral("Ångström\\"), kABLastNameProperty);
    person.setValue(QStringLiteral("Q"), kABMiddleNameProperty);
    person.setValue(QStringLiteral("Jr."), kABSuffixProperty);
    person.setValue(QStringLiteral("Dr."), kABTitleProperty);
    person.setValue(QStringLiteral("Zed"), kABNicknameProperty);
    person.setValue(QStringLiteral("Acme <&>"), kABOrganizationProperty);
    person.setValue(QStringLiteral("Lab"), kABDepartmentProperty);
    person.setValue(QStringLiteral("Boss"), kABJobTitleProperty);
    person.setValue(QStringLiteral("line one\nline two, 三"), kABNoteProperty);
    person.setValue(QDate(1980, 2, 29), kABBirthdayProperty);
    person.setValue(QVariant::fromValue(multi({{QVariantMap{{kABAddressStreetKey, "1 Rue"},
                                                            {kABAddressCityKey, "Paris"},
                                                            {kABAddressStateKey, "IDF"},
                                                            {kABAddressZIPKey, "75001"},
                                                            {kABAddressCountryKey, "France"},
                                                            {kABAddressPOBoxKey, "BP 12"},
                                                            {kABAddressExtendedKey, "Bat. C"}},
                                                kABWorkLabel},
                                               {QVariantMap{{kABAddressCityKey, "Oslo"}}, kABOtherLabel}})),
                    kABAddressProperty);
    person.setValue(QVariant::fromValue(multi({{QStringLiteral("+1"), kABPhoneMobileLabel},
                                               {QStringLiteral("+2"), kABPhoneHomeLabel},
                                               {QStringLiteral("+3"), kABPhoneWorkLabel},
                                               {QStringLiteral("+4"), kABPhoneWorkFAXLabel},
                                               {QStringLiteral("+5"), kABPhoneHomeFAXLabel},
                                               {QStringLiteral("+6"), kABPhonePagerLabel},
                                               {QStringLiteral("+7"), kABOtherLabel},
                                               {QStringLiteral("+8"), kABPhoneMainLabel}})),
                    kABPhoneProperty);
    person.setValue(QVariant::fromValue(multi({{QStringLiteral("a@h"), kABHomeLabel},
                                               {QStringLiteral("a@w"), kABWorkLabel},
                                               {QStringLiteral("a@o"), kABOtherLabel}})),
                    kABEmailProperty);
    person.setValue(QVariant::fromValue(multi({{im(kABInstantMessageServiceSkype, "zoe.skype"), kABHomeLabel},
                                               {im(kABInstantMessageServiceJabber, "z@x"), kABHomeLabel}})),
                    kABInstantMessageProperty);
    person.setValue(QVariant::fromValue(multi({{QStringLiteral("https://h"), kABHomeLabel},
                                               {QStringLiteral("https://w"), kABWorkLabel}})),
                    kABURLsProperty);
    person.setValue(QVariant::fromValue(multi({{QDate(2001, 6, 1), kABAnniversaryLabel}})), kABOtherDatesProperty);
    person.setImageData(QByteArray("\xff\xd8\xff\xe0JFIF\x00", 9));
    return person;
}

void expectSamePerson(const ABPerson& a, const ABPerson& b)
{
    for (const QString& property : ABPerson::properties()) {
        if (property == kABUIDProperty || property == kABModificationDateProperty)
            continue;
        if (a.valueForProperty(property).typeId() == QMetaType::fromType<ABMultiValue>().id())
            EXPECT_EQ(a.multiValueForProperty(property), b.multiValueForProperty(property)) << property.toStdString();
        else
            EXPECT_EQ(a.valueForProperty(property), b.valueForProperty(property)) << property.toStdString();
    }
    EXPECT_EQ(a.imageData(), b.imageData());
}

TEST(CardoraConversion, personToPhoneToPersonKeepsEveryField)
{
    // Dropped on purpose, so left out of the person: instant messages come
    // back labelled home, a second anniversary is dropped, labels outside
    // the type tables come back as other.
    // A preferred number or address comes back preferred; the phone's
    // primary one for a person who prefers none is no preference.
    const struct
    {
        const char* what;
        qsizetype preferredNumber;
        qsizetype preferredEmail;
    } cases[] = {{"no preference", -1, -1}, {"the home fax and the work address", 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ABPerson person = everyField();
        for (const auto& [property, at] : {std::pair{&kABPhoneProperty, c.preferredNumber},
                                           std::pair{&kABEmailProperty, c.preferredEmail}}) {
            ABMultiValue values = person.multiValueForProperty(*property);
            values.setPrimaryIndex(at);
            person.setValue(QVariant::fromValue(values), *property);
        }
        for (const qint64 phoneID : {qint64(-1), qint64(7)}) {
            const auto wire = overTheWire(*f_WSPSRawContact(person, "vorl", "type", phoneID));
            ASSERT_TRUE(wire);
            PCIO_Sub_CT store;
            ABPerson back(QStringLiteral("back"));
            ASSERT_TRUE(store.copyItemtoPC(*wire, back));
            PCIO_Sub_CT::keepPreferences(back, false, false);
            expectSamePerson(person, back);
        }
    }
}

TEST(CardoraConversion, phoneToPersonToPhoneKeepsEveryField)
{
    // The phone's contact as the person would send it; dropped on purpose:
    // the formatted address text, instant-message types and the primary
    // flags, which the person's side works out again.
    const auto sent = f_WSPSRawContact(everyField(), "vorl", "type", -1);
    const auto phone = overTheWire(*sent);
    PCIO_Sub_CT store;
    ABPerson person(QStringLiteral("p"));
    store.copyItemtoPC(*phone, person);
    const auto again = overTheWire(*f_WSPSRawContact(person, "vorl", "type", -1));
    EXPECT_EQ(again->toXMLDocument(QStringLiteral("PSRawContact")), phone->toXMLDocument(QStringLiteral("PSRawContact")));
}

TEST(CardoraConversion, uniqueIdsAsNumbers)
{
    const std::pair<const char*, qint64> cases[] = {
        {"12345-AB", 12345}, {"ABC-1", 0}, {"", 0}, {"99999999999999999999:ABPerson", 2147483647}, {"0042", 42}};
    for (const auto& [uid, id] : cases)
        EXPECT_EQ(PCIO_Sub_CT::idOfUniqueId(QLatin1String(uid)), id) << uid;
}

} // namespace
