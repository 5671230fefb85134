// The busy state's one question about the connected phone; apart from the
// rest because it reads the device framework's phone object.
#include "MessageBody.h"

#include "PCDevice.h"
#include "PCDeviceMgr.h"

#include <QRegularExpression>

bool MessageBody::isDeviceVeldraVersionGreaterthan5()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device)
        return false;
    // The text's leading number, as a version "5.5.2" reads 5.5.
    static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch match = leading.match(device->deviceVeldraVersion());
    const double version = match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
    return version > 5.0 && !device->deviceIsRuv();
}
