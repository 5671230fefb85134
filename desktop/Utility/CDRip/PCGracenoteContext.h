#pragma once
// The music-recognition context: brings the recognition library up once per
// run on a thread of its own, holds the handles every identification needs
// (manager, user, locale) and takes the library down at quit. Everything
// that identifies music first waits for the set-up to end
// (waitingForInitializeFinished) and then asks for user_handle().
#include "gnsdk.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class PCGracenoteContext
{
public:
    PCGracenoteContext();
    virtual ~PCGracenoteContext();

    static std::shared_ptr<PCGracenoteContext> sharedPCGracenoteContext();
    // "eng".
    static const char* gracenoteLanguage();
    // The library's storage folder under the caches folder; made when missing.
    static QString gracenoteCacheFolder();

    // Starts the set-up unless it ran or runs.
    virtual void initialize();
    // Blocks until the set-up has ended, also when it has not started yet.
    void waitingForInitializeFinished();
    // YES once the set-up has run, whatever its outcome.
    bool isInitialized() const { return m_initialized.load(); }
    bool isInitializedOK() const { return isInitialized(); }
    void setIsInitialized(bool initialized);
    // YES when the set-up obtained a user handle and loaded the locale.
    bool isUserHandleOK() const { return m_userHandleOK.load(); }
    gnsdk_user_handle_t user_handle() const { return m_userHandle.load(); }

    // The library's bring-up proper; true when it is ready.
    bool initialize(const char* language);
    // Lets go of the locale and the user and shuts every module down; waits
    // for a set-up still running.
    virtual void shutdown();

protected:
    // The set-up, on the context's thread, with the set-up lock held.
    virtual void initializeRecognizer();

private:
    void initializeBackground();
    void releaseAndShutDown();

    std::atomic<gnsdk_locale_handle_t> m_localeHandle{nullptr};
    gnsdk_manager_handle_t m_sdkmgrHandle = nullptr;
    std::atomic<gnsdk_user_handle_t> m_userHandle{nullptr};
    std::atomic<bool> m_initialized{false};
    std::atomic<bool> m_userHandleOK{false};

    // Held by the set-up thread for the whole set-up.
    std::mutex m_conditionLock;
    // Guards m_startThread and m_started; m_finished wakes the waiters.
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::thread m_startThread;
    bool m_started = false;
};
