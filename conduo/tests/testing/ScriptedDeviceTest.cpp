// The scripted device drives the device model: answers by call order, call
// number and arguments, failures, a vanishing phone, delays on the manual
// clock and gates from worker threads, and replayed callback sequences for
// the engine entries; what the script leaves is the base's own behaviour.
#include "ScriptedDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DCImportRecorder.h"
#include "DCLogCapture.h"
#include "DeviceDelegates.h"

#include "OBLManualClock.h"
#include "OBLSingleton.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

PCDeviceMusicPtr song(const QString& devicePath, const QString& hostPath = QString())
{
    auto music = std::make_shared<PCDeviceMusic>();
    music->setDeviceMediaPath(devicePath);
    music->setHostMediaPath(hostPath);
    return music;
}

DevicePlaylistPtr playlist(const QString& name, QList<PCDeviceMusicPtr> songs)
{
    auto list = std::make_shared<DevicePlaylist>();
    list->setPlaylistName(name);
    list->setMusics(std::move(songs));
    return list;
}

QStringList operationsOf(const QList<DeviceCall>& log)
{
    QStringList names;
    for (const DeviceCall& call : log)
        names.append(call.text());
    return names;
}

TEST(conduoScriptedDevice, rowsAnswerByCallOrderCallNumberAndArguments)
{
    ScriptedDevice device;
    const OBLError fileError = CFileManager::fileError("/sdcard/c.mp3", ENOSPC, false);
    device.will("fileExistsAtDevicePath", true);
    device.will("fileExistsAtDevicePath", false, createDCError(44));
    device.script({
        {.operation = "sendFile", .atCall = 2, .error = createDCError(38)},
        {.operation = "sendFile", .fromCall = 4, .error = fileError},
        {.operation = "sendFile", .arguments = {"*", "/sdcard/b.mp3"}, .answer = true},
        {.operation = "sendFile", .answer = true},
    });
    struct Case
    {
        QString operation;
        QString devicePath;
        bool answer;
        OBLError error;
    };
    const Case cases[] = {
        {"fileExistsAtDevicePath", "/sdcard/a.mp3", true, {}},
        {"fileExistsAtDevicePath", "/sdcard/a.mp3", false, createDCError(44)},
        {"sendFile", "/sdcard/a.mp3", true, {}},
        {"sendFile", "/sdcard/b.mp3", false, createDCError(38)}, // the call number wins: first row first
        {"sendFile", "/sdcard/b.mp3", true, {}},
        {"sendFile", "/sdcard/b.mp3", false, fileError},
        {"sendFile", "/sdcard/c.mp3", false, fileError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.operation + " " + c.devicePath));
        OBLError error = createDCError(3); // a stale error is cleared
        const bool answer = c.operation == "sendFile" ? device.sendFile("/host/x", c.devicePath, &error)
                                                      : device.fileExistsAtDevicePath(c.devicePath, &error);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(error.domain(), c.error.domain());
        EXPECT_EQ(error.code(), c.error.code());
    }

    // Unscripted: the base logs that the transport lacks the operation.
    DCLogCapture log;
    EXPECT_FALSE(device.fileExistsAtDevicePath("/sdcard/a.mp3", nullptr));
    EXPECT_EQ(log.count("PCDevice: fileExistsAtDevicePath not implemented"), 1);

    const QList<DeviceCall> calls = device.callLog();
    ASSERT_EQ(calls.size(), 8);
    EXPECT_EQ(calls.at(3).text(), "sendFile(/host/x, /sdcard/b.mp3)");
    EXPECT_EQ(calls.at(3).thread, std::this_thread::get_id());
    EXPECT_LE(calls.first().time, calls.last().time);
}

TEST(conduoScriptedDevice, aVanishingPhoneFailsTheCallAndStaysGone)
{
    ScriptedDevice device;
    device.script({{.operation = "getFile", .atCall = 2, .vanish = true}});
    device.will("getFile", true);
    EXPECT_TRUE(device.getFile("/host/a", "/sdcard/a", nullptr));
    EXPECT_TRUE(device.available());
    OBLError error;
    EXPECT_FALSE(device.getFile("/host/b", "/sdcard/b", &error));
    EXPECT_FALSE(isErrorSet(error));
    EXPECT_FALSE(device.available());
}

