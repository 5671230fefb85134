// Media sends and removals through the queued operation, on the folder phone
// and its real sync database.
#include "EngineTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

namespace enginetest {
namespace {

class IndicatorOpMediaTest : public EngineTest
{
};

TEST_F(IndicatorOpMediaTest, sendOutcomes)
{
    const QString transferFailed15 = text("TRANSFER_FAILED").replace(QLatin1String("%@"), QStringLiteral("[15]"));
    struct Case
    {
        const char* name;
        // The second record is the photo p2 as a document (type 5), which
        // the device object skips without an error.
        bool secondSkipped = false;
        bool songBAlreadyRecorded = false;
        // Sending the second (song b) fails with "DCDomain" 15.
        bool secondFails = false;
        QStringList rows;  // localFileIDs afterwards
        int sendFileCalls; // how far the task went
        QStringList boxes;
    };
    const QList<Case> cases{
        {"three files sent", false, false, false, {"photo-2", "song-a", "song-b"}, 3, {}},
        {"a skipped record passes silently", true, false, false, {"song-a", "song-b"}, 2, {}},
        {"an existing row is updated", false, true, false, {"photo-2", "song-a", "song-b"}, 3, {}},
        {"the second failing ends the task", false, false, true, {"song-a"}, 2,
         {text("Unabletosendtophone") + u'|' + transferFailed15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        database->executeUpdate(QStringLiteral("DELETE FROM localDevice"));
        QDir(phoneFolder + QStringLiteral("/mobile/music")).removeRecursively();
        QDir(phoneFolder + QStringLiteral("/mobile/gallery")).removeRecursively();
        device->script().clearRows();
        device->clearCalls();
        if (c.songBAlreadyRecorded) {
            ASSERT_TRUE(database->insertIntoLocalDevice(QStringLiteral("song-b"), songB->mediaPath().value(), 1.0,
                                                        QStringLiteral("/sdcard/old/b.mp3"), 1.0, QStringLiteral("")));
        }
        if (c.secondFails) {
            presenter->answer(transferFailed15, 1);
            device->script({{.operation = QStringLiteral("sendFile"),
                             .arguments = {songB->mediaPath().value(), QStringLiteral("*")},
                             .error = createDCError(15)}});
        }
        const int finishesBefore = runner->finishes();
        const int finishedBefore = progress->count("PC_NOTIFICATION_PROGRESSBAR_FINISHED");
        const int boxesBefore = int(presenter->requests().size());
        phone->setSendState(1);

        const auto second = sendRecord(c.secondSkipped ? photo2 : songB, c.secondSkipped ? 5 : 1);
        const auto third = sendRecord(c.secondSkipped ? songB : photo2, c.secondSkipped ? 1 : 2);
        handOver(PCDeviceTaskTypeSendMedia,
                 mediaTask({sendRecord(songA, 1), second, third}, {songA, c.secondSkipped ? songB : photo2}));
        // The next task runs whatever became of the first.
        handOver(PCDeviceTaskTypeSendMedia, mediaTask({}, {}));
        ASSERT_TRUE(waitForFinishes(finishesBefore + 2));

        QStringList ids;
        for (const auto& row : localDeviceRows())
            ids.append(row.first);
        EXPECT_EQ(ids, c.rows);
        EXPECT_EQ(device->callsOf(QStringLiteral("sendFile")).size(), c.sendFileCalls);
        EXPECT_EQ(boxes().mid(boxesBefore), c.boxes);
        EXPECT_EQ(progress->count("PC_NOTIFICATION_PROGRESSBAR_FINISHED") - finishedBefore, 2);
        EXPECT_EQ(phone->sendState(), 0);
        for (const auto& row : localDeviceRows()) {
            if (row.first == u"song-b") {
                EXPECT_EQ(row.second, QStringLiteral("/sdcard/mobile/music/Don't Stop.mp3"));
            }
        }
    }
    // What the pool says of files the engine recorded.
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("song-a")), 1);
    EXPECT_TRUE(QFileInfo::exists(phoneFolder + QStringLiteral("/mobile/music/a.mp3")));
}

TEST_F(IndicatorOpMediaTest, sendRecordsFilesAndStatuses)
{
    handOver(PCDeviceTaskTypeSendMedia,
             mediaTask({sendRecord(songB, 1), sendRecord(photo2, 2)}, {songB}));
    ASSERT_TRUE(waitForFinishes(1));
    EXPECT_TRUE(QFileInfo::exists(phoneFolder + QStringLiteral("/mobile/music/Don't Stop.mp3")));
    EXPECT_TRUE(QFileInfo::exists(phoneFolder + QStringLiteral("/mobile/gallery/p2.jpg")));
    // Beside the rows of the files the pool found on the phone.
    EXPECT_EQ(localDeviceRows(), (QList<QPair<QString, QString>>{
                                     {"photo-1", "/sdcard/mobile/gallery/p1.jpg"},
                                     {"photo-2", "/sdcard/mobile/gallery/p2.jpg"},
                                     {"song-a", "/sdcard/mobile/music/a.mp3"},
                                     {"song-b", "/sdcard/mobile/music/Don't Stop.mp3"}}));
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("song-b")), 1);
    EXPECT_EQ(pool()->fetchLocalDeviceMediaPath(QStringLiteral("photo-2")),
              QStringLiteral("/sdcard/mobile/gallery/p2.jpg"));
    const auto finished = progress->objectsOf("PC_NOTIFICATION_PROGRESSBAR_FINISHED");
    ASSERT_EQ(finished.size(), 1);
    const auto* name = std::any_cast<QVariant>(&finished.first());
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->toString().startsWith(text("RightMenu_SendToDevice")));
    EXPECT_GT(name->toString().size(), text("RightMenu_SendToDevice").size());
}

