#pragma once
// What the phone-object tests share: a scripted phone with a product ID
// and storages given in MiB.
#include "PCDeviceMediaStorageInfo.h"
#include "PCDeviceStorageInfo.h"
#include "ScriptedDevice.h"

#include <memory>

namespace syncdevice {

constexpr quint64 kMiB = 1024 * 1024;

class ProductDevice : public ScriptedDevice
{
public:
    explicit ProductDevice(quint32 pid) : m_pid(pid) { setDeviceAvailable(true); }
    quint32 pid() const override { return m_pid; }
    // What music, gallery and documents take on any storage, in bytes.
    quint64 musicBytes = 0, galleryBytes = 0, documentBytes = 0;
    QList<PCDeviceMediaStorageInfoPtr> deviceMediaInfos(const QString&) override
    {
        QList<PCDeviceMediaStorageInfoPtr> infos;
        for (int type = 1; type <= 6; ++type) {
            const quint64 size = type == 1 ? musicBytes : type == 2 ? galleryBytes : type == 5 ? documentBytes : 0;
            infos.append(std::make_shared<PCDeviceMediaStorageInfo>(type, size));
        }
        return infos;
    }

private:
    const quint32 m_pid;
};

// A phone whose internal storage is also its default one; no storage at
// all when totalMiB is 0.
inline std::shared_ptr<ProductDevice> phoneWithStorage(quint64 freeMiB, quint64 totalMiB, quint32 pid = 0x7E01)
{
    auto device = std::make_shared<ProductDevice>(pid);
    device->setIdentity(QStringLiteral("UUID-%1").arg(pid), QStringLiteral("Z1"), QStringLiteral("My Phone"));
    if (totalMiB == 0) {
        device->setStorages(nullptr, nullptr, nullptr, {});
        return device;
    }
    auto internal = std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/i"), internalStorageKey, totalMiB * kMiB,
                                                          freeMiB * kMiB);
    device->setStorages(internal, nullptr, internal, {internal});
    return device;
}

} // namespace syncdevice
