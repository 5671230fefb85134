#include "PCMTPFileManager.h"

#include "FileOp.h"
#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"

PCMTPFileManager::PCMTPFileManager() = default;
PCMTPFileManager::~PCMTPFileManager() = default;

std::shared_ptr<PCMTPFileManager> PCMTPFileManager::sharedPCMTPFileManager()
{
    return OBLSingleton<PCMTPFileManager>::instance();
}

int PCMTPFileManager::processItems(int, const std::optional<QList<FileProcessInfoPtr>>& files)
{
    return files ? ProcessAccepted : ProcessNoList;
}

void PCMTPFileManager::setLoadStorage(int) {}
QString PCMTPFileManager::loadStorage() const { return m_loadStorage; }
QString PCMTPFileManager::getStorage() const { return {}; }
void PCMTPFileManager::stopProgress(const QVariant&) { m_isCancel.store(true); }
void PCMTPFileManager::cancelProcessing() { m_isCancel.store(true); }

void PCMTPFileManager::fileOpCancel()
{
    m_isCancel.store(true);
    if (const auto phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice()) {
        if (const auto device = phone->device())
            device->stopMtpFileTransfer();
    }
}

std::optional<QList<PCFileAttrPtr>> PCMTPFileManager::getItemsInFolder(const QString&, OBLError*) { return std::nullopt; }
bool PCMTPFileManager::isItemExist(const QString&, bool*, OBLError*) { return false; }
PCFileAttrPtr PCMTPFileManager::createFolder(const QString&, OBLError*) { return nullptr; }
bool PCMTPFileManager::renameItem(const QString&, const QString&, bool, OBLError*) { return false; }
quint64 PCMTPFileManager::getItemsCountUnderFolder(const QString&, bool, bool) { return 0; }
double PCMTPFileManager::getSizeCountUnderFolder(const QString&, bool) { return 0; }
void PCMTPFileManager::startProgressBar() {}
void PCMTPFileManager::updateProgressBar() {}

void PCMTPFileManager::fileTaskThread(FileOp&)
{
    PCLogControl::outputLog("PCMTPFileManager:fileTaskThread");
}

bool PCMTPFileManager::answers(Method) const { return true; }
bool PCMTPFileManager::fileProcessing(const FileProcessInfoPtr&, int) { return !m_isCancel.load(); }
bool PCMTPFileManager::fileProcessFinished(const FileProcessInfoPtr&, int) { return true; }
bool PCMTPFileManager::wholeProcessFinished(const FileProcessInfoPtr&, int) { return true; }
quint32 PCMTPFileManager::conflictProcess(const FileProcessInfoPtr&, bool) { return 0; }
bool PCMTPFileManager::deviceMapMediaUpdated(const QList<DeviceMapMediaPtr>&) { return true; }
bool PCMTPFileManager::deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>&) { return true; }
void PCMTPFileManager::postNotification(const QVariantMap&) {}
void PCMTPFileManager::showMessageBox(const FileProcessInfoPtr&, int) {}

QList<FileProcessInfoPtr> PCMTPFileManager::wholeProcess() const
{
    const std::scoped_lock lock(m_lock);
    return m_wholeProcess;
}

std::shared_ptr<FileOp> PCMTPFileManager::fileTaskOp() const
{
    const std::scoped_lock lock(m_lock);
    return m_fileTaskOp;
}
