#pragma once
// The music-recognition context. initialize() starts the recogniser's
// set-up on a thread of the context's own and returns at once; the context
// joins that thread at shutdown. The recogniser itself comes with the
// music-identification subsystem: until then the set-up only marks the
// context initialised.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class PCGracenoteContext
{
public:
    PCGracenoteContext();
    virtual ~PCGracenoteContext();

    static std::shared_ptr<PCGracenoteContext> sharedPCGracenoteContext();

    // Starts the set-up unless it ran or runs.
    virtual void initialize();
    // YES once the set-up has run.
    bool isInitialized() const { return m_initialized.load(); }
    // Lets go of the recogniser's objects; waits for a set-up still running.
    virtual void shutdown();

protected:
    // The set-up, on the context's thread.
    virtual void initializeRecognizer();

private:
    std::mutex m_mutex;
    std::thread m_startThread;
    bool m_started = false;
    std::atomic<bool> m_initialized{false};
};
