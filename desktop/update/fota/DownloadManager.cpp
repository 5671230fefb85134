#include "DownloadManager.h"

// Stand-in until the download step lands: nothing is fetched.
struct DownloadManager::Private
{
};

DownloadManager::DownloadManager() : d(std::make_unique<Private>()) {}
DownloadManager::~DownloadManager() = default;
bool DownloadManager::process(const QString&) { return false; }
bool DownloadManager::cancell() { return true; }
bool DownloadManager::startDownloadRomForDevice(const QString&, bool) { return false; }
bool DownloadManager::getDataFromUrl(const QString&, const QString&, const QVariant&, const QString&, const QString&) { return false; }
bool DownloadManager::pauseDownloadRomForDevice(const QString&) { return true; }
bool DownloadManager::deleteDownloadRomForDevice(const QString&, bool) { return true; }
QString DownloadManager::getDownloadPathForDevice(const QString&) { return {}; }
QString DownloadManager::getSecurityToken(bool, const QString&) { return {}; }
qint64 DownloadManager::promptSizeBytes(const QString&) { return -1; }
void DownloadManager::setStatus(int, const QString&) {}
QVariantMap DownloadManager::downloadFiles() const { return {}; }
