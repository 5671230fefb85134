#include "ServedPhoneRootTest.h"

namespace tervane_test {

void ServedPhoneRootTest::SetUp()
{
    PhoneRootTest::SetUp();
    server = std::make_unique<TestServer>();
    ASSERT_TRUE(server->start());
}

void ServedPhoneRootTest::TearDown()
{
    server.reset();
    PhoneRootTest::TearDown();
}

HttpReply ServedPhoneRootTest::exchange(const std::string& target, const std::string& body)
{
    RawClient client(server->socketName());
    EXPECT_TRUE(client.send((body.empty() ? "GET " : "POST ") + target + " HTTP/1.1\r\nContent-Length: "
                            + std::to_string(body.size()) + "\r\n\r\n" + body));
    const auto reply = client.readReply();
    EXPECT_TRUE(reply) << target;
    return reply ? *reply : HttpReply();
}

} // namespace tervane_test
