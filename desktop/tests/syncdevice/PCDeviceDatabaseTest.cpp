// The device database: a real PCDevice.db3 in a temporary home; the model
// pictures fetched once per model, also with phones readying at once.
#include "SyncDeviceTestSupport.h"

#include "OBLTemporaryHome.h"
#include "PCDeviceDatabase.h"
#include "PCSyncDevice.h"
#include "USBScanner.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>

#include <latch>
#include <thread>

#include <gtest/gtest.h>

using namespace syncdevice;

namespace {

QByteArray pngOf(QRgb colour, int width)
{
    QImage image(width, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// (pid, vid, thumbnail is NULL, image is NULL) of every row.
QStringList storedRows(const QString& path)
{
    VLDatabase db;
    EXPECT_TRUE(db.open(path));
    QStringList rows;
    auto rs = db.executeQuery(QStringLiteral(
        "SELECT devicePID, deviceVID, deviceThumbnail IS NULL, deviceImage IS NULL FROM deviceAttribute ORDER BY rowid"));
    while (rs && rs->next())
        rows.append(QStringLiteral("%1|%2|%3|%4")
                        .arg(rs->intForColumnIndex(0))
                        .arg(rs->intForColumnIndex(1))
                        .arg(rs->intForColumnIndex(2))
                        .arg(rs->intForColumnIndex(3)));
    return rows;
}

// A phone of the model that supplies the given pictures.
std::shared_ptr<PCSyncDevice> phoneOfModel(quint32 pid, const QByteArray& small, const QByteArray& large)
{
    auto device = phoneWithStorage(100, 1000, pid);
    device->script({{.operation = "getDeviceSmallImage", .answer = small},
                    {.operation = "getDeviceLargeImage", .answer = large}});
    return std::make_shared<PCSyncDevice>(device);
}

int fetchesOf(const PCSyncDevice& phone)
{
    return std::static_pointer_cast<ScriptedDevice>(phone.device())->callsOf(QStringLiteral("getDeviceSmallImage")).size();
}

} // namespace

class desktopDeviceDatabase : public OBLHomeTest
{
};

TEST_F(desktopDeviceDatabase, aFreshDataFolderGetsTheFileAndTableOnceAndASecondOpenCreatesNothing)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_FALSE(QFileInfo::exists(folder));
    {
        PCDeviceDatabase db;
        EXPECT_TRUE(db.isOpen());
    }
    const QString path = folder + QStringLiteral("/PCDevice.db3");
    ASSERT_TRUE(QFileInfo(path).isFile());
    VLDatabase reader;
    ASSERT_TRUE(reader.open(path));
    auto schema = reader.executeQuery(QStringLiteral("SELECT sql FROM sqlite_master"));
    ASSERT_TRUE(schema && schema->next());
    EXPECT_EQ(schema->stringForColumnIndex(0),
              QStringLiteral("CREATE TABLE deviceAttribute ('devicePID' INTEGER, 'deviceVID' INTEGER, "
                             "'deviceThumbnail' BLOB, 'deviceImage' BLOB)"));
    EXPECT_FALSE(schema->next());
    schema.reset();
    ASSERT_TRUE(reader.executeUpdate(QStringLiteral("INSERT INTO deviceAttribute(devicePID) VALUES(5)")));
    reader.close();

    PCDeviceDatabase again;
    EXPECT_TRUE(again.buildDeviceTable());
    EXPECT_EQ(storedRows(path).size(), 1);
    // The pairing table exists only when asked for, and only once.
    EXPECT_TRUE(again.buildPairTable());
    EXPECT_TRUE(again.buildPairTable());
    EXPECT_FALSE(again.deviceProp(5, 0));
}

TEST_F(desktopDeviceDatabase, aModelsPicturesAreFetchedOnceAndEmptyOnesAreStoredAsNull)
{
    PCDeviceDatabase db;
    const quint32 vid = USBScanner::makerVendorID();
    const QByteArray small = pngOf(qRgb(255, 0, 0), 3);
    const QByteArray large = pngOf(qRgb(0, 0, 255), 9);

    // Detection asks without fetching: nothing is stored, nothing shown.
    const auto detected = phoneOfModel(0x7E01, small, large);
    db.queryDeviceImage(*detected, false);
    EXPECT_EQ(fetchesOf(*detected), 0);
    EXPECT_TRUE(detected->devicePreview().isNull());
    EXPECT_TRUE(storedRows(PCDeviceDatabase::deviceDBFile()).isEmpty());

    // The ready step fetches and stores.
    db.queryDeviceImage(*detected, true);
    EXPECT_EQ(fetchesOf(*detected), 1);
    EXPECT_EQ(detected->deviceThumbnail().width(), 3);
    EXPECT_EQ(detected->devicePreview().width(), 9);

    // The next phone of the model is shown the stored pictures unasked.
    const auto next = phoneOfModel(0x7E01, QByteArray(), QByteArray());
    db.queryDeviceImage(*next, true);
    EXPECT_EQ(fetchesOf(*next), 0);
    EXPECT_EQ(next->devicePreview().width(), 9);

    // A model whose phone gives no pictures: one row of NULLs, never asked again.
    const auto bare = phoneOfModel(0x7E02, QByteArray(), QByteArray());
    db.queryDeviceImage(*bare, true);
    const auto bareAgain = phoneOfModel(0x7E02, small, large);
    db.queryDeviceImage(*bareAgain, true);
    EXPECT_EQ(fetchesOf(*bare) + fetchesOf(*bareAgain), 1);
    EXPECT_TRUE(bareAgain->devicePreview().isNull());
    EXPECT_TRUE(bareAgain->deviceThumbnail().isNull());

    EXPECT_EQ(storedRows(PCDeviceDatabase::deviceDBFile()),
              (QStringList{QStringLiteral("%1|%2|0|0").arg(0x7E01).arg(vid),
                           QStringLiteral("%1|%2|1|1").arg(0x7E02).arg(vid)}));
}

TEST_F(desktopDeviceDatabase, phonesReadyingAtOnceLeaveOneRowPerModel)
{
    const auto db = PCDeviceDatabase::sharedPCDeviceDatabase();
    const QByteArray small = pngOf(qRgb(0, 255, 0), 2);
    const QList<quint32> models{0x7E01, 0x7E01, 0x7E01, 0x7E05, 0x7E05, 0x7E09};
    QList<std::shared_ptr<PCSyncDevice>> phones;
    for (quint32 pid : models)
        phones.append(phoneOfModel(pid, small, small));

    std::latch start(phones.size());
    {
        std::vector<std::jthread> readying;
        for (const auto& phone : phones)
            readying.emplace_back([&start, db, phone] {
                start.arrive_and_wait();
                db->queryDeviceImage(*phone, false);
                db->queryDeviceImage(*phone, true);
                phone->setDeviceState(2);
            });
    }
    int fetches = 0;
    for (const auto& phone : phones) {
        fetches += fetchesOf(*phone);
        EXPECT_EQ(phone->deviceThumbnail().width(), 2);
    }
    EXPECT_EQ(fetches, 3);
    EXPECT_EQ(storedRows(PCDeviceDatabase::deviceDBFile()).size(), 3);
    EXPECT_EQ(PCDeviceDatabase::sharedPCDeviceDatabase(), db);
}
