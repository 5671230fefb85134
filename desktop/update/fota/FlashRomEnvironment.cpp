#include "FlashRomEnvironment.h"

#include "DownloadManager.h"
#include "FOTAClient.h"
#include "ReportManager.h"
#include "WQDeviceManager.h"

namespace flashrom {

class EngineEnvironment : public FlashRomEnvironment
{
public:
    int getOsModeType() override { return registry()->getOsModeType(); }
    QString currentSerialNumber() override { return registry()->currentSerialNumber(); }
    PCDevicePtr getPCDevice(const QString& key) override { return registry()->getPCDevice(key); }
    WSZeltoCheckInPtr getCheckinDataForDevice(const QString& key, bool upgrade) override
    {
        return registry()->getCheckinDataForDevice(key, upgrade);
    }
    QString getBootloaderVersionForDevice(const QString& key) override
    {
        return registry()->getBootloaderVersionForDevice(key);
    }
    int getStatusForDevice(const QString& key) override { return registry()->getStatusForDevice(key); }
    void setStatus(int status, const QString& forDevice) override { registry()->setStatus(status, forDevice); }
    void recordFlashedVersion(const QString& key) override
    {
        const QString version = registry()->getDevice(key).value(QStringLiteral("AvailableVersion")).toString();
        if (!version.isEmpty())
            registry()->set2Version(version, key);
    }
    QString getDownloadPathForDevice(const QString& key) override
    {
        return client()->getDownloadManager()->getDownloadPathForDevice(key);
    }
    bool deleteDownloadRomForDevice(const QString& key, bool force) override
    {
        return client()->getDownloadManager()->deleteDownloadRomForDevice(key, force);
    }
    void report(const QString& key, bool upgrade, const QString& status, int tag1,
                const WSZeltoCheckInPtr& checkinData) override
    {
        if (checkinData)
            client()->getReportManager()->reportProcessEx(key, upgrade, status, tag1, checkinData);
        else
            client()->getReportManager()->reportProcess(key, upgrade, status, tag1);
    }
    bool isUpdateMode() override { return client()->isUpdateMode(); }

private:
    static std::shared_ptr<FOTAClient> client() { return FOTAClient::sharedFOTAClient(); }
    static WQDeviceManager* registry() { return client()->getDeviceManager(); }
};

} // namespace flashrom

std::shared_ptr<FlashRomEnvironment> FlashRomEnvironment::engine()
{
    static const auto environment = std::make_shared<flashrom::EngineEnvironment>();
    return environment;
}
