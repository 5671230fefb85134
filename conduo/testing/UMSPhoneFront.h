#pragma once
// The loopback front of an emulated mass-storage phone: a stub server in
// front of tervane-host's bridge that answers what the emulated phone does
// not serve and passes the rest on. "DiverseService/setUsbMassStorageEnabled"
// switches the phone root's volumes between "mounted" (the phone holds
// them) and "shared" (handed to the desktop) in its volumes.conf and
// attaches the volume folders as disks of the phone's USB location to a
// FolderVolumeService (taking them away when switched off);
// "DiverseService/setMTPEnabled" answers "true". The golden answers of
// FolderBackedDevice::unservedAnswers() are served too, and the media
// store's plain-text queries from the volume folders (FolderMediaStore).
#include "DCStubServer.h"

#include <QString>

#include <atomic>
#include <memory>

class FolderVolumeService;

class UMSPhoneFront
{
public:
    UMSPhoneFront(const QString& phoneRoot, int bridgePort, quint32 locationID,
                  std::shared_ptr<FolderVolumeService> volumes);

    int port() const { return m_stub.port(); }
    DCStubServer& stub() { return m_stub; }
    // How often mass storage was switched on and off.
    int enabledCount() const { return m_enabled; }
    int disabledCount() const { return m_disabled; }
    // The phone root's volumes as volumes.conf lists them, all in that state.
    static bool writeVolumeStates(const QString& phoneRoot, const QString& state);

private:
    const QString m_phoneRoot;
    const quint32 m_locationID;
    std::shared_ptr<FolderVolumeService> m_volumes;
    std::atomic<int> m_enabled{0};
    std::atomic<int> m_disabled{0};
    DCStubServer m_stub;
};
