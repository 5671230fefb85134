// The contacts and accounts services through a tervane-host child process, as
// the desktop reaches them, on a phone root holding three raw contacts: one
// without an account and two of one account, with e-mail addresses, phone
// numbers, a structured name, a display photo, a group membership and a row of
// a kind the services do not know.
#include "HostProcess.h"
#include "TestSupport.h"
#include "data_binding/Base64.h"
#include "data_binding/Email.h"
#include "data_binding/GroupMembership.h"
#include "data_binding/Phone.h"
#include "data_binding/Photo.h"
#include "data_binding/RawContact.h"
#include "data_binding/RawContactMetaData.h"
#include "data_binding/StructuredName.h"
#include "data_binding/WebServiceObjectParser.h"

#include <WebServiceNamespace.h>

#include <zuza/content/AddressBook.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>
#include <zuza/system/PhoneRoot.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <unistd.h>

namespace tervane_test {
namespace {

using namespace com_pavex_ruv::data_binding;
using namespace com_pavex_ruv::data_binding::contacts;
using zuza::base::String;
using zuza::content::ContentUris;
using zuza::content::ContentValues;
using zuza::content::Data;
using zuza::content::RawContacts;
using zuza::net::Uri;

const Uri kRawContacts = Uri::parse("content://com.android.contacts/raw_contacts");
const Uri kData = Uri::parse("content://com.android.contacts/data");
const Uri kGroups = Uri::parse("content://com.android.contacts/groups");
const Uri kSettings = Uri::parse("content://com.android.contacts/settings");
const Uri kPhotoFiles = Uri::parse("content://com.android.contacts/photo_files");

// Whether xmllint finds the document well-formed.
bool wellFormed(const std::string& document)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("contacts-reply-" + std::to_string(::getpid()) + ".xml")).string();
    { std::ofstream(path, std::ios::binary) << document; }
    const int status = std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str());
    std::filesystem::remove(path);
    return status == 0;
}

std::vector<boost::shared_ptr<RawContact>> parseRawContacts(const std::string& document)
{
    WebServiceObjectParser<RawContact> parser(orbilo::WebServiceNamespaceURN, "rawContacts");
    if (!parser.startParsing() || !parser.pushText(std::vector<unsigned char>(document.begin(), document.end())))
        return {};
    auto* results = parser.finishParsing();
    return results ? *results : std::vector<boost::shared_ptr<RawContact>>();
}

class ContactsHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(zuza::system::PhoneRoot::open(host.phoneRoot(), error)) << error;
        fillAddressBook();
        zuza::system::PhoneRoot::close();
        { std::ofstream(host.phoneRoot() + "/data/system/accounts.prop")
              << "account.0.name=ada@example.org\naccount.0.type=com.google\nauthenticator.0.type=com.google\n"; }
        ASSERT_TRUE(host.start()) << host.log();
    }

    int64_t insert(const Uri& uri, const ContentValues& values)
    {
        const int64_t id = ContentUris::parseId(resolver.insert(uri, values));
        EXPECT_GT(id, 0);
        return id;
    }

    int64_t addRawContact(const char* accountName)
    {
        ContentValues values;
        if (accountName) {
            values.addValue(RawContacts::ACCOUNT_NAME(), String(accountName));
            values.addValue(RawContacts::ACCOUNT_TYPE(), String("com.google"));
        }
        return insert(kRawContacts, values);
    }

    void addData(int64_t rawContactId, const String& mimetype, std::vector<std::pair<String, String>> columns)
    {
        ContentValues values;
        values.addValue(Data::RAW_CONTACT_ID(), rawContactId);
        values.addValue(Data::MIMETYPE(), mimetype);
        for (const auto& [column, value] : columns)
            values.addValue(column, value);
        insert(kData, values);
    }

    void fillAddressBook()
    {
        local = addRawContact(nullptr);
        first = addRawContact("ada@example.org");
        second = addRawContact("ada@example.org");

        ContentValues group;
        group.addValue("title", String("Friends"));
        groupId = insert(kGroups, group);
        ContentValues setting;
        setting.addValue("account_name", String("ada@example.org"));
        setting.addValue("account_type", String("com.google"));
        insert(kSettings, setting);

        addData(local, Data::StructuredName::CONTENT_ITEM_TYPE(),
                {{Data::StructuredName::DISPLAY_NAME(), "Ada Lovelace"},
                 {Data::StructuredName::GIVEN_NAME(), "Ada"},
                 {Data::StructuredName::FAMILY_NAME(), "Lovelace"}});
        addData(local, Data::Email::CONTENT_ITEM_TYPE(), {{Data::Email::ADDRESS(), "one@example.org"}});
        addData(local, String("vnd.example.cursor.item/unknown"), {{"data1", "unknown-kind-value"}});
        addData(local, Data::Email::CONTENT_ITEM_TYPE(), {{Data::Email::ADDRESS(), "two@example.org"}});
        addData(local, Data::Phone::CONTENT_ITEM_TYPE(), {{Data::Phone::NUMBER(), "+1 555 0100"}});
        addData(local, Data::GroupMembership::CONTENT_ITEM_TYPE(),
                {{Data::GroupMembership::GROUP_ROW_ID(), String(std::to_string(groupId))}});

        photo.resize(50 * 1024);
        std::mt19937 random(11);
        for (auto& byte : photo)
            byte = static_cast<unsigned char>(random());
        ContentValues file;
        file.addValue("filesize", static_cast<int64_t>(photo.size()));
        const int64_t fileId = insert(kPhotoFiles, file);
        const std::string folder = host.phoneRoot() + "/data/data/com.android.providers.contacts/files/photos";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + std::to_string(fileId), std::ios::binary)
            .write(reinterpret_cast<const char*>(photo.data()), static_cast<std::streamsize>(photo.size()));
        addData(local, Data::Photo::CONTENT_ITEM_TYPE(), {{Data::Photo::PHOTO_FILE_ID(), String(std::to_string(fileId))}});

        addData(first, Data::Phone::CONTENT_ITEM_TYPE(), {{Data::Phone::NUMBER(), "+1 555 0101"}});
        addData(first, Data::Phone::CONTENT_ITEM_TYPE(), {{Data::Phone::NUMBER(), "+1 555 0102"}});
        addData(second, Data::Email::CONTENT_ITEM_TYPE(), {{Data::Email::ADDRESS(), "second@example.org"}});
    }

    HttpReply exchange(const std::string& method, const std::string& target, const std::string& body = "")
    {
        RawClient client(host.socketName());
        EXPECT_TRUE(client.send(method + " " + target + " HTTP/1.1\r\nHost: phone\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body));
        const std::optional<HttpReply> reply = client.readReply();
        return reply ? *reply : HttpReply{};
    }

    static std::string idList(const std::vector<int64_t>& ids)
    {
        std::string body = "<LongIDs xmlns=\"" + std::string(orbilo::WebServiceNamespaceURN) + "\">";
        for (const int64_t id : ids)
            body += "<MyIDLong><longValue>" + std::to_string(id) + "</longValue></MyIDLong>";
        return body + "</LongIDs>";
    }

    HostProcess host{{"--log-level", "3"}};  // the tests read the service's notes
    zuza::core::ContentResolver resolver;
    int64_t local = 0;
    int64_t first = 0;
    int64_t second = 0;
    int64_t groupId = 0;
    std::vector<unsigned char> photo;
};

std::vector<std::string> emailsOf(const RawContact& contact)
{
    std::vector<boost::shared_ptr<Email>> emails;
    contact.getEmails(emails);
    std::vector<std::string> addresses;
    for (const auto& email : emails) {
        std::string address;
        email->getEmailAddr(address);
        addresses.push_back(address);
    }
    return addresses;
}

} // namespace

TEST_F(ContactsHost, rawContactsComeBackWholeOncePerIdWithTheirDisplayPhoto)
{
    const HttpReply reply = exchange("POST", "/ContactsService/getRawContacts?bIncludingMetadata=false",
                                     idList({second, local, first, local, 999999}));
    ASSERT_EQ(reply.status, 200) << host.log();
    EXPECT_TRUE(wellFormed(reply.body)) << reply.body.substr(0, 400);
    const auto contacts = parseRawContacts(reply.body);
    ASSERT_EQ(contacts.size(), 3u) << reply.body.substr(0, 400);

    std::map<long long, boost::shared_ptr<RawContact>> byId;
    for (const auto& contact : contacts) {
        ASSERT_TRUE(contact->getMetadata()) << "metadata is always sent";
        long long id = 0;
        ASSERT_TRUE(contact->getMetadata()->getID(id));
        byId[id] = contact;
    }
    ASSERT_EQ(byId.size(), 3u);
    const RawContact& ada = *byId.at(local);
    EXPECT_EQ(emailsOf(ada), (std::vector<std::string>{"one@example.org", "two@example.org"}));
    ASSERT_TRUE(ada.getStructuredName());
    std::string text;
    EXPECT_TRUE(ada.getStructuredName()->getFamilyName(text));
    EXPECT_EQ(text, "Lovelace");
    std::vector<boost::shared_ptr<GroupMembership>> groups;
    ada.getGroupMemberships(groups);
    ASSERT_EQ(groups.size(), 1u);
    long long groupRow = 0;
    EXPECT_TRUE(groups[0]->getGroupRowID(groupRow));
    EXPECT_EQ(groupRow, groupId);
    long long owner = 0;
    EXPECT_TRUE(groups[0]->getRawContactId(owner));
    EXPECT_EQ(owner, local);
    ASSERT_TRUE(ada.getPhoto());
    ByteVectorPtr bytes;
    ASSERT_TRUE(ada.getPhoto()->getBytePhoto(bytes));
    EXPECT_TRUE(*bytes == photo);
    // One line of Base64, exactly the file.
    EXPECT_NE(reply.body.find("<bytePhoto>" + Base64::encode(photo, 0) + "</bytePhoto>"), std::string::npos);
    EXPECT_EQ(reply.body.find("unknown-kind-value"), std::string::npos);

    std::vector<boost::shared_ptr<Phone>> phones;
    byId.at(first)->getPhones(phones);
    ASSERT_EQ(phones.size(), 2u);
    EXPECT_TRUE(phones[1]->getNumber(text));
    EXPECT_EQ(text, "+1 555 0102");
    EXPECT_EQ(emailsOf(*byId.at(second)), std::vector<std::string>{"second@example.org"});
    std::string account;
    EXPECT_TRUE(byId.at(second)->getMetadata()->getAccountName(account));
    EXPECT_EQ(account, "ada@example.org");

    // The log holds no one's address or number in full.
    const std::string log = host.log();
    EXPECT_NE(log.find("getRawContacts Leave"), std::string::npos);
    for (const char* personal : {"one@example.org", "555 0100", "ada@example.org", "Lovelace"})
        EXPECT_EQ(log.find(personal), std::string::npos) << personal;
}

