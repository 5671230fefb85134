#include "PCMTPFileManager.h"

#include "FileOp.h"
#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"

PCMTPFileManager::~PCMTPFileManager() = default;

std::shared_ptr<PCMTPFileManager> PCMTPFileManager::sharedPCMTPFileManager()
{
    return OBLSingleton<PCMTPFileManager>::instance();
}

// The page queues no items of its own yet: nothing to work through.
void PCMTPFileManager::fileTaskThread(FileOp&)
{
    PCLogControl::outputLog("PCMTPFileManager fileTaskThread");
}

void PCMTPFileManager::fileOpCancel()
{
    const std::scoped_lock lock(m_cancelLock);
    m_isCancel = true;
    if (const auto phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice()) {
        if (const auto device = phone->device())
            device->stopMtpFileTransfer();
    }
}
