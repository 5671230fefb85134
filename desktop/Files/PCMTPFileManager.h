#pragma once
// The phone-files page's manager: the phone whose files it works on. Only a
// phone that finished mounting is handed to it, so a phone that is merely
// detected or waiting never takes the mounted phone's place.
#include <memory>
#include <mutex>

class FileOp;
class PCSyncDevice;

class PCMTPFileManager
{
public:
    virtual ~PCMTPFileManager();

    static std::shared_ptr<PCMTPFileManager> sharedPCMTPFileManager();

    // The worker of a queued file operation, on the task's thread: the
    // page's pending items, with the task's bar driven through setProcess.
    virtual void fileTaskThread(FileOp& task);
    // The bar's Stop: marks the operation cancelled and has the current
    // phone stop its file transfer.
    virtual void fileOpCancel();
    bool isCancel() const
    {
        const std::scoped_lock lock(m_cancelLock);
        return m_isCancel;
    }

    std::shared_ptr<PCSyncDevice> syncDevice() const
    {
        const std::scoped_lock lock(m_lock);
        return m_syncDevice;
    }
    void setSyncDevice(std::shared_ptr<PCSyncDevice> phone)
    {
        const std::scoped_lock lock(m_lock);
        m_syncDevice = std::move(phone);
    }

private:
    mutable std::mutex m_cancelLock;
    bool m_isCancel = false;
    mutable std::mutex m_lock;
    std::shared_ptr<PCSyncDevice> m_syncDevice;
};
