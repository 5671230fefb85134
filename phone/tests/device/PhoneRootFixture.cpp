#include "PhoneRootFixture.h"

#include <zuza/system/PhoneRoot.h>
#include <zuza/system/SystemProperties.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tervane_test {

namespace fs = std::filesystem;

void PhoneRootTest::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "tervane-device-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    std::string error;
    ASSERT_TRUE(zuza::system::PhoneRoot::open(folder, error)) << error;
}

void PhoneRootTest::TearDown()
{
    zuza::system::PhoneRoot::close();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void PhoneRootTest::setBuildProperties(const std::map<std::string, std::string>& properties)
{
    std::ofstream out(fs::path(folder) / "system/build.prop", std::ios::app);
    for (const auto& [key, value] : properties)
        out << key << "=" << value << "\n";
    out.close();
    zuza::system::SystemProperties::reload();
}

void PhoneRootTest::writePhoneFile(const std::string& phonePath, const std::string& content)
{
    std::string host;
    ASSERT_TRUE(zuza::system::PhoneRoot::resolve(phonePath, host)) << phonePath;
    fs::create_directories(fs::path(host).parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out << content;
}

bool PhoneRootTest::phoneFileExists(const std::string& phonePath) const
{
    std::string host;
    return zuza::system::PhoneRoot::resolve(phonePath, host) && fs::exists(host);
}

std::string PhoneRootTest::readPhoneFile(const std::string& phonePath) const
{
    std::string host;
    if (!zuza::system::PhoneRoot::resolve(phonePath, host))
        return "";
    std::ifstream in(host, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PhoneRootTest::removePhoneFile(const std::string& phonePath)
{
    std::string host;
    if (zuza::system::PhoneRoot::resolve(phonePath, host))
        fs::remove(host);
}

} // namespace tervane_test
