#pragma once
// A phone's own requests to start or stop a full synchronisation, answered
// on the framework thread that received them. The device manager passes
// its phone list and the main-thread relays of its delegate.
#include <QList>
#include <functional>
#include <memory>

class PCDevice;
class PCSyncDevice;

class PCDeviceSyncRequest
{
public:
    using Relay = std::function<void(const std::shared_ptr<PCSyncDevice>& phone)>;

    PCDeviceSyncRequest() = delete;

    // While a listed phone synchronises, that phone's device hears
    // syncStopped NO and syncFailed gets it. Else the first listed phone of
    // the device's UUID: with a task queued, syncStopped NO and the
    // "Unabletosync" box with the task's wait text (blocking until closed);
    // when it may sync, its synchronisation starts on this thread; when
    // ready but not mounted, syncStopped NO. An unlisted device is ignored.
    static void deviceSyncStarted(const std::shared_ptr<PCDevice>& device,
                                  const QList<std::shared_ptr<PCSyncDevice>>& phones, const Relay& syncFailed);
    // The listed phone of the device's UUID, when it synchronises, goes to
    // tryToStopSync.
    static void deviceSyncStopped(const std::shared_ptr<PCDevice>& device,
                                  const QList<std::shared_ptr<PCSyncDevice>>& phones, const Relay& tryToStopSync);
};
