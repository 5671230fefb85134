// Which log lines tervane-host writes to standard error: warnings and
// failures by default, the notes too when asked by option or property.
#include "HostProcess.h"
#include "TestSupport.h"

#include <zuza/system/PhoneRoot.h>

#include <gtest/gtest.h>

#include <fstream>

namespace tervane_test {
namespace {

TEST(HostLogLevel, notesReachStandardErrorOnlyWhenAskedFor)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* property;  // pavex.ruv.log_level in build.prop; null: none
        bool notes;
        bool failures;
    };
    const Case cases[] = {
        {"default", {}, nullptr, false, true},
        {"option 3", {"--log-level", "3"}, nullptr, true, true},
        {"property 3", {}, "3", true, true},
        {"option over property", {"--log-level", "5"}, "3", false, true},
        {"option 6", {"--log-level", "6"}, nullptr, false, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        HostProcess host(entry.arguments);
        if (entry.property) {
            std::string error;
            ASSERT_TRUE(zuza::system::PhoneRoot::open(host.phoneRoot(), error)) << error;
            zuza::system::PhoneRoot::close();
            std::ofstream(host.phoneRoot() + "/system/build.prop", std::ios::app)
                << "\npavex.ruv.log_level=" << entry.property << "\n";
        }
        ASSERT_TRUE(host.start()) << host.log();
        // A note on entry, a failure for the missing body.
        EXPECT_EQ(exchangeOnce(host.socketName(), "/ContactsService/getRawContacts", "x").status, 400);
        ASSERT_EQ(host.control("stop"), "ok");
        ASSERT_EQ(host.waitExit(), std::optional<int>(0)) << host.log();
        const std::string log = host.log();
        EXPECT_EQ(log.find("getRawContacts Enter") != std::string::npos, entry.notes) << log;
        EXPECT_EQ(log.find("Invalid body for get raw contacts") != std::string::npos, entry.failures) << log;
    }
}

TEST(HostLogLevel, aBadLevelIsABadCommandLine)
{
    for (const char* level : {"7", "-1", "x", "33", ""}) {
        HostProcess host({"--log-level", level});
        EXPECT_EQ(host.startAndWaitExit(), std::optional<int>(2)) << level;
    }
}

} // namespace
} // namespace tervane_test