// The bar is repainted when what it shows changes: each whole percent of a
// long task, and a task handed over in the middle even when the percent
// stays.
TEST_F(IndicatorOpMediaTest, aLongTaskShowsWholePercentsAndNewWaitingTasks)
{
    constexpr int files = 300;
    QTemporaryDir library;
    QList<PCDeviceMediaPtr> media;
    for (int i = 0; i < files; ++i) {
        const QString path = library.filePath(QStringLiteral("song %1.mp3").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        auto record = std::make_shared<PCDeviceMedia>();
        record->setMediaID(QStringLiteral("long-%1").arg(i));
        record->setType(1);
        record->setHostMediaPath(path);
        record->setDeviceMediaPath(QStringLiteral("@"));
        media.append(record);
    }
    const auto half = std::make_shared<DeviceGate>();
    const auto next = std::make_shared<DeviceGate>();
    device->script({{.operation = QStringLiteral("sendFile"), .atCall = 151, .gate = half},
                    {.operation = QStringLiteral("sendFile"), .atCall = 152, .gate = next}});
    handOver(PCDeviceTaskTypeSendMedia, mediaTask(media, {}));
    const QString sending = text("Sending_File_To_Device");

    ASSERT_TRUE(half->waitForArrivals(1));
    const auto op = holder.op();
    ASSERT_TRUE(barOf(op));
    EXPECT_EQ(barOf(op)->title(), sending + QStringLiteral(" 50% "));
    // The bar may trail the files done by less than the percent it shows.
    EXPECT_NEAR(barOf(op)->fraction(), 0.5, 0.01);
    // What a busy box names: the running task's files, then the waiting ones'.
    const QString firstThree = QStringLiteral("\u201csong 0.mp3\u201d, \u201csong 1.mp3\u201d, \u201csong 2.mp3\u201d");
    EXPECT_EQ(op->taskDescription(), QStringLiteral("Sending %1 and 297 more.").arg(firstThree));
    handOver(PCDeviceTaskTypeSendMedia, mediaTask({sendRecord(photo2, 2)}, {}));
    EXPECT_EQ(op->taskDescription(), QStringLiteral("Sending %1 and 298 more.").arg(firstThree));
    half->open();

    // 151 of 300 still reads 50 %, but one task now waits.
    ASSERT_TRUE(next->waitForArrivals(1));
    EXPECT_EQ(barOf(op)->title(), sending + QStringLiteral(" 50% ") +
                                      text("Remain_Task").replace(QLatin1String("%d"), QStringLiteral("1")));
    next->open();
    ASSERT_TRUE(waitForFinishes(2));
    int recorded = 0;
    for (const auto& [id, path] : localDeviceRows())
        recorded += id.startsWith(QLatin1String("long-")) ? 1 : 0;
    EXPECT_EQ(recorded, files);
}

// Songs of count bytes each ("abc"), sent as one task of plain media.
QList<PCDeviceMediaPtr> smallSongs(const QTemporaryDir& library, int count)
{
    QList<PCDeviceMediaPtr> media;
    for (int i = 1; i <= count; ++i) {
        const QString path = library.filePath(QStringLiteral("row %1.mp3").arg(i));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("abc");
        auto record = std::make_shared<PCDeviceMedia>();
        record->setMediaID(QStringLiteral("row-%1").arg(i, 3, 10, QLatin1Char('0')));
        record->setType(1);
        record->setHostMediaPath(path);
        record->setDeviceMediaPath(QStringLiteral("@"));
        media.append(record);
    }
    return media;
}

// Rows are written a group at a time, but never before their file is
// complete under its name, and a file slow to send does not leave its row
// waiting for the next one.
TEST_F(IndicatorOpMediaTest, aRowFollowsItsCompleteFileSoon)
{
    constexpr int files = 200;
    constexpr int slowFile = 10;
    database->executeUpdate(QStringLiteral("DELETE FROM localDevice"));
    QTemporaryDir library;
    std::mutex lock;
    QList<int> rowsSeen;            // at each file's send, before its bytes
    QStringList rowsWithoutTheirFile;
    const DeviceScriptRow::Effect look = [&](const QStringList&) {
        int rows = 0;
        QStringList incomplete;
        for (const auto& [id, path] : localDeviceRows()) {
            ++rows;
            const QFileInfo file(device->hostPathOf(path));
            if (!file.isFile() || file.size() != 3)
                incomplete.append(id);
        }
        const std::scoped_lock held(lock);
        rowsSeen.append(rows);
        rowsWithoutTheirFile += incomplete;
    };
    // The slow file takes a second of the clock.
    device->script({{.operation = QStringLiteral("sendFile"), .atCall = slowFile, .delay = std::chrono::seconds(1),
                     .effect = look},
                    {.operation = QStringLiteral("sendFile"), .effect = look}});
    handOver(PCDeviceTaskTypeSendMedia, mediaTask(smallSongs(library, files), {}));
    ASSERT_TRUE(waitForFinishes(1));

    const std::scoped_lock held(lock);
    EXPECT_EQ(rowsWithoutTheirFile, QStringList());
    ASSERT_EQ(rowsSeen.size(), files);
    // The slow file and those before it are recorded before the next is sent.
    EXPECT_EQ(rowsSeen.at(slowFile), slowFile);
    const auto rows = localDeviceRows();
    ASSERT_EQ(rows.size(), files);
    EXPECT_EQ(rows.last(), (QPair<QString, QString>{"row-200", "/sdcard/mobile/music/row 200.mp3"}));
    EXPECT_TRUE(QFileInfo::exists(phoneFolder + QStringLiteral("/mobile/music/row 200.mp3")));
}

// A cancel ends the task after the file being sent; every file it sent
// keeps its row.
TEST_F(IndicatorOpMediaTest, aCancelledSendKeepsTheRowsOfTheFilesItSent)
{
    database->executeUpdate(QStringLiteral("DELETE FROM localDevice"));
    QTemporaryDir library;
    const auto gate = std::make_shared<DeviceGate>();
    device->script({{.operation = QStringLiteral("sendFile"), .atCall = 40, .gate = gate}});
    handOver(PCDeviceTaskTypeSendMedia, mediaTask(smallSongs(library, 60), {}));
    ASSERT_TRUE(gate->waitForArrivals(1));
    holder.op()->cancel();
    gate->open();
    ASSERT_TRUE(waitForFinishes(1));

    const auto rows = localDeviceRows();
    ASSERT_EQ(rows.size(), 40);
    EXPECT_EQ(rows.last().first, QStringLiteral("row-040"));
    EXPECT_EQ(device->callsOf(QStringLiteral("sendFile")).size(), 40);
    EXPECT_TRUE(QFileInfo::exists(phoneFolder + QStringLiteral("/mobile/music/row 40.mp3")));
    EXPECT_FALSE(QFileInfo::exists(phoneFolder + QStringLiteral("/mobile/music/row 41.mp3")));
}

TEST_F(IndicatorOpMediaTest, quickHandOversShareOneOperation)
{
    const auto first = std::make_shared<DeviceGate>();
    const auto second = std::make_shared<DeviceGate>();
    const auto third = std::make_shared<DeviceGate>();
    device->script({{.operation = QStringLiteral("sendFile"), .atCall = 1, .gate = first},
                    {.operation = QStringLiteral("sendFile"), .atCall = 2, .gate = second},
                    {.operation = QStringLiteral("sendFile"), .atCall = 3, .gate = third}});
    handOver(PCDeviceTaskTypeSendMedia, mediaTask({sendRecord(songA, 1), sendRecord(songB, 1)}, {}));
    ASSERT_TRUE(first->waitForArrivals(1));
    const auto op = holder.op();
    handOver(PCDeviceTaskTypeSendMedia, mediaTask({sendRecord(photo2, 2)}, {}));
    EXPECT_EQ(holder.op(), op);
    EXPECT_EQ(op->getTaskCount(), 1);
    first->open();

    // The first task's progress after its first file: one task waits.
    ASSERT_TRUE(second->waitForArrivals(1));
    const QString oneWaiting = text("Remain_Task").replace(QLatin1String("%d"), QStringLiteral("1"));
    ASSERT_TRUE(barOf(op));
    EXPECT_EQ(barOf(op)->title(), text("Sending_File_To_Device") + QStringLiteral(" 50% ") + oneWaiting);
    second->open();

    // The second task's own progress: nothing waits, and the last task
    // running is not counted.
    ASSERT_TRUE(third->waitForArrivals(1));
    EXPECT_EQ(barOf(op)->title(), text("Sending_File_To_Device") + QStringLiteral(" 1% "));
    EXPECT_EQ(op->getTaskCount(), 0);
    third->open();
    ASSERT_TRUE(waitForFinishes(2));
    EXPECT_EQ(queue->operationCount(), 0);
}

TEST_F(IndicatorOpMediaTest, removals)
{
    // Four files on the phone, each with its row.
    database->executeUpdate(QStringLiteral("DELETE FROM localDevice"));
    QList<PCDeviceMediaPtr> records;
    for (int i = 1; i <= 4; ++i) {
        const QString name = QStringLiteral("r%1.mp3").arg(i);
        writeFile(phoneFolder + QStringLiteral("/mobile/music"), name, 10 + i);
        auto media = std::make_shared<PCDeviceMedia>();
        media->setMediaID(QStringLiteral("remove-%1").arg(i));
        media->setType(1);
        media->setDeviceMediaPath(QStringLiteral("/sdcard/mobile/music/") + name);
        ASSERT_TRUE(database->insertIntoLocalDevice(media->mediaID(), QStringLiteral("/host/") + name, 1.0,
                                                    media->deviceMediaPath(), 1.0, QStringLiteral("")));
        records.append(media);
    }
    phone->deviceOperation()->setDeviceSyncDatabase(database);

    // A removal the device object refuses without an error (a record of a
    // type it does not sync): no box, the task ends at that file.
    auto document = std::make_shared<PCDeviceMedia>();
    document->setMediaID(records.at(0)->mediaID());
    document->setType(5);
    document->setDeviceMediaPath(records.at(0)->deviceMediaPath());
    handOver(PCDeviceTaskTypeRemoveMedia, mediaTask({document, records.at(1)}, {}));
    ASSERT_TRUE(waitForFinishes(1));
    EXPECT_TRUE(presenter->requests().empty());
    EXPECT_EQ(localDeviceRows().size(), 4);
    EXPECT_EQ(progress->count("PC_NOTIFICATION_PROGRESSBAR_UPDATE"), 0);
    EXPECT_EQ(progress->count("PC_NOTIFICATION_PROGRESSBAR_FINISHED"), 1);

    // Cancelled during the second of four: the second still ends, the rest
    // is not removed, no progress update, the finish is posted and the
    // waiting task is dropped with its phone idle.
    const auto gate = std::make_shared<DeviceGate>();
    device->script({{.operation = QStringLiteral("removeFileAtDevicePath"), .atCall = 2, .gate = gate}});
    phone->setSendState(2);
    handOver(PCDeviceTaskTypeRemoveMedia, mediaTask(records, {}));
    ASSERT_TRUE(gate->waitForArrivals(1));
    handOver(PCDeviceTaskTypeRemoveMedia, mediaTask({records.at(3)}, {}));
    holder.op()->cancel();
    gate->open();
    ASSERT_TRUE(waitForFinishes(3));
    QStringList left;
    for (const auto& row : localDeviceRows())
        left.append(row.first);
    EXPECT_EQ(left, (QStringList{"remove-3", "remove-4"}));
    EXPECT_TRUE(QFileInfo::exists(phoneFolder + QStringLiteral("/mobile/music/r4.mp3")));
    EXPECT_EQ(progress->count("PC_NOTIFICATION_PROGRESSBAR_UPDATE"), 0);
    EXPECT_EQ(progress->count("PC_NOTIFICATION_PROGRESSBAR_FINISHED"), 2);
    EXPECT_EQ(phone->sendState(), 0);
    EXPECT_EQ(runner->finishes(), 3);

    // A removal that runs to its end posts its progress update.
    handOver(PCDeviceTaskTypeRemoveMedia, mediaTask({records.at(3)}, {}));
    ASSERT_TRUE(waitForFinishes(4));
    ASSERT_EQ(progress->updates().size(), 1);
    EXPECT_EQ(progress->updates().first().value(QStringLiteral("TotalCount")).toInt(), 1);
    EXPECT_FALSE(QFileInfo::exists(phoneFolder + QStringLiteral("/mobile/music/r4.mp3")));
}

TEST_F(IndicatorOpMediaTest, eachTaskIdlesItsOwnPhone)
{
    // A second phone, not the current one.
    auto otherDevice = std::make_shared<PoolPhone>();
    otherDevice->setIdentity(QStringLiteral("POOL-PHONE-2"), QStringLiteral("Z2"), QStringLiteral("Other"));
    otherDevice->setStorages({{QStringLiteral("internalStorage"), kMount, homePath() + QStringLiteral("/phone2"),
                               1u << 30, 1u << 29}});
    QDir().mkpath(homePath() + QStringLiteral("/phone2"));
    auto other = std::make_shared<PCSyncDevice>(otherDevice);
    other->setDeviceUUID(QStringLiteral("POOL-PHONE-2"));
    other->setDeviceStorage(QStringLiteral("internalStorage"));
    ASSERT_EQ(PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice(), phone);

    const auto gate = std::make_shared<DeviceGate>();
    device->script({{.operation = QStringLiteral("sendFile"), .atCall = 1, .gate = gate}});
    phone->setSendState(1);
    other->setSendState(1);
    handOver(PCDeviceTaskTypeSendMedia, mediaTask({sendRecord(songB, 1)}, {}, other));
    handOver(PCDeviceTaskTypeSendMedia, mediaTask({sendRecord(songB, 1)}, {}));
    ASSERT_TRUE(gate->waitForArrivals(1));
    // The other phone's task ended; the current phone's still runs.
    EXPECT_EQ(other->sendState(), 0);
    EXPECT_EQ(phone->sendState(), 1);
    gate->open();
    ASSERT_TRUE(waitForFinishes(2));
    EXPECT_EQ(phone->sendState(), 0);
    EXPECT_EQ(runner->phones(), (QList<PCSyncDevicePtr>{other, phone}));
    EXPECT_TRUE(QFileInfo::exists(homePath() + QStringLiteral("/phone2/mobile/music/Don't Stop.mp3")));
}

} // namespace
} // namespace enginetest
