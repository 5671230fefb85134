// Every client call against the loopback stub: each function sends exactly
// its table row's request (verb, path, filled query, headers, body and
// content type) and turns a reply into its kind of result; the row's path
// follows from the function's name; and no call passes the OBL gate of a
// device that is not in OBL mode.
#include "RUDURAccountsService.h"
#include "RUDURAppService.h"
#include "RUDURBrowserDataService.h"
#include "RUDURCalendarsService.h"
#include "RUDURCallTable.h"
#include "RUDURCalllogService.h"
#include "RUDURClientDevicesService.h"
#include "RUDURContactsService.h"
#include "RUDURDiverseService.h"
#include "RUDURFileService.h"
#include "RUDURMediaService.h"
#include "RUDURMessageService.h"
#include "RUDURPlatformService.h"
#include "RUDURPowerManagerService.h"
#include "RUDURRingtoneService.h"
#include "RUDURUserDictionaryService.h"

#include "DCDevice.h"
#include "DCError.h"
#include "DCStubServer.h"

#include "WSArrayOfCallLogRecord.h"
#include "WSArrayOfString.h"
#include "WSCollectionOfBrowserBookmark.h"
#include "WSCollectionOfBrowserBookmarkZelto.h"
#include "WSCollectionOfFilenameInfo.h"
#include "WSCollectionOfLong.h"
#include "WSCollectionOfMMPFile.h"
#include "WSCollectionOfMMSMessage.h"
#include "WSCollectionOfMyIDLong.h"
#include "WSCollectionOfPSBlockedNumber.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSCollectionOfPSContactFolderInfo.h"
#include "WSCollectionOfPSRawContact.h"
#include "WSCollectionOfSMSMessage.h"
#include "WSLongArray.h"
#include "WSMSMediaFile.h"
#include "WSMSQueryParameters.h"
#include "WSPSLongIDs.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// What each call is given: a text with a space (sent as "a%20b"), true, -1
// and 2^40, an empty object or a few raw bytes as its body.
const QString sampleText = QStringLiteral("a b");
constexpr qint32 sampleInt = -1;
constexpr qint64 sampleLong = qint64(1) << 40;
const QByteArray sampleRaw = QByteArrayLiteral("raw \x00\xff bytes");

template <class Class>
const Class& sampleBody()
{
    static const Class body;
    return body;
}
// A body the call does not type: any record.
template <>
const WSObject& sampleBody<WSObject>()
{
    static const WSCollectionOfLong body;
    return body;
}

#define SAMPLE_ARG(input) , RUDUR_CAT(SAMPLE_ARG_, input)
#define SAMPLE_ARG_Text(name) sampleText
#define SAMPLE_ARG_Bool(name) true
#define SAMPLE_ARG_Int(name) sampleInt
#define SAMPLE_ARG_Long(name) sampleLong
#define SAMPLE_ARG_HeaderText(header, name) sampleText
#define SAMPLE_ARG_HeaderLong(header, name) sampleLong

#define SAMPLE_BODY(body) RUDUR_CAT(SAMPLE_BODY_, body)
#define SAMPLE_BODY_NoBody
#define SAMPLE_BODY_XML(root, Class) , sampleBody<Class>()
#define SAMPLE_BODY_Raw(contentType) , sampleRaw

// How each input reads in the query, and in its header.
#define SAMPLE_QUERY(input) RUDUR_CAT(SAMPLE_QUERY_, input)
#define SAMPLE_QUERY_Text(name) "a%20b",
#define SAMPLE_QUERY_Bool(name) "true",
#define SAMPLE_QUERY_Int(name) "-1",
#define SAMPLE_QUERY_Long(name) "1099511627776",
#define SAMPLE_QUERY_HeaderText(header, name)
#define SAMPLE_QUERY_HeaderLong(header, name)

