#pragma once
// The phone-files page's manager: the phone whose files it works on. Only a
// phone that finished mounting is handed to it, so a phone that is merely
// detected or waiting never takes the mounted phone's place.
#include <memory>
#include <mutex>

class PCSyncDevice;

class PCMTPFileManager
{
public:
    static std::shared_ptr<PCMTPFileManager> sharedPCMTPFileManager();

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
    mutable std::mutex m_lock;
    std::shared_ptr<PCSyncDevice> m_syncDevice;
};
