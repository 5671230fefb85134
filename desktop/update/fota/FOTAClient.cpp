#include "FOTAClient.h"

#include "CheckinManager.h"
#include "DownloadManager.h"
#include "FlashRomManager.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "ReportManager.h"
#include "TestManager.h"
#include "WQDeviceManager.h"

#include <QDir>
#include <QStandardPaths>

FOTAClient::FOTAClient()
    : m_downloadManager(std::make_unique<DownloadManager>()),
      m_flashManager(std::make_unique<FlashRomManager>()),
      m_deviceManager(std::make_unique<WQDeviceManager>()),
      m_checkinManager(std::make_unique<CheckinManager>()),
      m_testManager(std::make_unique<TestManager>()),
      m_reportManager(std::make_unique<ReportManager>())
{
}

FOTAClient::~FOTAClient()
{
    // The registry's arrivals and the report worker use the other managers:
    // they end first; the registry goes last of all.
    m_reportManager.reset();
    m_deviceManager->waitForArrivals();
    m_testManager.reset();
    m_checkinManager.reset();
    m_flashManager.reset();
    m_downloadManager.reset();
    m_deviceManager.reset();
}

std::shared_ptr<FOTAClient> FOTAClient::sharedFOTAClient()
{
    return OBLSingleton<FOTAClient>::instance();
}

QString FOTAClient::workingFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Zelto_FOTA");
    QDir().mkpath(folder);
    return folder;
}

void FOTAClient::setWorkMode(bool update)
{
    PCLogControl::outputLog("FOTA setWorkMode is Update:%d", int(update));
    m_update.store(update);
}
