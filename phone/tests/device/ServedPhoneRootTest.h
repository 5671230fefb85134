#pragma once
// A phone root of its own and a test server with every service on it, for
// tests that call the services over a real socket.
#include "PhoneRootFixture.h"
#include "TestSupport.h"

#include <memory>
#include <string>

namespace tervane_test {

class ServedPhoneRootTest : public PhoneRootTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One request on a new connection: GET without a body, else POST.
    HttpReply exchange(const std::string& target, const std::string& body = "");

    std::unique_ptr<TestServer> server;
};

} // namespace tervane_test