TEST(conduoScriptedDevice, delaysRunOnTheClockAndGatesHoldCallsFromWorkers)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    const OBLClock::TimePoint start = clock->now();
    auto gate = std::make_shared<DeviceGate>();
    ScriptedDevice device;
    device.script({
        {.operation = "getFile", .delay = 5s, .answer = true},
        {.operation = "sendFile", .gate = gate, .answer = true},
    });

    std::atomic<bool> fetched = false;
    std::atomic<bool> sent = false;
    std::thread fetcher([&] { fetched = device.getFile("/host/a", "/sdcard/a", nullptr); });
    std::thread sender([&] { sent = device.sendFile("/host/b", "/sdcard/b", nullptr); });

    ASSERT_TRUE(clock->waitForPendingWaits(1));
    ASSERT_TRUE(gate->waitForArrivals(1));
    clock->advance(4s);
    EXPECT_FALSE(fetched);
    clock->advance(1s);
    fetcher.join();
    EXPECT_TRUE(fetched);
    EXPECT_FALSE(sent);
    gate->open();
    sender.join();
    EXPECT_TRUE(sent);

    // Both were logged as they arrived, on their own threads.
    for (const DeviceCall& call : device.callLog()) {
        EXPECT_EQ(call.time, start) << qPrintable(call.text());
        EXPECT_NE(call.thread, std::this_thread::get_id());
    }
}

TEST(conduoScriptedDevice, anImportWhoseSecondCopyFailsReportsItAndStops)
{
    QTemporaryDir host;
    const auto list = playlist("Mix", {song("/sdcard/a.mp3", host.filePath("a.mp3")),
                                       song("/sdcard/b.mp3", host.filePath("b.mp3")),
                                       song("/sdcard/c.mp3", host.filePath("c.mp3"))});
    ScriptedDevice device;
    device.script({
        {.operation = "getFile", .atCall = 2, .error = createDCError(39)},
        {.operation = "getFile",
         .effect =
             [](const QStringList& arguments) {
                 QFile file(arguments.at(0));
                 ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             },
         .answer = true},
    });
    DCImportRecorder recorder;
    recorder.recordsPaths = true;
    EXPECT_FALSE(device.importPlaylist(list, &recorder, QVariant()));

    EXPECT_EQ(recorder.events, (QStringList{"start Mix", "importing 1/3 /sdcard/a.mp3", "imported 1 0",
                                            "importing 2/3 /sdcard/b.mp3", "imported 2 39", "finished 39"}));
    EXPECT_EQ(operationsOf(device.callLog()),
              (QStringList{"importPlaylist(Mix)", "getFile(" + host.filePath("a.mp3") + ", /sdcard/a.mp3)",
                           "needUpdateModifiedDate()", "getFile(" + host.filePath("b.mp3") + ", /sdcard/b.mp3)"}));
    EXPECT_TRUE(QFile::exists(host.filePath("a.mp3")));
    EXPECT_FALSE(QFile::exists(host.filePath("b.mp3")));
}

TEST(conduoScriptedDevice, playlistsAreReadOnceForTwoCallsWithoutReloadAndAgainWithIt)
{
    ScriptedDevice device;
    const DevicePlaylistList lists{playlist("A", {})};
    device.script({{.operation = "getDevicePlaylists", .answer = QVariant::fromValue(lists)}});
    EXPECT_EQ(device.devicePlaylists(false), lists);
    EXPECT_EQ(device.devicePlaylists(false), lists);
    EXPECT_EQ(device.calls(), QStringList{"getDevicePlaylists()"});
    EXPECT_EQ(device.devicePlaylists(true), lists);
    EXPECT_EQ(operationsOf(device.callLog()),
              (QStringList{"devicePlaylists(NO)", "getDevicePlaylists()", "devicePlaylists(NO)", "devicePlaylists(YES)",
                           "getDevicePlaylists()"}));
}

