// The busy state's one question about the connected phone; apart from the
// rest because it reads the device framework's phone object.
#include "MessageBody.h"

#include "PCDevice.h"

#include <QRegularExpression>

#include <mutex>

namespace {

std::mutex connectedDeviceMutex;
std::function<PCDevicePtr()> connectedDeviceHook;

} // namespace

void MessageBody::setConnectedDevice(std::function<std::shared_ptr<PCDevice>()> connectedDevice)
{
    const std::scoped_lock lock(connectedDeviceMutex);
    connectedDeviceHook = std::move(connectedDevice);
}

bool MessageBody::isDeviceVeldraVersionGreaterthan5()
{
    std::function<PCDevicePtr()> connected;
    {
        const std::scoped_lock lock(connectedDeviceMutex);
        connected = connectedDeviceHook;
    }
    const PCDevicePtr device = connected ? connected() : nullptr;
    if (!device)
        return false;
    // The text's leading number, as a version "5.5.2" reads 5.5.
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch match = leading.match(device->deviceVeldraVersion());
    const double version = match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
    return version > 5.0 && !device->deviceIsRuv();
}
