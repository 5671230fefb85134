// The call-log and SMS row conversions against the providers' real tables
// on a phone root of the test's own: NULL columns leave fields unset, the
// thread's contact is looked up, and records give exactly their columns.
#include "FakeChannels.h"
#include "MessageUtils.h"
#include "data_binding/CallLogRecord.h"
#include "data_binding/SMSMessage.h"
#include "services/CalllogService.h"

#include <zuza/content/CallLog.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/content/SmsInfos.h>
#include <zuza/core/Context.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace com_pavex_ruv;
using data_binding::CallLogRecord;
using data_binding::SMSMessage;

std::vector<std::string> columnsOf(const zuza::content::ContentValues& values)
{
    std::vector<std::string> columns;
    for (const auto& entry : values.entries())
        columns.push_back(entry.first);
    return columns;
}

TEST(RowConversions, callRowsAndRecords)
{
    tervane_test::TemporaryPhoneRoot root;
    ASSERT_TRUE(root.opened);
    zuza::core::Context context;
    zuza::content::CallLog callLog(&context);
    const zuza::net::Uri calls = zuza::content::CallLog::Uri::CALLLOG_CONTENT_URI();
    zuza::content::ContentValues full;
    full.addValue("number", zuza::base::String("+41795550011"));
    full.addValue("name", zuza::base::String("Anna"));
    full.addValue("date", int64_t{1400000000000});
    full.addValue("duration", int64_t{63});
    full.addValue("type", 2);
    full.addValue("phone_type", 11);
    ASSERT_FALSE(callLog.add(calls, full).isEmpty());
    zuza::content::ContentValues sparse;
    sparse.addNull("date");
    ASSERT_FALSE(callLog.add(calls, sparse).isEmpty());

    const std::unique_ptr<zuza::storage::Cursor> cursor(callLog.getN(calls, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(cursor && cursor->moveToFirst());
    const auto first = createCallLogRecord(*cursor);
    long long wide = 0;
    int number = 0;
    std::string text;
    EXPECT_TRUE(first->get_ID(wide) && wide == 1);
    EXPECT_TRUE(first->getCachedNumberType(number) && number == 11);
    EXPECT_TRUE(first->getDurationInSec(wide) && wide == 63);
    EXPECT_TRUE(first->getType(number) && number == 2);
    ASSERT_TRUE(cursor->moveToNext());
    const auto second = createCallLogRecord(*cursor);
    EXPECT_FALSE(second->getDate(wide));
    EXPECT_FALSE(second->getType(number));
    EXPECT_FALSE(second->getCachedNumberType(number));
    // Text columns are read without a NULL test.
    EXPECT_TRUE(second->getNumber(text) && text.empty());

    CallLogRecord onlyNumber;
    onlyNumber.setNumber("+41795550022");
    onlyNumber.set_ID(9);
    onlyNumber.setIsNew(true);
    onlyNumber.setPhoneType("10");
    zuza::content::ContentValues values;
    fillCallLogContentValues(onlyNumber, values);
    EXPECT_EQ(std::vector<std::string>({"number", "type"}), columnsOf(values));
    EXPECT_EQ(zuza::content::ContentValues::Value(int64_t{1}), values.entries()[1].second);
}

TEST(RowConversions, messageRowsAndRecords)
{
    tervane_test::TemporaryPhoneRoot root;
    ASSERT_TRUE(root.opened);
    zuza::core::Context context;
    zuza::content::SmsInfos sms(&context);
    zuza::content::ContentValues threaded;
    threaded.addValue("thread_id", int64_t{0});
    threaded.addValue("read", 0);
    threaded.addValue("seen", 7);
    threaded.addValue("body", zuza::base::String("Hi"));
    ASSERT_FALSE(sms.add(zuza::content::SmsInfos::SMS_URI(), threaded).isEmpty());
    zuza::content::ContentValues orphan;
    orphan.addValue("body", zuza::base::String("No thread"));
    ASSERT_FALSE(sms.add(zuza::content::SmsInfos::SMS_URI(), orphan).isEmpty());
    zuza::core::ContentResolver resolver;
    zuza::content::ContentValues thread;
    thread.addValue("_id", int64_t{0});
    thread.addValue("contact_id", int64_t{0});
    ASSERT_FALSE(resolver.insert(zuza::content::ZeltoMmsSmsInfos::THREADS_URI(), thread).isEmpty());

    zuza::content::ZeltoMmsSmsInfos threads(&context);
    const std::unique_ptr<zuza::storage::Cursor> cursor(
        sms.getN(zuza::content::SmsInfos::SMS_URI(), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(cursor && cursor->moveToFirst());
    const auto first = MessageUtils::toSMSMessage(*cursor, threads);
    long long wide = -1;
    bool flag = true;
    std::string text;
    // Thread 0 is looked up, and contact 0 is a contact.
    EXPECT_TRUE(first->getThread_id(wide) && wide == 0);
    EXPECT_TRUE(first->getContact_id(wide) && wide == 0);
    EXPECT_TRUE(first->getRead(flag) && !flag);
    EXPECT_TRUE(first->getSeen(flag) && flag);
    EXPECT_TRUE(first->getSubject(text) && text.empty());
    ASSERT_TRUE(cursor->moveToNext());
    const auto second = MessageUtils::toSMSMessage(*cursor, threads);
    EXPECT_FALSE(second->getThread_id(wide));
    EXPECT_FALSE(second->getContact_id(wide));

    SMSMessage bodyOnly;
    bodyOnly.setBody("Hello");
    bodyOnly.setContact_id(4);
    bodyOnly.setCs_id("x");
    zuza::content::ContentValues values;
    MessageUtils::toContentValues(bodyOnly, values);
    EXPECT_EQ(std::vector<std::string>({"body"}), columnsOf(values));
}

} // namespace
