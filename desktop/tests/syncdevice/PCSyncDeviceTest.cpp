// A phone object's sync rows: storage figures and nominal sizes, the music
// row's playlist gate, the start and end of a synchronisation, syncTest.
#include "SyncDeviceTestSupport.h"

#include "OBLNotificationCenter.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMediaData.h"
#include "PCSyncDevice.h"
#include "PCSyncDeviceRecord.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace syncdevice;

namespace {

constexpr quint64 kPimSize = 10737418;
constexpr quint64 kPimSizeSmall = 1073741;

struct RowView
{
    quint64 size;
    bool enabled;
    qint64 syncON;
    qint64 syncMode;
};

RowView rowAt(const PCSyncDevice& phone, int index)
{
    const PCDeviceMediaDataPtr& row = phone.deviceMediaDataArray().at(index);
    return {row->storageSize(), row->syncEnabled(), row->syncOption().syncON(), row->syncOption().syncMode()};
}

// Every row's option on with the given mode.
void switchAllOn(PCSyncDevice& phone, qint64 mode)
{
    for (const PCDeviceMediaDataPtr& row : phone.deviceMediaDataArray()) {
        PCDeviceMediaSyncOption option = row->syncOption();
        option.setSyncON(1);
        option.setSyncMode(mode);
        row->setSyncOption(option);
    }
}

} // namespace

class desktopSyncDeviceRows : public OBLHomeTest
{
};

TEST_F(desktopSyncDeviceRows, storageFiguresGiveTheRowsTheirSizesAndFlags)
{
    struct Case
    {
        const char* name;
        quint64 freeMiB;
        quint64 totalMiB;
        bool m3u;
        QString expectedStorage;
        // Index 0 to 5: music, gallery, contacts, calendar, documents, bookmarks.
        QList<quint64> sizesAtMount;
        QList<bool> enabledAtMount;
        QList<qint64> syncONAtMount;
        QList<quint64> sizesAfterUpdate;
        qint64 musicModeAtMount;
    };
    // Music, gallery and documents hold what the phone measures of them
    // (3, 2 and 1 MiB here), never the whole storage each.
    const quint64 mu = 3 * kMiB, ga = 2 * kMiB, dc = kMiB;
    const QList<Case> cases{
        {"60 of 80 MiB", 60, 80, true, internalStorageKey,
         {mu, ga, kPimSizeSmall, kPimSizeSmall, dc, kPimSizeSmall},
         {true, true, true, true, true, true},
         {1, 1, 1, 1, 1, 1},
         {mu, ga, kPimSize, kPimSize, dc, kPimSize}, 8},
        {"40 MiB in all", 10, 40, true, internalStorageKey,
         {mu, ga, kPimSizeSmall, kPimSizeSmall, dc, kPimSizeSmall},
         {true, true, true, true, true, true},
         {1, 1, 1, 1, 0, 1},
         {mu, ga, kPimSizeSmall, kPimSizeSmall, dc, kPimSizeSmall}, 2},
        {"roomy phone", 500, 1024, true, internalStorageKey,
         {mu, ga, kPimSize, kPimSize, dc, kPimSize},
         {true, true, true, true, true, true},
         {1, 1, 1, 1, 1, 1},
         {mu, ga, kPimSize, kPimSize, dc, kPimSize}, 8},
        {"playlist file timed out", 500, 1024, false, internalStorageKey,
         {mu, ga, kPimSize, kPimSize, dc, kPimSize},
         {false, true, true, true, true, true},
         {0, 1, 1, 1, 1, 1},
         {mu, ga, kPimSize, kPimSize, dc, kPimSize}, 8},
        {"no storage", 0, 0, true, QString(),
         {0, 0, kPimSize, kPimSize, 0, kPimSize},
         {false, false, true, true, false, true},
         {0, 0, 1, 1, 0, 1},
         {0, 0, kPimSize, kPimSize, 0, kPimSize}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto device = phoneWithStorage(c.freeMiB, c.totalMiB);
        device->musicBytes = mu;
        device->galleryBytes = ga;
        device->documentBytes = dc;
        PCSyncDevice phone(device);
        phone.setDeviceM3U(c.m3u);
        phone.setDeviceStorage(internalStorageKey);
        switchAllOn(phone, 8);

        phone.updateStorageInfomation();
        EXPECT_EQ(phone.deviceStorage(), c.expectedStorage);
        EXPECT_EQ(phone.deviceTotalSize(), c.totalMiB * kMiB);
        EXPECT_EQ(phone.deviceFreeSize(), c.freeMiB * kMiB);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const RowView row = rowAt(phone, i);
            EXPECT_EQ(row.size, c.sizesAtMount[i]);
            EXPECT_EQ(row.enabled, c.enabledAtMount[i]);
            EXPECT_EQ(row.syncON, c.syncONAtMount[i]);
            EXPECT_EQ(phone.deviceMediaDataArray()[i]->syncDescriptor(), QStringLiteral("Never synchronised"));
        }
        EXPECT_EQ(rowAt(phone, 0).syncMode, c.musicModeAtMount);
        EXPECT_EQ(rowAt(phone, 1).syncMode, c.musicModeAtMount);

        phone.updateDeviceStorage();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(rowAt(phone, i).size, c.sizesAfterUpdate[i]) << i;
    }
}

