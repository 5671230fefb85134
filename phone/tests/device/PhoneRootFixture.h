#pragma once
// A phone root of its own (a temporary folder) for each test, and helpers
// that write the phone's files in it.
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tervane_test {

class PhoneRootTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds the lines to system/build.prop and reloads the properties.
    void setBuildProperties(const std::map<std::string, std::string>& properties);
    // Writes a file at a phone path (folders made as needed).
    void writePhoneFile(const std::string& phonePath, const std::string& content);
    bool phoneFileExists(const std::string& phonePath) const;
    std::string readPhoneFile(const std::string& phonePath) const;
    void removePhoneFile(const std::string& phonePath);

    std::string folder;
};

} // namespace tervane_test
