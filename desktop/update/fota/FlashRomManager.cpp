#include "FlashRomManager.h"

#include "FOTAClient.h"

#include <QDir>

// Stand-in until the flash step lands: nothing runs.
struct FlashRomManager::Private
{
};

FlashRomManager::FlashRomManager() : d(std::make_unique<Private>()) {}
FlashRomManager::~FlashRomManager() = default;
bool FlashRomManager::process(const QString&) { return false; }
bool FlashRomManager::cancell() { return true; }
bool FlashRomManager::checkBatteryForDevice(const QString&) { return false; }
bool FlashRomManager::checkRom(const QString&, const QString&, bool) { return false; }
bool FlashRomManager::checkRomFromExternal(const QString&, const QString&, bool) { return false; }
bool FlashRomManager::flashRomUsingZeltoFastboot(const QString&, const QString&, bool) { return false; }
bool FlashRomManager::removeTmpRomZipForDevice(const QString&) { return true; }
QString FlashRomManager::unzipFolderForDevice(const QString& key) { return FOTAClient::workingFolder() + QLatin1Char('/') + key; }
int FlashRomManager::executeCommand(const QString&, const QStringList&, int, OBLError*) { return RunNotRun; }
QStringList FlashRomManager::getCommandResults() const { return {}; }
int FlashRomManager::calProgress(const QString&, long long) { return 0; }
long long FlashRomManager::getNumberInString(const QString&, int) { return -1; }
void FlashRomManager::setStatus(int, const QString&) {}
std::recursive_mutex& FlashRomManager::commandLock()
{
    static std::recursive_mutex lock;
    return lock;
}
