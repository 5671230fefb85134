// The contact data kinds: their XML identity, the fixed order of their
// children, and text that goes out and comes back unchanged.
#include "data_binding/Email.h"
#include "data_binding/Event.h"
#include "data_binding/GroupMembership.h"
#include "data_binding/Im.h"
#include "data_binding/Nickname.h"
#include "data_binding/Note.h"
#include "data_binding/Organization.h"
#include "data_binding/Phone.h"
#include "data_binding/Photo.h"
#include "data_binding/Relation.h"
#include "data_binding/SipAddress.h"
#include "data_binding/StructuredName.h"
#include "data_binding/StructuredPostal.h"
#include "data_binding/Website.h"
#include "data_binding/Base64.h"
#include "XmlTestHelpers.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <functional>

using namespace com_pavex_ruv::data_binding;
using namespace com_pavex_ruv::data_binding::contacts;
using namespace contacts_test;

namespace {
const std::vector<std::string> common = {"_ID", "lRawContactId", "iIsPrimary", "iIsSuperPrimary", "iDataVersion"};

struct Kind {
    const char* typeName;
    std::function<boost::shared_ptr<WebServiceObjectBase>(const AbsoluteXmlName&)> make;
    std::function<std::string(const std::string&)> reparse; // written text read back and written again
    std::vector<std::string> own;
};

template <class T>
Kind kind(const char* typeName, std::vector<std::string> own)
{
    return {typeName,
            [](const AbsoluteXmlName& name) { return boost::make_shared<T>(name); },
            [](const std::string& document) {
                auto object = parse<T>(document);
                return object ? write(*object) : std::string("<unreadable>");
            },
            std::move(own)};
}

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> table = {
        kind<Email>("PSEmail", {"sEmailAddr", "iEmailType", "sLabel"}),
        kind<Event>("PSEvent", {"sStartDate", "iType", "sLabel"}),
        kind<GroupMembership>("PSGroupMembership", {"lGroupRowID", "sGroupSourceID"}),
        kind<Im>("PSIm", {"sData", "iType", "sLabel", "iProtocol", "sCustomProtocol"}),
        kind<Nickname>("PSNickname", {"sName", "iType", "sLabel"}),
        kind<Note>("PSNote", {"sNote"}),
        kind<Organization>("PSOrganization", {"sCompany", "iType", "sLabel", "sTitle", "sDepartment",
                                              "sJobDescription", "sSymbol", "sPhoneticName", "sOfficeLocation"}),
        kind<Phone>("PSPhone", {"sNumber", "iType", "sLabel"}),
        kind<Photo>("PSPhoto", {"bytePhoto"}),
        kind<Relation>("PSRelation", {"sName", "iType", "sLabel"}),
        kind<StructuredName>("PSStructuredName",
                             {"sDisplayName", "sGivenName", "sFamilyName", "sPrefix", "sMiddleName", "sSuffix",
                              "sPhoneticGivenName", "sPhoneticMiddleName", "sPhoneticFamilyName"}),
        kind<StructuredPostal>("PSStructuredPostal", {"sFormattedAddress", "iType", "sLabel", "sStreet", "sPoBox",
                                                      "sNeighborhood", "sCity", "sRegion", "sPostCode", "sCountry"}),
        kind<Website>("PSWebsite", {"sUrl", "iType", "sLabel"}),
        kind<SipAddress>("PSSipAddress", {"sIpAddress", "iType", "sLabel"}),
    };
    return table;
}

// A text every child of that name converts: numbers for the marked ones.
std::string sampleText(const std::string& child)
{
    if (child == "_ID" || child[0] == 'l')
        return "4294967301"; // needs more than 32 bits
    if (child == "iIsPrimary" || child == "iIsSuperPrimary")
        return "1";
    if (child[0] == 'i')
        return "-7";
    if (child == "bytePhoto")
        return "AAEC/w==";
    return child + " & <" + child + ">";
}
} // namespace

TEST(ContactDataObjects, everyKindHasItsIdentityAndWritesNothingWhileUnset)
{
    for (const auto& k : kinds()) {
        SCOPED_TRACE(k.typeName);
        const auto byDefault = k.make(AbsoluteXmlName::Null);
        const auto byEmptyName = k.make(AbsoluteXmlName(urn, ""));
        for (const auto& object : {byDefault, byEmptyName}) {
            EXPECT_EQ(object->getRootName(), k.typeName);
            EXPECT_EQ(object->getName(), k.typeName);
            EXPECT_EQ(object->getNameSpace(), urn);
            EXPECT_EQ(childNames(write(*object)), std::vector<std::string>());
        }
        EXPECT_EQ(write(*byDefault), write(*byEmptyName));
    }
}

