#include "ServiceUtils.h"
#include "http/ConnectionsStorage.h"
#include "http/AutoSocket.h"
#include "http/HttpServerConnection.h"
#include "TestSupport.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>
#include <set>

namespace tervane_test {
namespace {

using namespace com_pavex_ruv;
using namespace com_pavex_ruv::http;

TEST(ServiceUtils, unescapeUri)
{
    struct Case {
        std::string encoded;
        bool ok;
        std::string decoded;
    };
    const std::vector<Case> cases = {
        {"a+b", true, "a b"},
        {"a b", true, "a b"},
        {"%41", true, "A"},
        {"%e9", true, "\xE9"},
        {"x%00y", true, std::string("x\0y", 3)},
        {"x=a+b%21", true, "x=a b!"},
        {"ab%", false, "ab"},
        {"ab%4", false, "ab"},
        {"ab%ZZcd", false, "ab"},
    };
    for (const Case& c : cases) {
        std::string decoded;
        EXPECT_EQ(ServiceUtils::unescapeUri(c.encoded, decoded), c.ok) << c.encoded;
        EXPECT_EQ(decoded, c.decoded) << c.encoded;
    }
}

// 'x': a lower-case hexadecimal digit, 'V': one of 8, 9, a, b; else itself.
bool matchesPattern(const std::string& text, const std::string& pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (pattern[i] == 'x' ? !hex : pattern[i] == 'V' ? std::string("89ab").find(c) == std::string::npos : c != pattern[i])
            return false;
    }
    return true;
}

TEST(ServiceUtils, generateUUID)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string uuid = ServiceUtils::generateUUID();
        EXPECT_TRUE(matchesPattern(uuid, "xxxxxxxx-xxxx-4xxx-Vxxx-xxxxxxxxxxxx")) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

class NullOut : public IHttpAsyncOut {
public:
    bool sendSync(uint64_t, const ByteBufferPtr&, tInstruct) override { return true; }
    bool sendSync(uint64_t, const std::list<ByteBufferPtr>&, tInstruct) override { return true; }
    void closeConnection(uint64_t) override {}
    void resumeReceiving(uint64_t) override {}
};

TEST(ConnectionsStorage, findAddAndRemove)
{
    LogCapture log;
    NullOut out;
    ConnectionsStorage storage;
    EXPECT_EQ(storage.getMaxFD(), -1);
    const uint64_t firstId = ConnectionsStorage::newConnectionID();
    EXPECT_GT(ConnectionsStorage::newConnectionID(), firstId);

    // Numbers far above any open descriptor: closing them is a no-op.
    const auto socketA = boost::make_shared<AutoSocket>(900001);
    const auto socketB = boost::make_shared<AutoSocket>(900002);
    const auto connectionA = boost::make_shared<HttpServerConnection>(11, out);
    const auto connectionB = boost::make_shared<HttpServerConnection>(12, out);
    const ConnectionStructPtr entryA = storage.addServerConnection(socketA, connectionA);
    EXPECT_EQ(storage.addServerConnection(socketA, connectionB), entryA);
    EXPECT_TRUE(log.contains(4, "The socket has been associated with one connection: 900001 -> 11"));
    storage.addServerConnection(socketB, connectionB);
    EXPECT_EQ(storage.getMaxFD(), 900002);
    EXPECT_EQ(storage.findServerConnection(uint64_t(11)), entryA);
    EXPECT_EQ(storage.findServerConnection(900001), entryA);
    EXPECT_EQ(storage.getAllConnections().size(), 2u);

    EXPECT_FALSE(storage.removeServerConnection(12345));
    EXPECT_TRUE(log.contains(4, "The socket has not been associated with any connection: 12345"));
    EXPECT_FALSE(storage.removeServerConnection(uint64_t(999)));
    EXPECT_TRUE(log.contains(4, "The connection does not exist: 999"));
    EXPECT_EQ(storage.removeServerConnection(uint64_t(11)), entryA);
    EXPECT_FALSE(storage.findServerConnection(900001));
    EXPECT_EQ(storage.getMaxFD(), 900002);
    EXPECT_TRUE(storage.removeServerConnection(900002));
    EXPECT_EQ(storage.getMaxFD(), -1);
}

} // namespace
} // namespace tervane_test
