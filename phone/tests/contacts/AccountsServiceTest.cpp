// The accounts service over a real socket, answering from the accounts file
// of a phone root of the test's own.
#include "ServedPhoneRootTest.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace tervane_test;

namespace {

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const std::string kNs = " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

class AccountsServiceTest : public ServedPhoneRootTest {
protected:
    HttpReply call(const std::string& method, const std::string& body = "")
    {
        return exchange("/AccountsService/" + method, body);
    }

};

} // namespace

TEST_F(AccountsServiceTest, aPhoneWithoutAccountsFileAnswersEmptyCollections)
{
    struct Case {
        const char* method;
        const char* collection;
    };
    for (const Case& c : {Case{"getAllAccounts", "AccountInformations"},
                          Case{"getAllAuthenticatorTypes", "AuthenticateTypenames"},
                          Case{"getSyncAdapterTypes", "SyncAdapterTypeInfos"}}) {
        SCOPED_TRACE(c.method);
        const HttpReply reply = call(c.method);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.headers.at("Content-Type"), "application/xml; charset=UTF-8");
        const std::string open = kHead + "<" + c.collection + kNs;
        EXPECT_TRUE(reply.body == open + "/>" || reply.body == open + "></" + c.collection + ">") << reply.body;
    }
}

TEST_F(AccountsServiceTest, listsAccountsAuthenticatorsAndAdaptersInFileOrder)
{
    writePhoneFile("/data/system/accounts.prop",
                   "account.0.name=ada@example.org\n"
                   "account.0.type=com.google\n"
                   "account.1.name=\n"
                   "account.1.type=com.zelto.local\n"
                   "account.3.name=hidden behind the gap\n"
                   "authenticator.0.type=com.google\n"
                   "authenticator.1.type=com.zelto.local\n"
                   "syncadapter.0.account_type=com.google\n"
                   "syncadapter.0.authority=com.android.contacts\n"
                   "syncadapter.0.supports_uploading=false\n");
    LogCapture log;
    const std::string body = "<ignored>request bodies are read and dropped</ignored>";

    EXPECT_EQ(call("getAllAccounts", body).body,
              kHead + "<AccountInformations" + kNs +
                  "><accountInformation xsi:type=\"AccountInformation\"><accountname>ada@example.org</accountname>"
                  "<accounttype>com.google</accounttype></accountInformation>"
                  "<accountInformation xsi:type=\"AccountInformation\"><accountname/>"
                  "<accounttype>com.zelto.local</accounttype></accountInformation></AccountInformations>");
    EXPECT_EQ(call("getAllAuthenticatorTypes", body).body,
              kHead + "<AuthenticateTypenames" + kNs +
                  "><authenticateTypename>com.google</authenticateTypename>"
                  "<authenticateTypename>com.zelto.local</authenticateTypename></AuthenticateTypenames>");
    EXPECT_EQ(call("getSyncAdapterTypes", body).body,
              kHead + "<SyncAdapterTypeInfos" + kNs +
                  "><PSSyncAdapterTypeInfo><accounttype>com.google</accounttype>"
                  "<authority>com.android.contacts</authority><isUserVisible>true</isUserVisible>"
                  "<supportsUploading>false</supportsUploading></PSSyncAdapterTypeInfo></SyncAdapterTypeInfos>");

    EXPECT_TRUE(log.contains(3, "getAccounts, size=2"));
    EXPECT_TRUE(log.contains(3, "getAuthenticatorTypes, size:2"));
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("ada@example.org"), std::string::npos) << line.text;
}
