#pragma once
// Measures how long the main thread keeps its event loop from running: a
// thread of its own posts a tick to the main thread every 20 ms and waits
// for it to be handled; every tick that waited more than 50 ms appends the
// line "stall <ms> <monotonic ms at posting>" to the log file. The ticks
// start at once, or when startTicks() is called: the program calls it as its
// event loop starts, so the launch before it (start-up time, with no loop to
// answer) is not counted, though its sleeps and phone calls are. Monotonic
// milliseconds are CLOCK_MONOTONIC's, which every process of the machine
// shares, so a test in another process can tell which of its steps a stall
// belongs to.
//
// The program runs one when the environment variable ORBILO_STALL_LOG names
// a file (startFromEnvironment); the file is made when missing and only ever
// appended to. With ORBILO_STALL_STACKS set as well, the main thread's stack
// goes to "<file>.stacks" every quarter second of a stall (SIGPROF; a value
// of 10 or more sets the interval in milliseconds), for the
// one who looks for its cause. A sleep of the clock on the main thread
// (OBLClock's main-thread sleep handler) adds "sleep <ms> <monotonic ms at
// its start>", whatever its length, and a call to the phone's service on the
// main thread "phonecall <ms> <monotonic ms at its start> <service path>".
// The watchdog's thread is joined by its destructor.
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>

class QObject;

class OBLStallWatchdog
{
public:
    static constexpr int tickMilliseconds = 20;
    static constexpr int reportMilliseconds = 50;

    // Watches the thread of receiver (the main thread's application object)
    // and appends to path; nothing runs when the file cannot be opened.
    OBLStallWatchdog(QObject* receiver, const QString& path, bool ticksNow = true);
    ~OBLStallWatchdog();
    OBLStallWatchdog(const OBLStallWatchdog&) = delete;
    OBLStallWatchdog& operator=(const OBLStallWatchdog&) = delete;

    bool isRunning() const { return m_thread.joinable(); }
    // Posts the first tick (once); on the receiver's thread.
    void startTicks();

    // A watchdog on the application object when ORBILO_STALL_LOG is set,
    // else none; its ticks wait for startTicks().
    static std::unique_ptr<OBLStallWatchdog> startFromEnvironment();
    static std::int64_t monotonicMilliseconds();

private:
    void run();
    void post(std::uint64_t tick);

    // Shared with the ticks in the event queue: a tick handled after the
    // watchdog ended still has it.
    struct State
    {
        std::mutex lock;
        std::condition_variable changed;
        bool stopping = false;
        std::uint64_t answered = 0;
        // When the main thread answered, on its own clock reading: the
        // watchdog's thread may wake late on a busy machine, which is not
        // the main thread's stall.
        std::int64_t answeredAt = 0;
    };
    // Ticks on their way to the main thread wait in one mailbox under a
    // standard mutex, and the queued call that answers them there carries
    // nothing: Qt's hand-over of a posted call is not visible to the thread
    // checker, a lock of ours is.
    struct Mailbox;
    static Mailbox& mailbox();
    static void answerTicks();
    // Takes the queued wake on the receiver's thread.
    class TickReceiver;

    int m_fd = -1;
    int m_stackFd = -1;
    std::chrono::milliseconds m_stackEvery{250};
    pthread_t m_mainThread{};
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::unique_ptr<QObject> m_tickReceiver;
    std::thread m_thread;
    bool m_ticksStarted = false;
};
