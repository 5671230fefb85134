#pragma once
// The device manager of the application on the emulated mass-storage road:
// when the phone's application is reported ready, the phone's front is put
// in place. The front answers the mass-storage switch that the Android
// application serves on a real phone (handing the phone root's volumes to
// the folder volume service) and passes the rest on to tervane-host.
#include "FolderVolumeService.h"
#include "PCDeviceMgr.h"
#include "UMSDevice.h"
#include "UMSPhoneFront.h"

#include <QUrl>

#include <chrono>
#include <memory>
#include <mutex>

class FrontedDeviceMgr : public PCDeviceMgr
{
public:
    // Bus 2, port path 1.4: where the road's tests plug their phone.
    static constexpr quint32 phoneLocation = 0x02140000;

    FrontedDeviceMgr(QString phoneRoot, std::shared_ptr<FolderVolumeService> volumes)
        : m_phoneRoot(std::move(phoneRoot)), m_volumes(std::move(volumes))
    { }

    void deviceStatus(const PCDevicePtr& device, bool APKStatus, const OBLError& error) override
    {
        if (const auto ums = std::dynamic_pointer_cast<UMSDevice>(device)) {
            const std::scoped_lock lock(m_lock);
            const int bridge = QUrl(ums->deviceAddress()).port();
            m_front = std::make_unique<UMSPhoneFront>(m_phoneRoot, bridge, phoneLocation, m_volumes);
            ums->setDeviceAddress(m_front->port());
            ums->setMountWaits(std::chrono::milliseconds(100), std::chrono::seconds(15));
        }
        PCDeviceMgr::deviceStatus(device, APKStatus, error);
    }

private:
    const QString m_phoneRoot;
    const std::shared_ptr<FolderVolumeService> m_volumes;
    std::mutex m_lock;
    std::unique_ptr<UMSPhoneFront> m_front;
};
