// The contact categories' rules without a phone: what a backed-up raw
// contact becomes when it is sent (new or as a full update), which contacts,
// groups and numbers are the same, the phone's listing text, and the group
// and blocked-number copies.
#include "BlockedNumberSyncMac.h"
#include "BlockedNumberSyncPhone.h"
#include "ContactGroupSyncMac.h"
#include "ContactGroupSyncPhone.h"
#include "ContactIO.h"
#include "ContactSyncMac.h"
#include "ContactSyncPhone.h"
#include "WSPresence.h"

#include "WSCollectionOfPSEmail.h"
#include "WSCollectionOfPSPhone.h"
#include "WSPSBlockedNumber.h"
#include "WSPSContactGroup.h"
#include "WSPSEmail.h"
#include "WSPSPhone.h"
#include "WSPSPhoto.h"
#include "WSPSRawContact.h"
#include "WSPSRawContactMetaData.h"
#include "WSPSStructuredName.h"
#include "WSXMLDocument.h"
#include "WSXMLElement.h"

#include <gtest/gtest.h>

namespace {

template <class Record>
std::shared_ptr<Record> record(const QString& rootName, const QString& children)
{
    const QByteArray xml = (QStringLiteral("<") + rootName + QStringLiteral(" xmlns=\"urn:pavex:ruv:webservices\">") + children + QStringLiteral("</") + rootName
                            + QStringLiteral(">"))
                               .toUtf8();
    OBLError error;
    const auto root = WSXMLDocument::rootElementWithData(xml, &error);
    EXPECT_TRUE(root) << qPrintable(error.localizedDescription());
    return root ? Record::initFromXML(*root) : nullptr;
}

std::shared_ptr<WSPSRawContact> contact(const QString& children)
{
    return record<WSPSRawContact>(QStringLiteral("PSRawContact"), children);
}

QString phoneRows(const QList<QPair<int, QString>>& typesAndPrimary)
{
    QString rows;
    int n = 0;
    for (const auto& [type, primary] : typesAndPrimary)
        rows += QStringLiteral("<PSPhone><sNumber>+41 0%1</sNumber><iType>%2</iType>%3</PSPhone>")
                    .arg(++n)
                    .arg(type)
                    .arg(primary);
    return QStringLiteral("<phones>") + rows + QStringLiteral("</phones>");
}

// "<primary>/<superPrimary>" of each phone sent, in order.
QStringList primaryFlags(const WSPSRawContact& sent)
{
    QStringList flags;
    const auto phones = sent.phones()->PSPhones().value();
    for (const auto& phone : phones) {
        EXPECT_TRUE(WSPresence::has(*phone, WSPSPhone::kiIsPrimary));
        EXPECT_TRUE(WSPresence::has(*phone, WSPSPhone::kiIsSuperPrimary));
        flags.append(QStringLiteral("%1/%2").arg(phone->iIsPrimary()).arg(phone->iIsSuperPrimary()));
    }
    return flags;
}

const QString both = QStringLiteral("<iIsPrimary>1</iIsPrimary><iIsSuperPrimary>1</iIsSuperPrimary>");

class vaultraContactCopyRules : public testing::Test
{
protected:
    ContactSyncPhone phone{nullptr};
};

TEST_F(vaultraContactCopyRules, onePhoneNumberBecomesPrimaryByTheBackupOrByTypePreference)
{
    const struct
    {
        const char* what;
        QList<QPair<int, QString>> rows;
        QStringList expected;
    } cases[] = {
        {"mobile before other", {{7, {}}, {2, {}}}, {"0/0", "1/1"}},
        {"no preferred type: the first", {{12, {}}, {17, {}}}, {"1/1", "0/0"}},
        {"two marked: only the first", {{3, both}, {2, both}}, {"1/1", "0/0"}},
        {"the marked one, whatever its type", {{2, {}}, {7, both}}, {"0/0", "1/1"}},
        {"home before work", {{3, {}}, {1, {}}, {1, {}}}, {"0/0", "1/1", "0/0"}},
    };
    for (const auto& c : cases) {
        const auto sent = phone.newRawContact(*contact(phoneRows(c.rows)), -1);
        EXPECT_EQ(primaryFlags(*sent), c.expected) << c.what;
    }
}

TEST_F(vaultraContactCopyRules, everyEmailRowIsSentAndTheFirstBecomesPrimary)
{
    const auto sent = phone.newRawContact(
        *contact("<emails><PSEmail><iEmailType>2</iEmailType></PSEmail>"
                 "<PSEmail><sEmailAddr>b@example.org</sEmailAddr><iEmailType>1</iEmailType></PSEmail>"
                 "</emails>"),
        -1);
    const auto emails = sent->emails()->PSEmails().value();
    ASSERT_EQ(emails.size(), 2);
    EXPECT_FALSE(WSPresence::has(*emails[0], WSPSEmail::ksEmailAddr));
    EXPECT_TRUE(WSPresence::has(*emails[0], WSPSEmail::kiEmailType));
    EXPECT_EQ(emails[0]->iEmailType(), 2);
    EXPECT_EQ(emails[0]->iIsPrimary(), 1);
    EXPECT_EQ(emails[1]->iIsPrimary(), 0);
    EXPECT_TRUE(WSPresence::has(*emails[1], WSPSEmail::kiIsPrimary));
    EXPECT_EQ(emails[1]->sEmailAddr(), "b@example.org");
}

TEST_F(vaultraContactCopyRules, aNewContactCarriesOnlyWhatTheBackupHasAnUpdateClearsTheRest)
{
    const auto source = contact("<metadata><lID>77</lID><iStarred>0</iStarred><sSync4>2014-05-01 10:00:00</sSync4>"
                                "<sAccountName>someone@example.org</sAccountName></metadata>"
                                "<structuredName><sGivenName>Ann</sGivenName><sPrefix>Dr</sPrefix>"
                                "<sDisplayName>Dr Ann</sDisplayName></structuredName>"
                                "<nickname><sName>Annie</sName></nickname>");
    const struct
    {
        qint64 nID;
        bool edit;
    } modes[] = {{-1, false}, {5, true}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.nID);
        const auto sent = phone.newRawContact(*source, mode.nID);
        const auto metadata = sent->metadata();
        ASSERT_TRUE(metadata);
        EXPECT_EQ(WSPresence::has(*metadata, WSPSRawContactMetaData::klID), mode.edit);
        if (mode.edit) {
            EXPECT_EQ(metadata->lID(), 5);
        }
        EXPECT_EQ(metadata->sAccountName(), "vorl");
        EXPECT_EQ(metadata->sAccountType(), "com.zelto.android.vorl");
        EXPECT_EQ(WSPresence::has(*metadata, WSPSRawContactMetaData::kiStarred), mode.edit);
        EXPECT_FALSE(WSPresence::has(*metadata, WSPSRawContactMetaData::ksSync4));

        const auto name = sent->structuredName();
        ASSERT_TRUE(name);
        EXPECT_EQ(name->sGivenName(), "Ann");
        EXPECT_FALSE(WSPresence::has(*name, WSPSStructuredName::ksPrefix));
        EXPECT_FALSE(WSPresence::has(*name, WSPSStructuredName::ksDisplayName));
        EXPECT_EQ(WSPresence::has(*name, WSPSStructuredName::ksFamilyName), mode.edit);
        EXPECT_FALSE(sent->nickname());

        // Lists: none for a new contact, flagged empty lists for an update;
        // e-mails never as an empty list.
        for (const int field : {WSPSRawContact::kphones, WSPSRawContact::korganizations, WSPSRawContact::knotes,
                                WSPSRawContact::kwebsites, WSPSRawContact::kims, WSPSRawContact::kevents,
                                WSPSRawContact::ksipAddresses, WSPSRawContact::kstructuredPostals,
                                WSPSRawContact::kgroupMemberships, WSPSRawContact::kphoto}) {
            EXPECT_EQ(WSPresence::has(*sent, field), mode.edit) << field;
            EXPECT_EQ(bool(std::get_if<WSObjectPtr>(&sent->valueAt(field))), mode.edit) << field;
        }
        EXPECT_FALSE(sent->emails());
        EXPECT_EQ(WSPresence::has(*sent, WSPSRawContact::kemails), mode.edit);
        if (mode.edit) {
            EXPECT_TRUE(sent->phones()->PSPhones().value().isEmpty());
            EXPECT_EQ(sent->photo()->lRawContactId(), 5);
            EXPECT_TRUE(WSPresence::has(*sent->photo(), WSPSPhoto::kbytePhoto));
        }
        // The element a flag without an object leaves is no element at all.
        const QByteArray body = WSXMLDocument::XMLDataWithRootElement(*sent->toXML("PSRawContact"));
        EXPECT_FALSE(body.contains("<emails")) << body.constData();
        EXPECT_EQ(body.contains("<lID>"), mode.edit);
    }
}

