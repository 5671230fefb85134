// Phonio's IO objects on the emulated phone (tervane-host): an empty phone
// lists as empty, not as a failure; a phone without the "PC Sync" calendar
// lists nothing and says why; its calendar once added is found.
#include "QXCalendarIO.h"
#include "QXContactIO.h"
#include "QXDeviceManager.h"

#include "DCDevice.h"
#include "TervaneHostRunner.h"

#include <zuza/content/CalendarInfos.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentUris.h>

#include <gtest/gtest.h>

using namespace phonio;

namespace {

class PhonioOnEmulatedPhoneTest : public ::testing::Test
{
protected:
    void start()
    {
        ASSERT_TRUE(host.start()) << host.log();
        device = std::make_shared<DCDevice>(QString::fromStdString(host.baseURL()));
        device->setInOBL();
    }
    void TearDown() override
    {
        device.reset();
        EXPECT_EQ(host.stop(), 0) << host.log();
    }

    zuza_test::TervaneHostRunner host;
    std::shared_ptr<DCDevice> device;
};

TEST_F(PhonioOnEmulatedPhoneTest, EmptyPhoneAndNoSyncCalendar)
{
    start();
    auto contacts = QXDeviceManager::create()->initWithType(0, device);
    const std::any rows = contacts->getList();
    ASSERT_NE(std::any_cast<QXContactIO::MetaDataList>(&rows), nullptr) << contacts->getLastError()->localizedDescription().toStdString();
    EXPECT_TRUE(std::any_cast<QXContactIO::MetaDataList>(rows).isEmpty());

    auto calendar = QXDeviceManager::create()->initWithType(1, device);
    EXPECT_FALSE(calendar->getList().has_value());
    EXPECT_TRUE(calendar->getLastError().has_value());

}

TEST_F(PhonioOnEmulatedPhoneTest, FindsTheSyncCalendar)
{
    using zuza::content::CalendarInfos;
    ASSERT_TRUE(host.seed([] {
        for (const char* name : {"Home", "PC Sync"}) {
            zuza::content::ContentValues calendar;
            calendar.addValue(CalendarInfos::Calendars::ACCOUNT_NAME(), zuza::base::String(name));
            calendar.addValue(CalendarInfos::Calendars::ACCOUNT_TYPE(), zuza::base::String("com.zelto.vorl"));
            if (zuza::content::ContentUris::parseId(
                    zuza::core::ContentResolver().insert(CalendarInfos::CALENDARS_URI, calendar))
                <= 0)
                return false;
        }
        return true;
    }));
    start();
    auto calendar = QXDeviceManager::create()->initWithType(1, device);
    const std::any events = calendar->getList();
    ASSERT_NE(std::any_cast<QXCalendarIO::EventList>(&events), nullptr);
    EXPECT_TRUE(std::any_cast<QXCalendarIO::EventList>(events).isEmpty());
    EXPECT_EQ(calendar->calendarID(), 2);
    EXPECT_FALSE(calendar->getLastError().has_value());
}

} // namespace
