#include "SyncOperation.h"

#include "DCDevice.h"

int gMaxBatchNum = 20;

SyncOperation::SyncOperation(std::shared_ptr<BaseSyncAction> phone, std::shared_ptr<BaseSyncAction> mac,
                             bool isBackup, std::shared_ptr<DCDevice> device, bool isOverWrite)
    : m_phone(std::move(phone)), m_mac(std::move(mac)), m_device(std::move(device)), m_isBackup(isBackup),
      m_isOverWrite(isOverWrite)
{
}

SyncOperation::~SyncOperation() = default;

bool SyncOperation::mainFunction(const OBLOperation&)
{
    return false;
}

void SyncOperation::main()
{
    mainFunction(*this);
}