#define SAMPLE_HEADER(input) RUDUR_CAT(SAMPLE_HEADER_, input)
#define SAMPLE_HEADER_Text(name)
#define SAMPLE_HEADER_Bool(name)
#define SAMPLE_HEADER_Int(name)
#define SAMPLE_HEADER_Long(name)
#define SAMPLE_HEADER_HeaderText(header, name) {header, "a%20b"},
#define SAMPLE_HEADER_HeaderLong(header, name) {header, "1099511627776"},

// The result, as a word: YES/NO, the text or bytes, object/null.
std::string outcome(bool result)
{
    return result ? "YES" : "NO";
}
std::string outcome(const QString& result)
{
    return result.isNull() ? "null" : result.toStdString();
}
std::string outcome(const QByteArray& result)
{
    return result.isNull() ? "null" : result.toStdString();
}
template <class Class>
std::string outcome(const std::shared_ptr<Class>& result)
{
    return result ? "object" : "null";
}

struct SampleCall {
    std::function<std::string(DCDevice&, OBLError*)> invoke;
    std::vector<std::string> queryValues;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
};

#define SAMPLE_CALL(Function, verb, path, query, inputs, body, result)                                     \
    {#Function,                                                                                            \
     {[](DCDevice& device, OBLError* error) {                                                              \
          return outcome(Function(device RUDUR_FOR_EACH_IN(SAMPLE_ARG, inputs) SAMPLE_BODY(body), 0, error)); \
      },                                                                                                   \
      {RUDUR_FOR_EACH_IN(SAMPLE_QUERY, inputs)},                                                           \
      {RUDUR_FOR_EACH_IN(SAMPLE_HEADER, inputs)}}},

const std::map<std::string, SampleCall>& sampleCalls()
{
    static const std::map<std::string, SampleCall> calls = {
        RUDUR_ACCOUNTS_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_APP_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_BROWSER_DATA_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_CALENDARS_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_CONTACTS_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_DIVERSE_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_CLIENT_DEVICES_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_CALLLOG_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_FILE_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_MEDIA_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_MESSAGE_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_PLATFORM_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_POWER_MANAGER_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_RINGTONE_SERVICE_CALLS(SAMPLE_CALL)
        RUDUR_USER_DICTIONARY_SERVICE_CALLS(SAMPLE_CALL)
    };
    return calls;
}

// The format with each placeholder replaced by the next value.
std::string filledQuery(std::string format, const std::vector<std::string>& values)
{
    std::string query;
    std::size_t next = 0;
    for (std::size_t at = 0; at < format.size();) {
        const std::size_t placeholder = format.find('%', at);
        query += format.substr(at, placeholder - at);
        if (placeholder == std::string::npos)
            break;
        const std::size_t length = format.compare(placeholder, 3, "%qi") == 0 ? 3 : 2;
        query += next < values.size() ? values[next] : "<missing>";
        ++next;
        at = placeholder + length;
    }
    if (next != values.size())
        query += "<too many values>";
    return query;
}

std::string expectedOutcome(const RUDURCallRow& row, const std::string& reply)
{
    switch (row.result) {
    case RUDURResultKind::Bool: return "YES";
    case RUDURResultKind::Text:
    case RUDURResultKind::Data: return reply;
    case RUDURResultKind::Object: return "object";
    }
    return {};
}

const QByteArray documentHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const QByteArray namespaces =
    " xmlns=\"urn:pavex:ruv:webservices\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

