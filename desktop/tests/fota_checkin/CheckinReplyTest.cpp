// A check-in reply turned into status and offered version: the rows of the
// service's answers in both work modes.
#include "FOTACheckinReply.h"

#include <gtest/gtest.h>

namespace {

struct ReplyCase
{
    const char* name;
    const char* reply;
    bool upgrade;
    const char* installed; // the registry's "Version"; null without a row
    int status;
    const char* version;
    bool accessFail;
};

const char* const offer = R"({"stats_ok": true, "intent": [{"action": "android.server.checkin.FOTA_UPDATE",
    "extra": [{"name": "promptSize", "value": "1 MB"}, {"name": "promptMessage", "value": "New firmware 2.0.1"},
              {"name": "promptMessage", "value": "ignored 9.9"}]}]})";

const ReplyCase replyCases[] = {
    {"acceptedWithoutOffer", R"({"stats_ok": false})", true, "1.0", 0, "", false},
    {"otherAction", R"({"stats_ok": 1, "intent": [{"action": "android.server.checkin.NONE"}]})", true, nullptr, 0, "",
     false},
    {"offerInUpdate", offer, true, "1.0.5 build 7", 20, "2.0.1", false},
    {"offerInRepair", offer, false, "1.0.5", 30, "2.0.1", false},
    {"offerWithoutRow", offer, true, nullptr, 20, "2.0.1", false},
    {"sameVersionInUpdate", offer, true, "2.0.1 (release)", 1, "2.0.1", false},
    {"sameVersionInRepair", offer, false, "2.0.1", 30, "2.0.1", false},
    {"noPromptMessage",
     R"({"stats_ok": true, "intent": [{"action": "android.server.checkin.FOTA_UPDATE", "extra": []}]})", true,
     "1.0", 20, "", false},
    {"noPromptMessageRepair", R"({"stats_ok": true, "intent": [{"action": "android.server.checkin.FOTA_UPDATE"}]})",
     false, "1.0", 30, "", false},
    {"onlyTheFirstIntent",
     R"({"stats_ok": true, "intent": [{"action": "x"}, {"action": "android.server.checkin.FOTA_UPDATE"}]})", true,
     nullptr, 0, "", false},
    {"noStatsOk", R"({"intent": [{"action": "android.server.checkin.FOTA_UPDATE"}]})", true, nullptr, 0, "", true},
    {"errorBody", R"({"error": "forbidden"})", false, nullptr, 0, "", true},
};

class CheckinReplyRows : public testing::TestWithParam<ReplyCase>
{
};

TEST_P(CheckinReplyRows, statusAndVersionFollowTheReply)
{
    const ReplyCase& row = GetParam();
    const auto reply = FOTACheckinReply::parse(row.reply);
    ASSERT_TRUE(reply.has_value());
    const auto outcome = FOTACheckinReply::evaluate(*reply, row.upgrade,
                                                    row.installed ? QString::fromUtf8(row.installed) : QString());
    EXPECT_EQ(outcome.status, row.status);
    EXPECT_EQ(outcome.version, QString::fromUtf8(row.version));
    EXPECT_FALSE(outcome.version.isNull());
    EXPECT_EQ(outcome.accessFail, row.accessFail);
}

INSTANTIATE_TEST_SUITE_P(Rows, CheckinReplyRows, testing::ValuesIn(replyCases),
                         [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(CheckinReply, onlyAJsonObjectIsAReply)
{
    for (const char* body : {"", "   ", "[1, 2]", "\"text\"", "{\"stats_ok\": ", "<html>timeout</html>"})
        EXPECT_FALSE(FOTACheckinReply::parse(body).has_value()) << body;
    const auto empty = FOTACheckinReply::parse("{}");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(FOTACheckinReply::evaluate(*empty, true, {}).accessFail);
}

} // namespace
