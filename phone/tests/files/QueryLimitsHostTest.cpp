// Provider queries a desktop composes, against a tervane-host child process:
// a selection that would run for hours or build a huge value fails as a
// query that could not run, and a query whose client has gone, or whose host
// is stopping, is stopped.
#include "HostProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <zuza/system/PhoneRoot.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace tervane_test {
namespace {

const std::string kNamespace = "urn:pavex:ruv:webservices";

// Cheap to write, billions of rows to count: a 20-way cross join of three
// values, evaluated for each row of the file table.
std::string runawaySelection()
{
    std::string joins;
    for (char name = 'a'; name < 'a' + 20; ++name)
        joins += std::string(joins.empty() ? "" : ", ") + "(VALUES (1), (2), (3)) " + name;
    return "(SELECT count(*) FROM " + joins + ") > 0";
}

std::string mediaQuery(const std::string& selection)
{
    return "<MSQueryParameters xmlns=\"" + kNamespace + "\"><columns><MSQueryStringType><stringValue>_id"
           "</stringValue></MSQueryStringType></columns><selection>" + selection
           + "</selection></MSQueryParameters>";
}

std::string post(const std::string& target, const std::string& body)
{
    return "POST " + target + " HTTP/1.1\r\nHost: phone\r\nContent-Length: " + std::to_string(body.size())
           + "\r\n\r\n" + body;
}

class QueryLimitsHost : public ::testing::Test {
protected:
    // With a step budget, every query stops past that many steps.
    void startHost(std::optional<unsigned long long> stepBudget)
    {
        std::string error;
        ASSERT_TRUE(zuza::system::PhoneRoot::open(host.phoneRoot(), error)) << error;
        if (stepBudget)
            std::ofstream(host.phoneRoot() + "/system/build.prop", std::ios::app)
                << "\nzuza.content.max_query_steps=" << *stepBudget << "\n";
        zuza::system::PhoneRoot::close();
        std::ofstream(host.phoneRoot() + "/storage/emulated/0/note.txt") << "a row for the selection to run on";
        ASSERT_TRUE(host.start()) << host.log();
        const std::string names = "<mediafilenames xmlns=\"" + kNamespace
                                  + "\"><f><filename>/sdcard/note.txt</filename></f></mediafilenames>";
        const HttpReply scanned = exchangeOnce(host.socketName(), "/MediaService/scanMediaFiles", names);
        ASSERT_EQ(std::string::npos, scanned.body.find("<id>-1</id>")) << scanned.body;
    }

    void TearDown() override { EXPECT_EQ(std::string::npos, host.log().find("Sanitizer")) << host.log(); }

    HttpReply query(const std::string& selection)
    {
        return exchangeOnce(host.socketName(), "/MediaService/queryMediaFiles", mediaQuery(selection));
    }

    bool waitLogged(const std::string& fragment)
    {
        const auto deadline = std::chrono::steady_clock::now() + HostProcess::patience();
        while (std::chrono::steady_clock::now() < deadline) {
            if (host.log().find(fragment) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The host's CPU time so far, in clock ticks.
    long long cpuTicks() const
    {
        std::ifstream stat("/proc/" + std::to_string(host.pid()) + "/stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long long ticks = 0;
        for (int index = 3; fields >> field && index <= 15; ++index) {
            if (index >= 14)
                ticks += std::stoll(field);
        }
        return ticks;
    }

    // Until the host has spent a good part of a second on the CPU since
    // `since`: only a running query does that.
    bool waitBusy(long long since)
    {
        const long long wanted = since + ::sysconf(_SC_CLK_TCK) / 3;
        const auto deadline = std::chrono::steady_clock::now() + HostProcess::patience();
        while (cpuTicks() < wanted) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    HostProcess host;
};

TEST_F(QueryLimitsHost, selectionsThatWouldRunAwayFailAsQueries)
{
    startHost(2000000);
    struct Case {
        std::string selection;
        const char* logged;
    };
    const Case cases[] = {
        {runawaySelection(), "a query ran over its budget of 2000000 steps => stop the query"},
        {"length(randomblob(100000000)) > 0", "string or blob too big"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.logged);
        const HttpReply reply = query(entry.selection);
        EXPECT_EQ(200, reply.status);
        EXPECT_NE(std::string::npos, reply.body.find("MediaFiles")) << reply.body;
        EXPECT_EQ(std::string::npos, reply.body.find("<item")) << reply.body;
        EXPECT_NE(std::string::npos, host.log().find(entry.logged));
        EXPECT_NE(std::string::npos, host.log().find("FileStore::getN() returns NULL."));
    }
    // The budget is a query's own: the next one runs in full.
    EXPECT_NE(std::string::npos, query("_id > 0").body.find("<item")) << host.log();
}

TEST_F(QueryLimitsHost, aQueryStopsWhenItsClientLeaves)
{
    startHost(100000000000000000ULL);
    {
        RawClient client(host.socketName());
        const long long idle = cpuTicks();
        ASSERT_TRUE(client.send(post("/MediaService/queryMediaFiles", mediaQuery(runawaySelection()))));
        ASSERT_TRUE(waitBusy(idle)) << host.log();
    }
    EXPECT_TRUE(waitLogged("the caller of a query has gone => stop the query")) << host.log();
    EXPECT_EQ("ok", host.control("stop"));
    EXPECT_EQ(std::optional<int>(0), host.waitExit()) << host.log();
}

TEST_F(QueryLimitsHost, aTerminatedHostStopsTheQueriesItRuns)
{
    startHost(100000000000000000ULL);
    RawClient client(host.socketName());
    const long long idle = cpuTicks();
    ASSERT_TRUE(client.send(post("/MediaService/queryMediaFiles", mediaQuery(runawaySelection()))));
    ASSERT_TRUE(waitBusy(idle)) << host.log();
    host.sendSignal(SIGTERM);
    EXPECT_EQ(std::optional<int>(0), host.waitExit()) << host.log();
    EXPECT_NE(std::string::npos, host.log().find("the caller of a query has gone => stop the query"));
}

} // namespace
} // namespace tervane_test
