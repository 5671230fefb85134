#pragma once
// The phone's two small TCP services beside its web service, reached through
// adb forwards: 7890 says the on-phone agent is up (the desktop says hello,
// a reply ending in "OK" brings the device into OBL mode) and 7990 carries
// the sync status both ways. One implementation for the mass-storage and the
// MTP device; the differences between the two are rows of a table.
//
// The handler thread owns the sockets: it polls them with a one-second tick
// (first tick at once) and runs the connect and hello logic, the read
// handling and the loss handling. Status sends from the desktop go out on
// the caller's thread under the socket lock; sends never raise SIGPIPE.
//
// The owner (the device) must call stopFDHandler() before it goes away.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class PhoneSocketChannelOwner;

class PhoneSocketChannel
{
public:
    enum class Kind { MassStorage, MTP };
    enum class SyncStatus { None, ReadyToSync, SyncStarted };

    static constexpr int port7890 = 7890;
    static constexpr int port7990 = 7990;
    static constexpr int port9088 = 9088;
    static constexpr std::chrono::milliseconds defaultTickInterval{1000};
    // Out of OBL mode, 7890 is tried again after 1, then every 2 ticks, this
    // many times at most (about five minutes) before the channel waits for
    // the phone to be plugged again.
    static constexpr int retryLimit = 150;
    static constexpr int retryMaxTicks = 2;
    // One read of this many bytes or more is dropped.
    static constexpr int readLimit = 4096;

    PhoneSocketChannel(PhoneSocketChannelOwner& owner, Kind kind,
                       std::chrono::milliseconds tickInterval = defaultTickInterval);
    // Cancels and joins a running handler thread without reporting.
    ~PhoneSocketChannel();
    PhoneSocketChannel(const PhoneSocketChannel&) = delete;
    PhoneSocketChannel& operator=(const PhoneSocketChannel&) = delete;

    // The MTP device runs the channel only for catalogue entries that ask for
    // it; the mass-storage device always does.
    bool needToConnect7890() const { return m_needToConnect7890; }
    void setNeedToConnect7890(bool need) { m_needToConnect7890 = need; }

    // The forwards of 7890, 7990 and 9088. isCancelled tells whether the
    // calling (detect-handler) thread has been cancelled.
    bool doForwarding(const std::function<bool()>& isCancelled = {});
    // One forward of *port (0 or less: the stored one) to the phone port.
    bool forward7890(int* port);
    bool forward7990(int* port);
    // Gives the three port-table slots back; the stored ports stay.
    void releaseDevicePorts();

    void startFDHandler();
    // Stops the thread (waiting for it) and leaves OBL mode.
    void stopFDHandler();
    bool isHandlerRunning() const;

    // Closes both sockets (on the handler thread when it runs).
    void cleanUp();

    // Desktop side of the sync status.
    void readyToSync();
    void syncStarted();
    void syncStopped(bool notify);
    SyncStatus syncStatus() const { return m_syncStatus; }
    void setSyncStatus(SyncStatus status) { m_syncStatus = status; }
    static QString syncStatusText(SyncStatus status);

    int fd7890() const { return m_fd7890; }
    int fd7990() const { return m_fd7990; }
    bool is7890InProcessing() const { return m_is7890InProcessing; }
    bool is7990available() const { return m_is7990available; }
    // The device's reset (disableDevice): flags and status cleared.
    void resetFlags();

    // A mount sequence runs (the 7890 loss waits for it to end).
    void setMounting();
    void clearMounting();
    bool isMounting() const;

    // The command run before the status is sent on a stop: the host name,
    // single-quoted for the phone's shell.
    static QString syncStoppedShellCommand(const QString& hostName);

    // A row of the table of what each kind does differently.
    struct KindTexts;

private:
    void runHandler();
    void timerHandler();
    // Runs work on the handler thread (at once when called there or when no
    // thread runs).
    void perform(std::function<void()> work);
    void wake();
    void cleanUpNow();
    int createSocketAndConnectToDevicePort(int port);
    bool sendText(int fd, const QString& text);
    int deviceOwnSocket(int fd) const;
    void socketReadable(int fd);
    void socket7890ReceivedData(const QByteArray& data);
    void socket7990ReceivedData(const QByteArray& data);
    void socket7890Disconnected();
    void socket7990Disconnected();
    void closeSocket7890();
    void closeSocket7990();
    bool onHandlerThread() const;
    bool forwardWithRetries(int remotePort, const std::function<bool()>& isCancelled);
    void sendStatusOn7990(const char* logFormat);
    // A failed attempt at 7890: the next one waits longer, the first says so
    // once, the last gives up.
    void retry7890Later();
    // Before each retry: a phone back on the debug bridge (unplugged there
    // and plugged again, its forwards gone) gets its sync tool and forwards
    // again, quietly.
    // Opens the 7890 socket again in OBL mode after a clean-up closed it.
    void rewatch7890();
    // Forwards the ports again while the adb server lists the phone; false
    // when it does not (its ports may be another program's by now).
    bool reviveForwards();

    PhoneSocketChannelOwner& m_owner;
    const Kind m_kind;
    const KindTexts& m_texts;
    const std::chrono::milliseconds m_tickInterval;

    std::atomic<bool> m_needToConnect7890;
    std::atomic<int> m_fd7890{0};
    std::atomic<int> m_fd7990{0};
    std::atomic<bool> m_is7890InProcessing{false};
    // The retries of 7890 (handler thread only): attempts failed since the
    // episode began, ticks left before the next, whether they ended.
    int m_retryAttempts = 0;
    int m_retryWait = 0;
    bool m_retryGaveUp = false;
    // What the phone answered the first hello with (its IMEI): a later
    // answer of another phone means the port reaches a phone this channel
    // was not made for.
    QString m_phoneIdentity;
    // The hello sent by rewatch7890 awaits its answer (handler thread only).
    bool m_rewatching = false;
    std::atomic<bool> m_is7990available{false};
    std::atomic<SyncStatus> m_syncStatus{SyncStatus::None};

    // The sockets: changed on the handler thread only, under m_socketLock,
    // which sends from other threads take too.
    mutable std::mutex m_socketLock;
    int m_socket7890 = -1;
    int m_socket7990 = -1;

    // The handler thread and its start/stop hand-shake.
    mutable std::mutex m_fdCondition;
    std::condition_variable m_fdEnded;
    std::thread m_fdHandler;
    std::thread::id m_handlerId;
    bool m_executing = false;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_runLoopStopped{false};
    int m_wakeFd = -1;
    std::mutex m_workLock;
    std::deque<std::function<void()>> m_work;

    // The mount gate.
    mutable std::mutex m_mountLock;
    std::condition_variable m_mountEnded;
    bool m_isMounting = false;
};