TEST_F(desktopSyncDeviceRows, theEndOfASynchronisationReenablesTheRowsItMayAndPostsOnTheMainThread)
{
    struct Case
    {
        const char* name;
        quint64 totalMiB;
        bool m3u;
        bool failed;
        QList<bool> enabled;
    };
    const QList<Case> cases{
        {"finished", 1024, true, false, {true, true, true, true, true, true}},
        {"failed, playlist file timed out", 1024, false, true, {false, true, true, true, true, true}},
        {"finished without storage", 0, true, false, {false, false, true, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto phone = std::make_shared<PCSyncDevice>(phoneWithStorage(500, c.totalMiB));
        phone->setDeviceM3U(c.m3u);
        phone->setDeviceName(QStringLiteral("Phone"));
        phone->updateStorageInfomation();
        phone->updateDeviceSyncInformation();
        for (const PCDeviceMediaDataPtr& row : phone->deviceMediaDataArray())
            EXPECT_FALSE(row->syncEnabled());

        QStringList posted;
        const auto center = OBLNotificationCenter::defaultCenter();
        const QString expected = c.failed ? PCDeviceSyncFailedNotification : PCDeviceSyncFinishedNotification;
        std::shared_ptr<PCSyncDeviceRecord> carried;
        const auto observer = center->addObserver(expected, [&](const OBLNotification& n) {
            posted.append(n.name());
            carried = std::any_cast<std::shared_ptr<PCSyncDeviceRecord>>(n.object());
        });
        const auto starts = center->addObserver(PCDeviceSyncStartNotification, [&](const OBLNotification& n) {
            posted.append(n.name() + QLatin1Char(':') + std::any_cast<QString>(n.object()));
        });
        phone->startSync();
        EXPECT_EQ(phone->deviceState(), 4);
        EXPECT_EQ(phone->syncTest(), 0);
        for (const PCDeviceMediaDataPtr& row : phone->deviceMediaDataArray())
            EXPECT_FALSE(row->syncEnabled());

        const auto record = std::make_shared<PCSyncDeviceRecord>();
        if (c.failed)
            phone->syncFailed(record);
        else
            phone->syncFinished(record);
        center->removeObserver(observer);
        center->removeObserver(starts);

        EXPECT_EQ(posted, (QStringList{PCDeviceSyncStartNotification + ":" + phone->deviceUUID(), expected}));
        EXPECT_EQ(carried, record);
        EXPECT_EQ(phone->deviceState(), 3);
        EXPECT_EQ(phone->deviceDesc(), QStringLiteral("Phone"));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(rowAt(*phone, i).enabled, c.enabled[i]) << i;
        EXPECT_EQ(phone->deviceM3U(), c.m3u);
    }
}

TEST_F(desktopSyncDeviceRows, syncTestRefusesOnlyAReadyPhoneAndAFullSynchronisation)
{
    PCSyncDevice phone;
    const QList<std::pair<qint32, qint32>> cases{{0, 1}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}};
    for (const auto& [state, expected] : cases) {
        phone.setDeviceState(state);
        EXPECT_EQ(phone.syncTest(), expected) << state;
        EXPECT_EQ(phone.syncTestiPhoneMigration(), expected) << state;
    }
    EXPECT_EQ(phone.syncProgress(), 1);
}

TEST_F(desktopSyncDeviceRows, aNewPhoneHasSixRowsOffAndEightMigrationRowsOn)
{
    PCSyncDevice phone;
    QList<qint32> types;
    for (const PCDeviceMediaDataPtr& row : phone.deviceMediaDataArray()) {
        types.append(row->storageType());
        EXPECT_EQ(row->syncOption().syncON(), 0);
        EXPECT_FALSE(row->syncEnabled());
    }
    for (const PCDeviceMediaDataPtr& row : phone.iPhoneMigrationDataArray()) {
        types.append(row->storageType());
        EXPECT_EQ(row->syncOption().syncON(), 1);
    }
    EXPECT_EQ(types, (QList<qint32>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(phone.deviceStorage(), QString());
    EXPECT_EQ(phone.deviceOperation()->delegate(), &phone);
    EXPECT_EQ(phone.deviceType(), 1);
    EXPECT_EQ(phone.deviceImage().text(QStringLiteral("name")), QStringLiteral("icon_zelto_phone"));
}
