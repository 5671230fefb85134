#pragma once
// The MTP device the scanner makes for every MTP phone: libmtp's uncached
// mode, one folder listed at a time when an operation walks through it, and
// an MTP event loop that nothing starts.
#include "MTPDevice.h"

#include <thread>

class MTPDeviceInUncacheMode : public MTPDevice
{
public:
    MTPDeviceInUncacheMode(const QString& deviceID, quint32 locationID, double timestamp,
                           std::shared_ptr<MtpSession> session = {});
    ~MTPDeviceInUncacheMode() override;

    bool openDevice(const MtpRawDevice& entry) override;
    bool openDevice_New(const MtpRawDevice& entry, bool hasProcessEvent) override;
    MTPFile* getFilesAndFoldersInFolder(MTPFile* folder, const MTPDeviceStorageInfoPtr& storage) override;
    MTPFile* createFolder(const QString& name, MTPFile* parent, const MTPDeviceStorageInfoPtr& storage) override;
    void disableDevice(double timestamp, bool closeApp) override;
    void releaseOnlyLibmtp() override;

    // The event thread: its entry does no work.
    void startMTPEventThread();
    void stopMTPEventThread(double seconds);
    // The event loop kept beside it: reads and logs events until cancelled,
    // the handle goes or a read fails; no event changes any state.
    void processMTPEventPOSIX();
    void setCancelMTPEventPopThread(bool cancel) { m_cancelmtpEventPopThread = cancel; }

private:
    std::atomic<bool> m_cancelmtpEventPopThread{false};
    std::mutex m_threadLock;
    std::thread m_mtpEventPopThread;
};