TEST(conduoScriptedDevice, aReplayedImportStopsAtTheDelegatesNo)
{
    const auto list = playlist("Mix", {song("/sdcard/a.mp3"), song("/sdcard/b.mp3"), song("/sdcard/c.mp3")});
    ScriptedDevice device;
    device.script({{.operation = "importPlaylist",
                    .replay = {{DeviceCallback::Kind::Start},
                               {DeviceCallback::Kind::Item, QVariant::fromValue(song("/sdcard/other.mp3"))},
                               {DeviceCallback::Kind::Item},
                               {DeviceCallback::Kind::Item, {}, createDCError(39)},
                               {DeviceCallback::Kind::Finish, {}, createDCError(39)}}}});
    DCImportRecorder recorder;
    recorder.recordsPaths = true;
    recorder.answers = {true, false};
    EXPECT_FALSE(device.importPlaylist(list, &recorder, QVariant()));
    // The replay runs instead of the import: no copy is asked for.
    EXPECT_TRUE(device.calls().isEmpty());
    EXPECT_EQ(recorder.events, (QStringList{"start Mix", "importing 1/3 /sdcard/other.mp3", "imported 1 0",
                                            "importing 2/3 /sdcard/b.mp3", "imported 2 1", "finished 1"}));
}

// Stands in for the desktop's playlist synchronisation delegate until the
// device model declares the synchronisation entry: what it hears, as lines.
struct SyncRecorder
{
    QList<bool> answers;
    QStringList events;

    DeviceCallbackBinding binding()
    {
        DeviceCallbackBinding b;
        b.started = [this](const DeviceCallback& start) {
            events.append(QStringLiteral("didStart op %1").arg(start.value.toInt()));
        };
        b.asking = [this](const DeviceCallback&, qint64 current, qint64 total) {
            events.append(QStringLiteral("syncing %1/%2").arg(current).arg(total));
            return answers.isEmpty() ? true : answers.takeFirst();
        };
        b.done = [this](const DeviceCallback&, qint64 current, qint64, const OBLError& error) {
            events.append(QStringLiteral("synced %1 %2").arg(current).arg(isErrorSet(error) ? error.code() : 0));
        };
        b.finished = [this](const DeviceCallback& finish, const OBLError& error) {
            events.append(QStringLiteral("finished delta %1 error %2")
                              .arg(finish.value.toLongLong())
                              .arg(isErrorSet(error) ? error.code() : 0));
        };
        // A cancelled song is not reported as synced.
        b.reportsCancelledItem = false;
        return b;
    }
};

TEST(conduoScriptedDevice, aReplayedPlaylistSyncStopsAtTheDelegatesNo)
{
    ScriptedDevice device;
    device.script({{.operation = "syncPlaylist",
                    .answer = true,
                    .replay = {{DeviceCallback::Kind::Start, 1},
                               {DeviceCallback::Kind::Item},
                               {DeviceCallback::Kind::Item},
                               {DeviceCallback::Kind::Item},
                               {DeviceCallback::Kind::Finish, qint64(-4096)}}}});
    const DeviceScript::Outcome outcome = device.script().ask("syncPlaylist", {"Mix", "internalStorage", "1"});
    ASSERT_TRUE(outcome.replays());

    SyncRecorder recorder;
    recorder.answers = {true, false};
    DeviceScript::play(outcome.replay, recorder.binding());
    EXPECT_EQ(recorder.events, (QStringList{"didStart op 1", "syncing 1/3", "synced 1 0", "syncing 2/3",
                                            "finished delta -4096 error 1"}));
    EXPECT_EQ(operationsOf(device.callLog()), QStringList{"syncPlaylist(Mix, internalStorage, 1)"});

    // Without a refusal every callback is played as scripted.
    SyncRecorder willing;
    DeviceScript::play(outcome.replay, willing.binding());
    EXPECT_EQ(willing.events.size(), 8);
    EXPECT_EQ(willing.events.last(), "finished delta -4096 error 0");
}

} // namespace
