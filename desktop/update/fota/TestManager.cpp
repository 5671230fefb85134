#include "TestManager.h"

#include "FOTAClient.h"
#include "FOTATestConfiguration.h"
#include "PCLogControl.h"
#include "WQDeviceManager.h"
#include "WSZeltoCheckIn.h"

#include <QDir>
#include <QFile>

namespace {

QString testFolder()
{
    return FOTAClient::workingFolder() + QStringLiteral("/WQWFOTA");
}

} // namespace

TestManager::TestManager() = default;
TestManager::~TestManager() = default;

QString TestManager::getConfigureImgFile(const QString& key)
{
    setBTestServerURL(false);
    setBTestLocalFile(false);

    const QString path = testFolder() + QStringLiteral("/WQWFOTA.xml");
    QFile file(path);
    std::optional<FOTATestConfiguration> configuration;
    if (file.open(QIODevice::ReadOnly))
        configuration = FOTATestConfiguration::parse(file.readAll());
    if (!configuration) {
        PCLogControl::outputLog("load device.xml failed: %s", qUtf8Printable(path));
        return {};
    }
    if (configuration->hasServerURL()) {
        setBTestServerURL(true);
        setTestURL(configuration->serverURL);
    }
    if (!configuration->wantsLocalPackage())
        return {};

    const auto client = FOTAClient::sharedFOTAClient();
    const WSZeltoCheckInPtr data = client->getDeviceManager()->getCheckinDataForDevice(key, client->isUpdateMode());
    if (!data)
        return {};
    const auto device = configuration->deviceFor(data->CheckIn_cid(), data->CheckIn_mid());
    if (!device)
        return {};
    // The mid comes from a file anyone may write and names a folder: only a
    // plain name below WQWFOTA is taken.
    if (!FOTATestConfiguration::isBareName(device->mid)) {
        PCLogControl::outputLog("WQWFOTA test package ignored: mid is not a folder name");
        return {};
    }
    const QDir folder(testFolder() + QLatin1Char('/') + device->mid);
    QString candidate;
    const QStringList entries = folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.endsWith(QStringLiteral("zip"))) {
            setBTestLocalFile(true);
            candidate = folder.filePath(entry);
        }
    }
    setImgFilePath(candidate);
    return candidate;
}

QString TestManager::testURL() const { const std::scoped_lock lock(m_mutex); return m_testURL; }
QString TestManager::imgFilePath() const { const std::scoped_lock lock(m_mutex); return m_imgFilePath; }
bool TestManager::bTestLocalFile() const { const std::scoped_lock lock(m_mutex); return m_localFile; }
bool TestManager::bTestServerURL() const { const std::scoped_lock lock(m_mutex); return m_serverURL; }
void TestManager::setTestURL(const QString& url) { const std::scoped_lock lock(m_mutex); m_testURL = url; }
void TestManager::setImgFilePath(const QString& path) { const std::scoped_lock lock(m_mutex); m_imgFilePath = path; }
void TestManager::setBTestLocalFile(bool on) { const std::scoped_lock lock(m_mutex); m_localFile = on; }
void TestManager::setBTestServerURL(bool on) { const std::scoped_lock lock(m_mutex); m_serverURL = on; }
