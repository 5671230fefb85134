#pragma once
// The firmware engine's root object: it owns the step managers and the
// carrier registry (made in the order download, flash, registry, check-in,
// test, report, so the working folder exists before the registry opens its
// database in it) and holds the work mode, update or repair, that every step
// reads when it runs.
#include <QString>

#include <atomic>
#include <memory>

class CheckinManager;
class DownloadManager;
class FlashRomManager;
class ReportManager;
class TestManager;
class WQDeviceManager;

class FOTAClient
{
public:
    FOTAClient();
    // Stops and joins what the managers run (report threads, the registry's
    // arrival worker) before they go, the registry last.
    ~FOTAClient();
    FOTAClient(const FOTAClient&) = delete;
    FOTAClient& operator=(const FOTAClient&) = delete;

    static std::shared_ptr<FOTAClient> sharedFOTAClient();

    // <AppDataLocation>/Zelto_FOTA, made with its parents when missing.
    static QString workingFolder();

    DownloadManager* getDownloadManager() const { return m_downloadManager.get(); }
    FlashRomManager* getFlashManager() const { return m_flashManager.get(); }
    WQDeviceManager* getDeviceManager() const { return m_deviceManager.get(); }
    CheckinManager* getCheckinManager() const { return m_checkinManager.get(); }
    TestManager* getTestManager() const { return m_testManager.get(); }
    ReportManager* getReportManager() const { return m_reportManager.get(); }

    // Logs "FOTA setWorkMode is Update:%d".
    void setWorkMode(bool update);
    bool isUpdateMode() const { return m_update.load(); }

private:
    std::atomic<bool> m_update{true};
    std::unique_ptr<DownloadManager> m_downloadManager;
    std::unique_ptr<FlashRomManager> m_flashManager;
    std::unique_ptr<WQDeviceManager> m_deviceManager;
    std::unique_ptr<CheckinManager> m_checkinManager;
    std::unique_ptr<TestManager> m_testManager;
    std::unique_ptr<ReportManager> m_reportManager;
};
