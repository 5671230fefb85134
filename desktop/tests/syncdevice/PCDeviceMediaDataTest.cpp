// The sync options of one media type: the mode rules that switch an option
// on and off, the stored form and the shown last-synchronised text.
#include "OBLTemporaryHome.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

class desktopSyncOptions : public OBLHomeTest
{
};

TEST_F(desktopSyncOptions, modeBitsDecideWhetherAnOptionStaysOrIsSwitchedOn)
{
    struct Case
    {
        qint32 storageType;
        qint64 syncON;
        qint64 syncMode;
        qint64 afterRefresh;
        qint64 afterAutoRefresh;
    };
    const Case cases[] = {
        {1, 1, 12, 1, 1}, // bits 4 and 8
        {1, 1, 4, 0, 0},  // bit 4 alone
        {2, 1, 2, 1, 1},  // bit 2
        {2, 1, 20, 1, 1}, // bits 4 and 16
        {2, 1, 8, 0, 0},
        {1, 0, 12, 0, 1}, // off stays off; auto switches it on
        {3, 1, 0, 1, 1},  // contacts: the mode does not matter
        {4, 0, 0, 0, 1},
        {6, 0, 0, 0, 1},
        {5, 0, 0, 0, 0}, // documents are never switched on
        {5, 1, 0, 1, 1},
        {9, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.storageType << " mode " << c.syncMode << " on " << c.syncON);
        PCDeviceMediaData refreshed(c.storageType);
        PCDeviceMediaSyncOption option;
        option.setSyncON(c.syncON);
        option.setSyncMode(c.syncMode);
        refreshed.setSyncOption(option);
        refreshed.refreshSyncOption();
        EXPECT_EQ(refreshed.syncOption().syncON(), c.afterRefresh);

        PCDeviceMediaData automatic(c.storageType);
        automatic.setSyncOption(option);
        automatic.autoRefreshSyncOption();
        EXPECT_EQ(automatic.syncOption().syncON(), c.afterAutoRefresh);
    }
}

TEST_F(desktopSyncOptions, theStoredFormKeepsEveryFieldAndReadsIntegersBackAs32Bits)
{
    PCDeviceMediaSyncOption option;
    option.setSyncON(1);
    option.setSyncMode(12);
    option.setSyncExternalOption(36);
    option.setSyncArray({QStringLiteral("PL-1"), QStringLiteral("PL-2")});
    option.setSyncDate(QDateTime(QDate(2014, 5, 3), QTime(9, 5, 3), Qt::UTC));

    const QByteArray stored = option.archivedData();
    const QJsonObject object = QJsonDocument::fromJson(stored).object();
    EXPECT_EQ(object.value(QStringLiteral("syncOption")).toInteger(), 36);
    const auto back = PCDeviceMediaSyncOption::unarchive(stored);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, option);

    PCDeviceMediaSyncOption wide;
    wide.setSyncMode((qint64(1) << 32) + 6);
    EXPECT_EQ(PCDeviceMediaSyncOption::unarchive(wide.archivedData())->syncMode(), 6);
    EXPECT_FALSE(PCDeviceMediaSyncOption::unarchive("[1, 2]"));
    const auto bare = PCDeviceMediaSyncOption::unarchive("{}");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->syncDate().isValid());
    EXPECT_TRUE(bare->syncArray().isEmpty());
}

TEST_F(desktopSyncOptions, theShownTextNamesTheLastSynchronisationInLocalTime)
{
    struct Case
    {
        const char* name;
        QDateTime date;
        QString expected;
    };
    const QList<Case> cases{
        {"never", QDateTime::fromSecsSinceEpoch(0, Qt::UTC), QStringLiteral("Never synchronised")},
        {"no date stored", QDateTime(), QStringLiteral("Never synchronised")},
        {"3 May 2014", QDateTime(QDate(2014, 5, 3), QTime(9, 5, 3), Qt::LocalTime),
         QStringLiteral("Last synchronised: 2014-05-03 09:05:03")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCDeviceMediaData row(2);
        PCDeviceMediaSyncOption option;
        option.setSyncDate(c.date);
        row.setSyncOption(option);
        row.refreshSyncDateDescriptor();
        EXPECT_EQ(row.syncDescriptor(), c.expected);
    }
}