TEST_F(ContactsHost, singleRawContactAndRefusedRequests)
{
    const HttpReply one = exchange("GET", "/ContactsService/getRawContact?contactId=" + std::to_string(first));
    EXPECT_EQ(one.status, 200);
    EXPECT_TRUE(wellFormed(one.body));
    EXPECT_NE(one.body.find("?><PSRawContact xmlns="), std::string::npos) << one.body;

    const HttpReply missing = exchange("GET", "/ContactsService/getRawContact?contactId=999999");
    EXPECT_EQ(missing.status, 500);
    EXPECT_EQ(missing.headers.at("Content-Type"), "text/plain");
    EXPECT_EQ(missing.body, "get raw contacts failed");
    EXPECT_EQ(exchange("GET", "/ContactsService/getRawContact").body, "get raw contacts failed");

    for (const std::string& body : {std::string("not xml"), idList({})}) {
        const HttpReply refused = exchange("POST", "/ContactsService/getRawContacts?x=1", body);
        EXPECT_EQ(refused.status, 400) << body;
        EXPECT_EQ(refused.body, "invalid raw contacts");
    }
    // Without a query in the URL the body is read as the query, and no XML
    // is left for the ids.
    EXPECT_EQ(exchange("POST", "/ContactsService/getRawContacts", idList({first})).status, 400);
    // Items without a value ask for nothing: an empty listing.
    const HttpReply none = exchange("POST", "/ContactsService/getRawContacts?x=1",
                                    "<LongIDs xmlns=\"urn:pavex:ruv:webservices\"><MyIDLong/></LongIDs>");
    EXPECT_EQ(none.status, 200);
    EXPECT_TRUE(parseRawContacts(none.body).empty());
    EXPECT_NE(none.body.find("rawContacts"), std::string::npos);
}

TEST_F(ContactsHost, metadataAndAccountsAnswerFromThePhoneRoot)
{
    auto idsIn = [](const std::string& body) {
        std::vector<int64_t> ids;
        for (size_t at = body.find("<lID>"); at != std::string::npos; at = body.find("<lID>", at + 1))
            ids.push_back(std::stoll(body.substr(at + 5)));
        return ids;
    };
    const HttpReply ofAccount =
        exchange("GET", "/ContactsService/getMetaDataOfRawContacts?accountName=ada%40example.org&accountType=com.google");
    EXPECT_EQ(ofAccount.status, 200);
    EXPECT_TRUE(wellFormed(ofAccount.body));
    EXPECT_EQ(idsIn(ofAccount.body), (std::vector<int64_t>{first, second}));
    EXPECT_EQ(idsIn(exchange("GET", "/ContactsService/getMetaDataOfRawContacts?accountType=com.google").body),
              std::vector<int64_t>{local});
    EXPECT_EQ(idsIn(exchange("GET", "/ContactsService/getMetaDataOfRawContactsEx?accountName=ada%40example.org"
                                    "&accountType=com.google&lastUpdateSince=2030-01-01%2000:00:00")
                        .body),
              (std::vector<int64_t>{first, second}));

    const HttpReply accounts = exchange("GET", "/AccountsService/getAllAccounts");
    EXPECT_EQ(accounts.status, 200);
    EXPECT_NE(accounts.body.find("<accountname>ada@example.org</accountname><accounttype>com.google</accounttype>"),
              std::string::npos)
        << accounts.body;
    EXPECT_NE(exchange("GET", "/AccountsService/getAllAuthenticatorTypes")
                  .body.find("<authenticateTypename>com.google</authenticateTypename>"),
              std::string::npos);
    EXPECT_NE(exchange("GET", "/ContactsService/getAllAccounts")
                  .body.find("<Item><accountName>ada@example.org</accountName><accountType>com.google</accountType></Item>"),
              std::string::npos);
}

} // namespace tervane_test
