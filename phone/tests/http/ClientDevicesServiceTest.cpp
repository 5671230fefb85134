// The client devices service over a real socket, byte for byte.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace tervane_test;

namespace {

const std::string resultElement =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<ConnectedByResult xmlns=\"urn:pavex:ruv:webservices\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">true</ConnectedByResult>";

std::string connectedByReply()
{
    char size[16];
    std::snprintf(size, sizeof size, "%zX", resultElement.size());
    return "HTTP/1.1 200 OK\r\n"
           "Content-Type: application/xml; charset=UTF-8\r\n"
           "Transfer-Encoding: chunked\r\n"
           "\r\n" +
           std::string(size) + "\r\n" + resultElement + "\r\n" + "0\r\n\r\n";
}

class ClientDevicesServiceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    TestServer server;
};

} // namespace

TEST_F(ClientDevicesServiceTest, connectedByAnswersTheResultElement)
{
    RawClient client(server.socketName());
    ASSERT_TRUE(client.connected());
    const std::string expected = connectedByReply();
    ASSERT_TRUE(client.send("GET /ClientDevicesService/connectedBy HTTP/1.1\r\nHost: phone\r\n\r\n"));
    EXPECT_EQ(client.readSome(expected.size()), expected);

    // Whatever the request holds, on the same connection.
    ASSERT_TRUE(client.send("POST /ClientDevicesService/connectedBy?device=desk&x=%ZZ HTTP/1.1\r\n"
                            "Content-Length: 9\r\n\r\n<a>b</a>!"));
    EXPECT_EQ(client.readSome(expected.size()), expected);
    ASSERT_TRUE(client.send("POST /ClientDevicesService/connectedBy HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                            "3\r\nabc\r\n0\r\n\r\n"));
    EXPECT_EQ(client.readSome(expected.size()), expected);
}

TEST_F(ClientDevicesServiceTest, disconnectedByAnswersAnEmptyReply)
{
    RawClient client(server.socketName());
    const std::string expected = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    ASSERT_TRUE(client.send("POST /ClientDevicesService/disconnectedBy HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"));
    EXPECT_EQ(client.readSome(expected.size()), expected);
    ASSERT_TRUE(client.send("GET /ClientDevicesService/disconnectedBy HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(client.readSome(expected.size()), expected);
}

TEST_F(ClientDevicesServiceTest, methodsTheDesktopKnowsButThisPhoneLacks)
{
    RawClient client(server.socketName());
    for (const char* method : {"createCredential", "onSyncStarted", "onSyncCompleted", "connectedby"}) {
        ASSERT_TRUE(client.send(std::string("GET /ClientDevicesService/") + method + " HTTP/1.1\r\n\r\n"));
        const auto reply = client.readReply();
        ASSERT_TRUE(reply) << method;
        EXPECT_EQ(reply->status, 404) << method;
        EXPECT_EQ(reply->headers.at("Content-Type"), "text/plain");
        EXPECT_EQ(reply->body, "The service-method cannot be located!");
    }
}
