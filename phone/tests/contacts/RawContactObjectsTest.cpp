// The contacts service's own records: raw contacts with their metadata, data
// rows and lists; groups; account and id items.
#include "XmlTestHelpers.h"
#include "data_binding/AccountInfo.h"
#include "data_binding/ContactGroup.h"
#include "data_binding/Email.h"
#include "data_binding/Event.h"
#include "data_binding/GroupMembership.h"
#include "data_binding/Im.h"
#include "data_binding/MyIDLong.h"
#include "data_binding/Nickname.h"
#include "data_binding/Note.h"
#include "data_binding/Organization.h"
#include "data_binding/Phone.h"
#include "data_binding/Photo.h"
#include "data_binding/RawContact.h"
#include "data_binding/RawContactMetaData.h"
#include "data_binding/Relation.h"
#include "data_binding/SipAddress.h"
#include "data_binding/StructuredName.h"
#include "data_binding/StructuredPostal.h"
#include "data_binding/Website.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

using namespace com_pavex_ruv::data_binding::contacts;
using namespace contacts_test;

namespace {

struct SimpleRecord {
    const char* elementName;
    std::function<boost::shared_ptr<WebServiceObjectBase>()> make;
    std::function<std::string(const std::string&)> reparse;
    std::vector<std::string> children;
};

template <class T>
SimpleRecord record(const char* elementName, std::vector<std::string> children)
{
    return {elementName, [] { return boost::make_shared<T>(); },
            [](const std::string& document) {
                auto object = parse<T>(document);
                return object ? write(*object) : std::string("<unreadable>");
            },
            std::move(children)};
}

std::string sampleText(const std::string& child)
{
    if (child[0] == 'l' || child[0] == 'i')
        return "-1";
    return child + " <&>";
}

template <class T>
std::function<boost::shared_ptr<WebServiceObjectBase>()> maker()
{
    return [] { return boost::make_shared<T>(); };
}

} // namespace

TEST(RawContactObjects, simpleRecordsWriteTheirChildrenInOrderAndReadBack)
{
    const SimpleRecord records[] = {
        record<RawContactMetaData>("PSRawContactMetaData",
                                   {"lID", "lContactID", "sAggregationMode", "iDeleted", "iTimesContacted",
                                    "lLastTimeContacted", "iStarred", "sCustomRingtone", "iSendToVoiceMail",
                                    "sAccountName", "sAccountType", "sSourceID", "iVersion", "iDirty", "sSync1",
                                    "sSync2", "sSync3", "sSync4", "sPrimarySortKey", "sAlternativeSortKey"}),
        record<ContactGroup>("PSContactGroup", {"lID", "sTitle", "sNotes", "sSystemID", "iGroupVisible", "iDeleted",
                                                "iShouldSync", "sVersion", "sSync1", "sSync2", "sSync3", "sSync4",
                                                "CGAccountName", "CGAccountType"}),
        record<MyIDLong>("MyIDLong", {"longValue"}),
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r.elementName);
        const auto object = r.make();
        EXPECT_EQ(object->getName(), r.elementName);
        EXPECT_EQ(object->getRootName(), r.elementName);
        EXPECT_TRUE(childNames(write(*object)).empty());
        for (auto it = r.children.rbegin(); it != r.children.rend(); ++it)
            ASSERT_TRUE(object->setChildValue(AbsoluteXmlName(urn, *it), sampleText(*it))) << *it;
        const std::string document = write(*object);
        EXPECT_EQ(childNames(document), r.children);
        EXPECT_EQ(r.reparse(document), document);
    }

    AccountInfo account;
    account.setAccountType("com.google");
    account.setAccountName("ada");
    const std::string document = write(account);
    EXPECT_EQ(account.getName(), "Item");
    EXPECT_EQ(childNames(document), (std::vector<std::string>{"accountName", "accountType"}));

    ContactGroup group;
    long long id = 77;
    EXPECT_FALSE(group.getID(id));
    EXPECT_EQ(id, 77);
    group.setID(5000000000LL);
    EXPECT_TRUE(group.getID(id));
    EXPECT_EQ(id, 5000000000LL);
}

