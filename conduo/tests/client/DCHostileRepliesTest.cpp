// Replies no phone should send, through the transport and the reading of
// object, text and data results: each ends in an error or in fields left at
// their defaults, never in a crash (the suite also runs under ASan+UBSan).
#include "DCDevice.h"
#include "DCError.h"
#include "DCHTTPCarrier.h"
#include "DCResultForm.h"
#include "DCStubServer.h"
#include "DCTestDevice.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include "WSCollectionOfPackageInfo.h"
#include "WSFolderSupported.h"
#include "WSPackageInfo.h"
#include "WSXMLDocument.h"

#include <gtest/gtest.h>

namespace {

class conduoHostileReplies : public testing::Test
{
protected:
    void SetUp() override { OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>()); }

    // One GET call with an object result, as the calls make it.
    WSObjectPtr objectCall(const WSClassInfo& classInfo, OBLError* error)
    {
        DCServiceRequest request;
        request.path = "AppService/getInstalledPackages";
        request.replyLimit = DCDevice::objectReplyLimit;
        OBLError slot;
        const QByteArray reply = device->perform(request, &slot);
        return DCObjectResult(classInfo, reply, slot, error);
    }

    DCStubServer stub;
    std::shared_ptr<DCTestDevice> device = std::make_shared<DCTestDevice>(stub.baseURL());
};

QByteArray nested(int depth)
{
    return QByteArray("<e>").repeated(depth) + QByteArray("</e>").repeated(depth);
}

TEST_F(conduoHostileReplies, documentsThatTheReaderRefusesGiveItsError)
{
    struct Case
    {
        const char* what;
        QByteArray body;
    };
    const Case cases[] = {
        {"65 levels", "<?xml version=\"1.0\"?>" + nested(65)},
        {"a document type", "<!DOCTYPE r [<!ENTITY big \"aaaa\">]><r>&big;</r>"},
        {"an external entity", "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r/>"},
        {"bytes that are not UTF-8", "<r>\xff\xfe\xfd</r>"},
        {"an unclosed element", "<r><PackageInfo>"},
        {"plain text", "Internal error"},
        {"two roots", "<a/><b/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stub.enqueue(DCStubReply::ok(c.body));
        OBLError error;
        EXPECT_FALSE(objectCall(WSCollectionOfPackageInfo::staticClassInfo(), &error));
        EXPECT_EQ(error.domain(), WSXMLDocument::errorDomain) << qPrintable(errorDescription(error));
    }
    // 64 levels are read.
    stub.enqueue(DCStubReply::ok(nested(64)));
    OBLError error;
    EXPECT_TRUE(objectCall(WSCollectionOfPackageInfo::staticClassInfo(), &error)) << qPrintable(errorDescription(error));
}

TEST_F(conduoHostileReplies, textWhereNumbersBelongLeavesTheDefaults)
{
    stub.enqueue(DCStubReply::ok("<r><PackageInfo><versionCode>many</versionCode><packageName>a</packageName>"
                                 "</PackageInfo><PackageInfo><versionCode>99999999999999999999</versionCode>"
                                 "</PackageInfo></r>"));
    OBLError error;
    const auto packages = std::static_pointer_cast<WSCollectionOfPackageInfo>(
        objectCall(WSCollectionOfPackageInfo::staticClassInfo(), &error));
    ASSERT_TRUE(packages) << qPrintable(errorDescription(error));
    const auto items = packages->PackageInfos().value_or(QList<std::shared_ptr<WSPackageInfo>>());
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0)->versionCode(), 0);
    EXPECT_EQ(items.at(0)->packageName(), "a");
    // Out of range: held at the largest value, as the platform's number reading does.
    EXPECT_EQ(items.at(1)->versionCode(), 2147483647);

    stub.enqueue(DCStubReply::ok("<FolderSupported>perhaps</FolderSupported>"));
    const auto folders = std::static_pointer_cast<WSFolderSupported>(
        objectCall(WSFolderSupported::staticClassInfo(), &error));
    ASSERT_TRUE(folders);
    EXPECT_FALSE(folders->content());
}

TEST_F(conduoHostileReplies, aReplyAnnouncingMoreThanTheCapIsNotRead)
{
    DCStubReply huge;
    huge.raw = "HTTP/1.1 200 OK\r\nContent-Length: 300000000\r\n\r\n<r>";
    huge.closeAfter = true;
    stub.enqueue(huge);
    OBLError error;
    EXPECT_FALSE(objectCall(WSCollectionOfPackageInfo::staticClassInfo(), &error));
    EXPECT_EQ(error.domain(), WSXMLDocument::errorDomain);
    EXPECT_EQ(error.code(), WSXMLDocument::ErrorRefused);
    EXPECT_EQ(device->fixupCount(), 0);
    EXPECT_EQ(stub.requests().size(), 1);
}

TEST_F(conduoHostileReplies, brokenFramingFailsTheExchange)
{
    DCStubReply cutChunked = DCStubReply::ok(QByteArray(5000, 'c'));
    cutChunked.chunked = true;
    cutChunked.cutReplyAt = 2000;
    DCStubReply shortBody;
    shortBody.raw = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this";
    shortBody.closeAfter = true;
    DCStubReply badChunk;
    badChunk.raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n";
    DCStubReply notHTTP;
    notHTTP.raw = "SSH-2.0-OpenSSH\r\n";
    notHTTP.closeAfter = true;
    DCStubReply badStatus;
    badStatus.raw = "HTTP/1.1 abc Nope\r\nContent-Length: 0\r\n\r\n";
    for (const DCStubReply& reply : {cutChunked, shortBody, badChunk, notHTTP, badStatus}) {
        // The one retry meets the same reply.
        stub.enqueue(reply);
        stub.enqueue(reply);
        OBLError error;
        EXPECT_FALSE(objectCall(WSCollectionOfPackageInfo::staticClassInfo(), &error)) << reply.raw.constData();
        EXPECT_EQ(error.domain(), DCHTTPCarrier::errorDomain) << reply.raw.constData();
    }
    EXPECT_EQ(device->fixupCount(), 5);
}

TEST_F(conduoHostileReplies, errorPagesAreFailuresOfEveryKindOfCall)
{
    DCStubReply page = DCStubReply::withStatus(500, "<html><body>Internal Server Error</body></html>");
    page.headers = {{"Content-Type", "text/html"}};
    for (int i = 0; i < 3; ++i)
        stub.enqueue(page);
    OBLError error;
    EXPECT_FALSE(objectCall(WSCollectionOfPackageInfo::staticClassInfo(), &error));
    EXPECT_EQ(error.code(), 54);
    OBLError slot;
    const QByteArray reply = device->getResource("AppService/isUpgrading", 0, &slot);
    EXPECT_TRUE(DCTextResult(reply, slot, &error).isNull());
    EXPECT_EQ(error.code(), 54);
    const QByteArray deleted = device->getResource("FileService/delete", "path=%2Fa", 0, &slot);
    EXPECT_FALSE(DCBoolResult(deleted, slot, &error));
    EXPECT_EQ(DCUserData(error).toString(), "<html><body>Internal Server Error</body></html>");
}

} // namespace
