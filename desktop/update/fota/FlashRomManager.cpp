#include "FlashRomManagerPrivate.h"

#include "FOTAClient.h"
#include "WQDeviceManager.h"

#include <QDir>

FlashRomManager::FlashRomManager() : d(std::make_unique<Private>())
{
    d->commandResults.reserve(500);
}

FlashRomManager::~FlashRomManager()
{
    d->analysisIsCancelled.store(true);
    if (d->analysisThread.joinable())
        d->analysisThread.join();
}

bool FlashRomManager::process(const QString&) { return false; }
bool FlashRomManager::cancell() { return true; }
bool FlashRomManager::checkBatteryForDevice(const QString&) { return false; }
bool FlashRomManager::checkRom(const QString&, const QString&, bool) { return false; }
bool FlashRomManager::checkRomFromExternal(const QString&, const QString&, bool) { return false; }
bool FlashRomManager::flashRomUsingZeltoFastboot(const QString&, const QString&, bool) { return false; }
bool FlashRomManager::removeTmpRomZipForDevice(const QString&) { return true; }
QString FlashRomManager::unzipFolderForDevice(const QString& key)
{
    return FOTAClient::workingFolder() + QLatin1Char('/') + WQDeviceManager::keyText(key);
}
int FlashRomManager::calProgress(const QString&, long long) { return 0; }
long long FlashRomManager::getNumberInString(const QString&, int) { return -1; }
void FlashRomManager::setStatus(int, const QString&) {}
