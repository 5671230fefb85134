// Many threads on one device at once: each gets its own answer, repairs
// run where connections break, and nothing is shared unguarded (the suite
// also runs under TSan).
#include "DCDevice.h"
#include "DCError.h"
#include "DCStubServer.h"
#include "DCTestDevice.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(conduoConcurrency, eightThreadsOnOneDeviceEachGetTheirOwnAnswers)
{
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    DCStubServer stub;
    stub.setEchoTargets(true);
    // A few broken connections, taken by whichever requests come first.
    DCStubReply cut = DCStubReply::ok(QByteArray(200, 'x'));
    cut.cutReplyAt = 80;
    for (int i = 0; i < 4; ++i)
        stub.enqueue(cut);
    const auto device = std::make_shared<DCTestDevice>(stub.baseURL());

    constexpr int threads = 8;
    constexpr int requestsEach = 40;
    std::atomic<int> wrong{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < requestsEach; ++i) {
                const QString params = QStringLiteral("t=%1&i=%2").arg(t).arg(i);
                const QByteArray expected = "/A/b?" + params.toLatin1();
                OBLError error;
                const QByteArray reply = i % 3 == 2
                                             ? device->postResource("A/b", params, QByteArray("body"), "text/plain", 0, &error)
                                             : device->getResource("A/b", params, 0, &error);
                if (reply.isNull())
                    ++failed; // a POST whose connection broke after it went out
                else if (reply != expected)
                    ++wrong;
                // Readers of the device's state meanwhile.
                if (!device->isInOBL() || device->deviceAddress().isEmpty() || !device->available())
                    ++wrong;
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(wrong, 0);
    // Every break was repaired and retried, except for POSTs that had gone out.
    EXPECT_LE(failed, 4);
    EXPECT_EQ(device->fixupCount() + failed, 4);
    EXPECT_EQ(stub.requests().size(), threads * requestsEach + device->fixupCount());
    // Connections are kept: about one per thread, plus those reopened.
    EXPECT_LE(stub.connectionCount(), threads + 8);
}

} // namespace