TEST(RawContactObjects, rawContactNamesItsChildrenAndWritesOnlyTheListsThatWereSet)
{
    RawContact contact;
    EXPECT_EQ(contact.getName(), "PSRawContact");
    std::vector<boost::shared_ptr<Email>> emails{boost::make_shared<Email>()};
    contact.getEmails(emails);
    EXPECT_TRUE(emails.empty()) << "a list never set empties the caller's vector";
    EXPECT_FALSE(contact.getMetadata());

    auto phone = boost::make_shared<Phone>();
    phone->setNumber("+1 555 0100");
    auto second = boost::make_shared<Phone>();
    second->setID(9);
    contact.setPhones({phone, second});
    auto nickname = boost::make_shared<Nickname>();
    nickname->setSName("Ada");
    contact.setNickname(nickname);
    contact.setEmails({});
    auto metadata = boost::make_shared<RawContactMetaData>();
    metadata->setID(5);
    metadata->setSync1("");
    contact.setMetadata(metadata);

    const std::string document = write(contact);
    EXPECT_EQ(childNames(document),
              (std::vector<std::string>{"metadata", "lID", "sSync1", "emails", "nickname", "sName", "phones",
                                        "PSPhone", "sNumber", "PSPhone", "_ID"}));
    EXPECT_NE(document.find("<metadata xsi:type=\"PSRawContactMetaData\">"), std::string::npos) << document;
    EXPECT_NE(document.find("<nickname xsi:type=\"PSNickname\">"), std::string::npos) << document;
    EXPECT_NE(document.find("<emails/>"), std::string::npos) << document;
    EXPECT_EQ(contact.getMetadata(), metadata);

    const auto back = parse<RawContact>(document);
    ASSERT_TRUE(back);
    EXPECT_EQ(write(*back), document);
    std::vector<boost::shared_ptr<Phone>> phones;
    back->getPhones(phones);
    ASSERT_EQ(phones.size(), 2u);
    std::string number;
    EXPECT_TRUE(phones[0]->getNumber(number));
    EXPECT_EQ(number, "+1 555 0100");
    ASSERT_TRUE(back->getMetadata());
    EXPECT_EQ(back->getMetadata()->getName(), "metadata");
    EXPECT_EQ(back->getMetadata()->getRootName(), "PSRawContactMetaData");
}

TEST(RawContactObjects, aListAcceptsOnlyItsOwnKind)
{
    const std::string open = "<PSRawContact xmlns=\"" + urn + "\">";
    EXPECT_TRUE(parse<RawContact>(open + "<emails><PSEmail><sEmailAddr>a@b.c</sEmailAddr></PSEmail></emails></PSRawContact>"));
    EXPECT_FALSE(parse<RawContact>(open + "<emails><PSPhone><sNumber>1</sNumber></PSPhone></emails></PSRawContact>"));
}

TEST(RawContactObjects, everyChildOfARawContactKeepsItsPlaceNameAndTypeThroughARoundTrip)
{
    struct Child {
        const char* name;
        const char* itemOrType; // list: its item element; complex: its xsi:type
        bool list;
        std::function<boost::shared_ptr<WebServiceObjectBase>()> make;
    };
    const Child children[] = {
        {"metadata", "PSRawContactMetaData", false, maker<RawContactMetaData>()},
        {"emails", "PSEmail", true, maker<Email>()},
        {"groupMemberships", "PSGroupMembership", true, maker<GroupMembership>()},
        {"ims", "PSIm", true, maker<Im>()},
        {"nickname", "PSNickname", false, maker<Nickname>()},
        {"organizations", "PSOrganization", true, maker<Organization>()},
        {"phones", "PSPhone", true, maker<Phone>()},
        {"photo", "PSPhoto", false, maker<Photo>()},
        {"notes", "PSNote", true, maker<Note>()},
        {"relations", "PSRelation", true, maker<Relation>()},
        {"structuredName", "PSStructuredName", false, maker<StructuredName>()},
        {"structuredPostals", "PSStructuredPostal", true, maker<StructuredPostal>()},
        {"websites", "PSWebsite", true, maker<Website>()},
        {"events", "PSEvent", true, maker<Event>()},
        {"sipAddresses", "PSSipAddress", true, maker<SipAddress>()},
    };
    // Set in reverse order; each list holds an item with an id and an empty
    // item, each single child an id.
    RawContact contact;
    std::vector<std::string> expected;
    for (auto it = std::rbegin(children); it != std::rend(children); ++it) {
        const AbsoluteXmlName name(urn, it->name);
        const auto first = it->make();
        first->setChildValue(AbsoluteXmlName(urn, std::string(it->name) == "metadata" ? "lID" : "_ID"), "-3");
        if (it->list)
            contact.setValue(name, WebServiceObjectList{first, it->make()});
        else
            contact.setValue(name, WebServiceObjectPtr(first));
    }
    for (const Child& child : children) {
        expected.push_back(child.name);
        if (child.list) {
            expected.insert(expected.end(), {child.itemOrType, "_ID", child.itemOrType});
        } else {
            expected.push_back(std::string(child.name) == "metadata" ? "lID" : "_ID");
        }
    }
    const std::string document = write(contact);
    EXPECT_EQ(childNames(document), expected);
    for (const Child& child : children) {
        if (!child.list)
            EXPECT_NE(document.find("<" + std::string(child.name) + " xsi:type=\"" + child.itemOrType + "\">"),
                      std::string::npos)
                << child.name;
        else
            EXPECT_NE(document.find("<" + std::string(child.itemOrType) + "/>"), std::string::npos) << child.name;
    }
    const auto back = parse<RawContact>(document);
    ASSERT_TRUE(back);
    EXPECT_EQ(write(*back), document);
}
