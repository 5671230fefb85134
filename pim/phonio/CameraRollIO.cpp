#include "CameraRollIO.h"

#include "DCDevice.h"
#include "PCLogControl.h"
#include "RUDURFileService.h"
#include "WSCollectionOfString.h"
#include "WSFileNames.h"

#include <QVariantMap>

namespace phonio {

std::unique_ptr<CameraRollIO> CameraRollIO::initWithDevice(const std::shared_ptr<DCDevice>& device)
{
    if (!device)
        return nullptr;
    std::unique_ptr<CameraRollIO> io(new CameraRollIO);
    io->resetDevice(device);
    return io;
}

bool CameraRollIO::resetDevice(const std::shared_ptr<DCDevice>& device)
{
    QXDeviceIO::resetDevice(device);
    getDeviceInfo();
    return true;
}

std::any CameraRollIO::addRecord(const std::any& record)
{
    const auto* keys = std::any_cast<QVariantMap>(&record);
    const std::shared_ptr<DCDevice> device = dcDevice();
    if (!keys || !device)
        return {};
    const QString filePath = keys->value(QStringLiteral("FilePath")).toString();
    const QString phonePath = keys->value(QStringLiteral("RealName")).toString();
    if (filePath.isEmpty() || phonePath.isEmpty())
        return {};
    device->sendNormalFile(filePath, keys->value(QStringLiteral("StorageType"), QStringLiteral("externalStorage")).toString(),
                           phonePath, keys->value(QStringLiteral("Overwrite")).toBool(), nullptr);
    return {};
}

std::any CameraRollIO::getList(const QString& folder)
{
    const auto names = guarded<std::shared_ptr<WSFileNames>>(
        [&](DCDevice& device, OBLError* error) { return RUDURFileServiceListFiles(device, folder, defaultTimeout, error); });
    if (const auto error = storedError())
        PCLogControl::outputLog("Pimora log: get all cameraRollFiles APK fail: %s", qPrintable(error->localizedDescription()));
    if (!names || !names->files())
        return {};
    return names->files()->parts().value_or(QStringList());
}

} // namespace phonio
