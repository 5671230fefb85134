#include "PCDeviceOperation.h"

#include "PCLogControl.h"
#include "PCSyncDevice.h"

qint32 PCDeviceOperation::syncTest()
{
    return 1;
}

void PCDeviceOperation::syncDevice()
{
    PCLogControl::outputLog("PCDeviceOperation syncDevice");
}

// The steps are not built: a synchronisation has nothing to run.
void PCDeviceOperation::syncDeviceThread(SyncOp&)
{
    PCLogControl::outputLog("PCDeviceOperation syncDeviceThread");
}

void PCDeviceOperation::stopSync()
{
    PCLogControl::outputLog("PCDeviceOperation stopSync");
}

void PCDeviceOperation::refreshDeviceDesc(const QString& text)
{
    if (m_syncDevice)
        m_syncDevice->setDeviceDesc(text);
}
