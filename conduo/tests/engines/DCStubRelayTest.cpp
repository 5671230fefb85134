// The stub server relaying to another stub standing in for the host: bodies
// and replies on either side of the kept-body limit pass whole, and a host
// that hangs up in the middle of a body ends that connection only.
#include "DCDevice.h"
#include "DCError.h"
#include "DCStubServer.h"
#include "DCTestDevice.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <gtest/gtest.h>

namespace {

constexpr qsizetype relayMiB = 1024 * 1024;

QByteArray relayPattern(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed) ^ (i >> 11));
    return bytes;
}

class conduoStubRelay : public testing::Test
{
protected:
    void SetUp() override
    {
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        relay.relayTo(host.port());
    }
    void TearDown() override { OBLSingleton<OBLClock>::replace(nullptr); }

    DCStubServer host;
    DCStubServer relay;
    std::shared_ptr<DCTestDevice> device = std::make_shared<DCTestDevice>(relay.baseURL());
};

TEST_F(conduoStubRelay, bodiesAndRepliesPassWholeAndOnlyBodiesUpToTheLimitAreKept)
{
    struct Case
    {
        qsizetype size;
        bool kept;
    };
    const Case cases[] = {{relayMiB, true}, {relayMiB + 1, false}, {5 * relayMiB + 3, false}};
    int seed = 0;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.size);
        const QByteArray body = relayPattern(item.size, ++seed);
        const QByteArray answer = relayPattern(item.size + 7, ++seed);
        host.enqueue(DCStubReply::ok(answer));
        const qsizetype before = relay.requests().size();
        OBLError error;
        const QByteArray reply = device->postResource("FileService/write", "path=/sdcard/a.bin&append=true", body,
                                                      "application/octet-stream", 0, &error);
        ASSERT_FALSE(isErrorSet(error)) << qPrintable(errorDescription(error));
        EXPECT_TRUE(reply == answer);
        ASSERT_TRUE(host.waitForRequests(int(before) + 1));
        EXPECT_TRUE(host.requests().last().body == body);
        const DCStubRequest passed = relay.requests().last();
        EXPECT_TRUE(passed.complete);
        EXPECT_EQ(passed.header("Content-Length").toLongLong(), item.size);
        EXPECT_TRUE(passed.raw.endsWith("\r\n\r\n"));
        EXPECT_EQ(passed.body.size(), item.kept ? item.size : 0);
    }
    // Every exchange went over the one kept-alive connection.
    EXPECT_EQ(relay.connectionCount(), 1);
}

TEST_F(conduoStubRelay, aHostThatHangsUpInTheMiddleOfABodyEndsThatConnectionOnly)
{
    DCStubReply cut;
    cut.cutRequestAt = 64 * 1024;
    // A part of the request went out, so it is not sent again.
    host.enqueue(cut);
    OBLError error;
    device->postResource("FileService/write", "path=/sdcard/a.bin&append=true", relayPattern(8 * relayMiB, 1),
                         "application/octet-stream", 0, &error);
    EXPECT_TRUE(isErrorSet(error));
    EXPECT_FALSE(host.requests().first().complete);
    ASSERT_TRUE(relay.waitForClosedConnections(1));

    // The relay (and this process: a write into the broken connection
    // raises no signal) serves on.
    host.enqueue(DCStubReply::ok("still here"));
    OBLError later;
    EXPECT_EQ(device->postResource("FileService/write", "path=/sdcard/b.bin&append=true", QByteArray("x"),
                                   "application/octet-stream", 0, &later),
              "still here");
    EXPECT_FALSE(isErrorSet(later)) << qPrintable(errorDescription(later));
}

} // namespace