TEST_F(vaultraContactCopyRules, contactsMatchByNameKeyAndExactAddressesAndNumbers)
{
    const auto named = [](const QString& given, const QString& family, const QString& rest = {}) {
        return contact(QStringLiteral("<structuredName>") + (given.isNull() ? QString() : QStringLiteral("<sGivenName>") + given + QStringLiteral("</sGivenName>"))
                       + (family.isNull() ? QString() : QStringLiteral("<sFamilyName>") + family + QStringLiteral("</sFamilyName>"))
                       + QStringLiteral("</structuredName>") + rest);
    };
    const auto numbers = [](std::initializer_list<const char*> list) {
        QString rows;
        for (const char* number : list)
            rows += QStringLiteral("<PSPhone><sNumber>") + QString::fromUtf8(number) + QStringLiteral("</sNumber></PSPhone>");
        return QStringLiteral("<phones>") + rows + QStringLiteral("</phones>");
    };
    const auto emails = [](std::initializer_list<const char*> list) {
        QString rows;
        for (const char* address : list)
            rows += QStringLiteral("<PSEmail><sEmailAddr>") + QString::fromUtf8(address) + QStringLiteral("</sEmailAddr></PSEmail>");
        return QStringLiteral("<emails>") + rows + QStringLiteral("</emails>");
    };
    const struct
    {
        const char* what;
        std::shared_ptr<WSPSRawContact> backedUp;
        std::shared_ptr<WSPSRawContact> onPhone;
        bool same;
    } cases[] = {
        {"name parts run together", named("Ann", "Lee"), named("AnnLee", {}), true},
        {"name case differs", named("Ann", "Lee"), named("ann", "Lee"), false},
        {"numbers in another order", named("A", {}, numbers({"1", "2"})), named("A", {}, numbers({"2", "1"})), true},
        {"numbers differing by spaces", named("A", {}, numbers({"+41 1"})), named("A", {}, numbers({"+411"})), false},
        {"one number more", named("A", {}, numbers({"1"})), named("A", {}, numbers({"1", "1"})), false},
        {"a number twice pairs once each", named("A", {}, numbers({"1", "1"})), named("A", {}, numbers({"1", "2"})),
         false},
        {"addresses differing in case", named("A", {}, emails({"a@x.org"})), named("A", {}, emails({"A@x.org"})), false},
        {"equal addresses", named("A", {}, emails({"a@x.org"})), named("A", {}, emails({"a@x.org"})), true},
        {"no name parts, nothing else", contact({}), contact({}), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContactSyncMac::isSameContact(*c.backedUp, *c.onPhone), c.same) << c.what;
}

TEST_F(vaultraContactCopyRules, thePhoneListingTextGivesOneRecordPerLineWithTwoFields)
{
    const auto list = ContactIO::metaDataFromListText(
        QStringLiteral("12,2014-05-01 10:00:00\n\nno comma here\n-3, \nx,2014-05-01 10:00:00"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->lID(), 12);
    EXPECT_EQ(list[0]->sSync4(), "2014-05-01 10:00:00");
    EXPECT_EQ(list[0]->iDeleted(), 0);
    EXPECT_EQ(list[1]->lID(), -3);
    EXPECT_EQ(ContactIO::idText({5, -7, 1099511627776}), "5,-7,1099511627776");
}

TEST_F(vaultraContactCopyRules, groupsAndBlockedNumbersAreCopiedAndMatchedByTheirTexts)
{
    ContactGroupSyncPhone groups{nullptr};
    const auto family = record<WSPSContactGroup>(
        "PSContactGroup", "<lID>9</lID><sTitle>Family</sTitle><sNotes>n</sNotes><iGroupVisible>1</iGroupVisible>");
    const auto asNew = groups.newWSPSContactGroup(*family, -1);
    ASSERT_TRUE(asNew);
    EXPECT_FALSE(WSPresence::has(*asNew, WSPSContactGroup::klID));
    EXPECT_FALSE(WSPresence::has(*asNew, WSPSContactGroup::ksNotes));
    EXPECT_FALSE(WSPresence::has(*asNew, WSPSContactGroup::kiGroupVisible));
    EXPECT_EQ(asNew->CGAccountName(), "vorl");
    EXPECT_EQ(groups.newWSPSContactGroup(*family, 4)->lID(), 4);
    EXPECT_FALSE(groups.newWSPSContactGroup(*record<WSPSContactGroup>("PSContactGroup", "<lID>9</lID>"), -1));

    ContactGroupSyncMac groupStore{nullptr};
    const auto familyLower = record<WSPSContactGroup>("PSContactGroup", "<sTitle>family</sTitle>");
    const auto untitled = record<WSPSContactGroup>("PSContactGroup", "<lID>3</lID>");
    EXPECT_TRUE(groupStore.same(family, family));
    EXPECT_FALSE(groupStore.same(family, familyLower));
    EXPECT_FALSE(groupStore.same(untitled, untitled));

    const auto blocked = record<WSPSBlockedNumber>(
        "PSBlockedNumber", "<lID>2</lID><sNumber>0800 123 456</sNumber><CONTENT_URI>content://b/2</CONTENT_URI>");
    const auto copied = BlockedNumberSyncPhone::newWSPSBlockedNumber(*blocked, -1);
    ASSERT_TRUE(copied);
    EXPECT_FALSE(WSPresence::has(*copied, WSPSBlockedNumber::klID));
    EXPECT_EQ(copied->CONTENT_URI(), "content://b/2");
    EXPECT_FALSE(BlockedNumberSyncPhone::newWSPSBlockedNumber(*record<WSPSBlockedNumber>("PSBlockedNumber", "<lID>2</lID>"), -1));
    BlockedNumberSyncMac numbers{nullptr};
    const auto other = record<WSPSBlockedNumber>("PSBlockedNumber", "<sNumber>0800123456</sNumber>");
    EXPECT_TRUE(numbers.same(blocked, blocked));
    EXPECT_FALSE(numbers.same(blocked, other));
}

} // namespace