TEST(conduoCallTable, everyRowsPathFollowsItsFunctionsName)
{
    std::set<std::string> functions;
    for (const RUDURCallRow& row : RUDURCallTable()) {
        const QString path = QString::fromLatin1(row.path);
        const QString service = path.section(u'/', 0, 0);
        QString method = path.section(u'/', 1);
        ASSERT_FALSE(method.isEmpty()) << row.function;
        method[0] = method[0].toUpper();
        method.replace(u'.', u'_');
        const QString expected = QStringLiteral("RUDUR") + service + method;
        const QString function = QString::fromLatin1(row.function);
        // The two listings read by hand keep their plain member's path.
        EXPECT_TRUE(function == expected || function == expected + QStringLiteral("_Sub"))
            << row.function << " sends " << row.path;
        EXPECT_TRUE(functions.insert(row.function).second) << row.function << " twice";
    }
    // Every member of the thirteen services and of the client-devices service.
    EXPECT_EQ(functions.size(), 283u);
    EXPECT_EQ(sampleCalls().size(), functions.size());
}

TEST(conduoCallTable, everyCallSendsItsRowsRequestAndReadsItsKindOfResult)
{
    DCStubServer stub;
    const QByteArray reply = "<Reply xmlns=\"urn:pavex:ruv:webservices\"><item>1</item></Reply>";
    stub.setDefaultReply(DCStubReply::ok(reply));
    DCDevice device(stub.baseURL());
    device.setInOBL();

    for (const RUDURCallRow& row : RUDURCallTable()) {
        SCOPED_TRACE(row.function);
        const auto call = sampleCalls().find(row.function);
        ASSERT_NE(call, sampleCalls().end());
        const qsizetype before = stub.requests().size();
        OBLError error(QStringLiteral("Stale"), 1);
        EXPECT_EQ(call->second.invoke(device, &error), expectedOutcome(row, reply.toStdString()));
        EXPECT_FALSE(isErrorSet(error)) << errorDescription(error).toStdString();

        const QList<DCStubRequest> requests = stub.requests();
        ASSERT_EQ(requests.size(), before + 1);
        const DCStubRequest& request = requests.last();
        EXPECT_EQ(request.method, row.verb == RUDURVerb::GET ? "GET" : "POST");
        EXPECT_EQ(request.path, QByteArray("/") + row.path);
        if (*row.query) {
            EXPECT_EQ(request.query.toStdString(), filledQuery(row.query, call->second.queryValues));
        } else {
            EXPECT_TRUE(request.query.isNull()) << request.query.constData();
        }
        for (const auto& [name, value] : call->second.headers)
            EXPECT_EQ(request.header(name), value) << name.constData();
        std::size_t headerCount = 0;
        while (headerCount < 2 && row.headers[headerCount])
            ++headerCount;
        EXPECT_EQ(call->second.headers.size(), headerCount);

        switch (row.body) {
        case RUDURBodyKind::None:
            EXPECT_TRUE(request.body.isEmpty());
            // A bodiless POST triggers an action: no content type either.
            if (row.verb == RUDURVerb::POST) {
                EXPECT_TRUE(request.header("Content-Type").isNull()) << request.header("Content-Type").constData();
            }
            break;
        case RUDURBodyKind::XML:
            EXPECT_EQ(request.header("Content-Type"), "application/xml");
            EXPECT_TRUE(request.body.startsWith(documentHead + '<' + row.bodyRoot + namespaces))
                << request.body.constData();
            break;
        case RUDURBodyKind::Raw:
            EXPECT_EQ(request.header("Content-Type"), row.contentType);
            EXPECT_EQ(request.body, sampleRaw);
            break;
        }
    }
}

TEST(conduoCallTable, noCallPassesTheGateOfADeviceOutOfOBLMode)
{
    DCStubServer stub;
    DCDevice device(stub.baseURL());
    for (const RUDURCallRow& row : RUDURCallTable()) {
        SCOPED_TRACE(row.function);
        OBLError error;
        const std::string result = sampleCalls().at(row.function).invoke(device, &error);
        EXPECT_TRUE(result == "NO" || result == "null") << result;
        EXPECT_EQ(error.domain(), DCDomain);
        EXPECT_EQ(error.code(), 45);
    }
    EXPECT_EQ(stub.connectionCount(), 0);
    EXPECT_TRUE(stub.requests().isEmpty());
}

} // namespace