TEST(ContactDataObjects, childrenAreWrittenInDeclaredOrderWhateverTheSettingOrderAndReadBack)
{
    for (const auto& k : kinds()) {
        SCOPED_TRACE(k.typeName);
        auto expected = common;
        expected.insert(expected.end(), k.own.begin(), k.own.end());
        const auto object = k.make(AbsoluteXmlName::Null);
        for (auto it = expected.rbegin(); it != expected.rend(); ++it)
            ASSERT_TRUE(object->setChildValue(AbsoluteXmlName(urn, *it), sampleText(*it))) << *it;
        const std::string document = write(*object);
        EXPECT_EQ(childNames(document), expected);
        EXPECT_EQ(k.reparse(document), document);
        EXPECT_EQ(document.find("xsi:type"), std::string::npos) << "element named as its type";
    }
}

TEST(ContactDataObjects, valuesKeepTheirTypesAndUnconvertibleTextLeavesAChildUnset)
{
    Phone phone;
    phone.setID(9007199254740993LL);
    phone.setIsPrimary(1);
    phone.setNumber("");
    EXPECT_FALSE(phone.setChildValue(AbsoluteXmlName(urn, "sNoSuchChild"), "x"));
    phone.setChildValue(AbsoluteXmlName(urn, "iType"), "abc");

    auto back = parse<Phone>(write(phone));
    ASSERT_TRUE(back);
    long long id = 0;
    signed char primary = 0;
    std::string number = "untouched";
    int type = 42;
    EXPECT_TRUE(back->getID(id));
    EXPECT_EQ(id, 9007199254740993LL);
    EXPECT_TRUE(back->getIsPrimary(primary));
    EXPECT_EQ(primary, 1);
    EXPECT_TRUE(back->getNumber(number));
    EXPECT_EQ(number, "");
    EXPECT_FALSE(back->getType(type));
    EXPECT_EQ(type, 42);
    EXPECT_EQ(childNames(write(*back)), (std::vector<std::string>{"_ID", "iIsPrimary", "sNumber"}));
    EXPECT_NE(write(*back).find(">1<"), std::string::npos) << "int8 written as a number";

    std::string mimetype = "untouched";
    EXPECT_TRUE(back->getMimetype(mimetype));
    EXPECT_EQ(mimetype, "");
    back->setMimetype("vnd.android.cursor.item/phone_v2");
    EXPECT_EQ(write(*back).find("phone_v2"), std::string::npos) << "the mimetype is not XML";
}

TEST(ContactDataObjects, renamedObjectCarriesItsTypeAndAnotherNamespaceHoldsAllChildren)
{
    StructuredName name(AbsoluteXmlName(urn, "structuredName"));
    name.setGivenName("Ada");
    const std::string document = write(name);
    EXPECT_NE(document.find("xsi:type=\"PSStructuredName\""), std::string::npos) << document;

    const std::string other = "urn:other";
    Email email(AbsoluteXmlName(other, "mail"));
    email.setID(3);
    email.setEmailAddr("a@b.c");
    EXPECT_EQ(email.getNameSpace(), other);
    for (const char* child : {"_ID", "sEmailAddr"})
        EXPECT_TRUE(email.getValue(AbsoluteXmlName(other, child))) << child;
    EXPECT_FALSE(email.getValue(AbsoluteXmlName(urn, "_ID")));
}

TEST(ContactDataObjects, photoSharesItsBytesAndReadsBase64BrokenIntoLines)
{
    Photo photo;
    auto bytes = boost::make_shared<ByteVector>(ByteVector{0x00, 0x01});
    photo.setBytePhoto(bytes);
    ByteVectorPtr out;
    ASSERT_TRUE(photo.getBytePhoto(out));
    EXPECT_EQ(out, bytes);
    bytes->push_back(0x02);
    EXPECT_NE(write(photo).find(">AAEC<"), std::string::npos) << write(photo);

    photo.setBytePhoto(boost::make_shared<ByteVector>());
    EXPECT_EQ(childNames(write(photo)), std::vector<std::string>{"bytePhoto"});

    // 60 bytes wrapped as an encoder that breaks lines would send them.
    ByteVector sixty(60);
    for (std::size_t i = 0; i < sixty.size(); ++i)
        sixty[i] = static_cast<unsigned char>(i * 7);
    std::string text = Base64::encode(sixty, 0);
    text.insert(40, "\r\n  ");
    text.insert(20, "\n\t");
    ASSERT_TRUE(photo.setChildValue(AbsoluteXmlName(urn, "bytePhoto"), text));
    ASSERT_TRUE(photo.getBytePhoto(out));
    EXPECT_EQ(*out, sixty);
}
