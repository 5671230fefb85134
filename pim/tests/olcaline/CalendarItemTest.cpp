// The calendar plug-ins' item holders start empty.
#include "OLCAL_PCOB.h"
#include "PCIO_Item.h"

#include <gtest/gtest.h>

namespace {

TEST(CalendarItem, newOutlookRowHasNoTextsTimesOrFlags)
{
    const OLCAL_PCOB row;
    for (const QString* text : {&row.m_OL_subject, &row.m_OL_location, &row.m_OL_icalendar_data,
                                &row.m_OL_recurrence, &row.m_OL_timezone})
        EXPECT_TRUE(text->isNull());
    for (qint64 value : {row.m_OL_start_time, row.m_OL_end_time, row.m_OL_reminder_time,
                         row.m_OL_recurrence_time, row.m_OL_master_id, row.m_kbi.nIDPC, row.m_kbi.ldtPC,
                         row.m_kbi.nUse})
        EXPECT_EQ(value, 0);
    EXPECT_FALSE(row.m_OL_has_reminder);
    EXPECT_FALSE(row.m_OL_all_day_flag);
    EXPECT_FALSE(row.m_OL_is_occurrence);
    EXPECT_TRUE(row.m_OL_exceptDates.isEmpty());

    const PCIO_Item item;
    EXPECT_FALSE(item.item.has_value());
    EXPECT_TRUE(item.exceptDates.isEmpty());
}

} // namespace
