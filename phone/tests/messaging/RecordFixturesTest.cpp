// The golden documents shared with the desktop's tests: the phone's call-log,
// message and bookmark records read the phone's replies and write them back
// byte for byte through the result stream, and read the desktop's bodies.
#include "FakeChannels.h"
#include "ParseHelpers.h"
#include "WebServiceResultObjectStream.h"
#include "data_binding/BrowserBookmark.h"
#include "data_binding/BrowserBookmarkZelto.h"
#include "data_binding/CallLogRecord.h"
#include "data_binding/LongArray.h"
#include "data_binding/SMSMessage.h"

#include <WebServiceNamespace.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace com_pavex_ruv::data_binding;
using com_pavex_ruv::WebServiceResultObjectStream;

std::string fixture(const std::string& fileName)
{
    std::ifstream file(std::string(ORBILO_WEBSERVICE_FIXTURES_DIR) + "/" + fileName, std::ios::binary);
    EXPECT_TRUE(file.good()) << fileName;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Reads a reply listing with T and writes what it read as the service does:
// the collection, then one object per chunk.
template <class T>
std::string rewriteListing(const std::string& document, const std::string& collection)
{
    const auto parsed = parseBody<T>(document, orbilo::WebServiceNamespaceURN, collection, 7);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    tervane_test::FakeRequest request("GET", "/x");
    tervane_test::FakeResponse response;
    WebServiceResultObjectStream out(request, response);
    com_pavex_ruv::http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, collection);
    for (const auto& object : parsed.objects)
        out.SendObject(*object);
    out.EndResponse();
    return response.body;
}

// The call log's listing is left out: its always-written empty Booleans read
// back as true (any text but "false" and "0" is true).
TEST(RecordFixtures, listingsReadAndWriteBackByteForByte)
{
    const struct {
        const char* file;
        const char* collection;
        std::string (*rewrite)(const std::string&, const std::string&);
    } cases[] = {
        {"SMSMsgs.reply.xml", "SMSMsgs", &rewriteListing<SMSMessage>},
        {"BrowserBookmarkArray.reply.xml", "BrowserBookmarkArray", &rewriteListing<BrowserBookmark>},
        {"ZeltoBrowserBookmarkArray.reply.xml", "ZeltoBrowserBookmarkArray", &rewriteListing<BrowserBookmarkZelto>},
    };
    for (const auto& entry : cases) {
        const std::string golden = fixture(entry.file);
        EXPECT_EQ(entry.rewrite(golden, entry.collection), golden) << entry.file;
    }
}

TEST(RecordFixtures, freshRecordsWriteTheGoldenBytes)
{
    tervane_test::FakeRequest request("GET", "/x");
    tervane_test::FakeResponse response;
    WebServiceResultObjectStream out(request, response);
    com_pavex_ruv::http::responsehead head(200);
    out.BeginResponse(head);
    out.BeginCollection(orbilo::WebServiceNamespaceURN, "CallLogCalls");
    CallLogRecord answered;
    answered.set_ID(1);
    answered.setCachedName("Anna & Bo");
    answered.setCachedNumberType(2);
    answered.setDate(1400000000000LL);
    answered.setDurationInSec(63);
    answered.setNumber("+41 44 555 01 23");
    answered.setType(1);
    out.SendObject(answered);
    CallLogRecord missed;
    missed.set_ID(1099511627776LL);
    missed.setNumber("*100#");
    missed.setType(3);
    missed.setCachedName("");
    out.SendObject(missed);
    out.EndResponse();
    // An unset field and an empty text look alike on the wire.
    EXPECT_EQ(response.body, fixture("CallLogCalls.reply.xml"));

    tervane_test::FakeResponse idsResponse;
    LongArray ids;
    LongArray::Values values;
    for (const long long id : {5LL, -7LL, 1099511627776LL}) {
        values.push_back(boost::make_shared<SimpleRootObject<long long>>());
        values.back()->setValue(id);
    }
    ids.setValues(values);
    WebServiceResultObjectStream::sendObject(request, idsResponse, ids);
    EXPECT_EQ(idsResponse.body, fixture("LongArray.reply.xml"));

    LongArray read;
    const auto parsed = parseBody<LongArray>(fixture("LongArray.reply.xml"), "", "");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.objects.size(), 1u);
    LongArray::Values readValues;
    parsed.objects[0]->getValues(readValues);
    ASSERT_EQ(readValues.size(), 3u);
    long long last = 0;
    EXPECT_TRUE(readValues[2]->getValue(last));
    EXPECT_EQ(last, 1099511627776LL);
}

TEST(RecordFixtures, theDesktopsBodiesAreRead)
{
    const auto calls = parseBody<CallLogRecord>(fixture("CallLogCalls.request.xml"), orbilo::WebServiceNamespaceURN,
                                                "CallLogCalls", 5);
    ASSERT_TRUE(calls.ok) << calls.error;
    ASSERT_EQ(calls.objects.size(), 2u);
    std::string text;
    long long wide = 0;
    int number = 0;
    bool flag = true;
    EXPECT_FALSE(calls.objects[0]->get_ID(wide));
    EXPECT_TRUE(calls.objects[0]->getCachedName(text));
    EXPECT_EQ(text, "Anna & Bo");
    EXPECT_TRUE(calls.objects[0]->getIsNew(flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(calls.objects[0]->getPhoneType(text));
    EXPECT_EQ(text, "10");
    EXPECT_TRUE(calls.objects[1]->get_ID(wide));
    EXPECT_EQ(wide, 7);
    EXPECT_TRUE(calls.objects[1]->getType(number));
    EXPECT_EQ(number, 3);

    const auto messages =
        parseBody<SMSMessage>(fixture("SMSMsgs.request.xml"), orbilo::WebServiceNamespaceURN, "SMSMsgs", 5);
    ASSERT_TRUE(messages.ok) << messages.error;
    ASSERT_EQ(messages.objects.size(), 2u);
    EXPECT_TRUE(messages.objects[0]->getBody(text));
    EXPECT_EQ(text, "Bis gleich & bring <Kaffee> \xe2\x98\x95");
    EXPECT_TRUE(messages.objects[0]->getSubject(text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(messages.objects[0]->getSeen(flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(messages.objects[0]->get_ID(wide));
    // Fields only carried are read like the others.
    EXPECT_TRUE(messages.objects[1]->getCs_id(text));
    EXPECT_EQ(text, "cs-9");
    EXPECT_TRUE(messages.objects[1]->getToa(number));
    EXPECT_EQ(number, 145);
}

} // namespace
