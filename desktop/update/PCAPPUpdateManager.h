#pragma once
// The application update: fetches the maker's update information (an INI
// file, cached enciphered as "Updateinfo_zelto.ini"), decides whether a newer
// application is offered for the installed version and tells the delegate.
// While the application is current it also keeps the device catalogue (the
// user overlay of Conduo's resources) and the device pictures
// ("Zelto_DeviceImage" in the data folder) up to date, and it can download
// the setup package of a new version with progress.
//
// The address of the update information is the user default
// "OBLUpdateAddress", which has no default: without an address nothing is
// checked. Every fetch is https with certificates verified.
#include "QVAppUpdateOp.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class OBLError;
class PCAPPUpdateManager;
class PCHttpRequest;
class PCIniReader;

// Every callback is optional (the defaults do nothing). Those of a check come
// on the checking thread; those of the downloads on the main thread.
class APPUpdateDelegate
{
public:
    virtual ~APPUpdateDelegate();
    virtual void newVersionAvaliable(PCAPPUpdateManager* manager, const QString& version);
    virtual void appIsLatestVersion(PCAPPUpdateManager* manager, const QString& version);
    virtual void appUpdateError(PCAPPUpdateManager* manager, const OBLError& error);
    virtual void appStartDownload(PCAPPUpdateManager* manager);
    virtual void appDownloading(PCAPPUpdateManager* manager, float progress);
    virtual void appFinishDownload(PCAPPUpdateManager* manager);
};

class PCAPPUpdateManager : public QVAppUpdateOpDelegate
{
public:
    // Download status values.
    enum : int { StatusStart = 0, StatusStop = 1, StatusIdle = 2, StatusFailed = 3 };

    PCAPPUpdateManager();
    // Cancels the request in progress (its callbacks cleared first) and ends
    // a check running on the manager's own thread.
    ~PCAPPUpdateManager() override;
    PCAPPUpdateManager(const PCAPPUpdateManager&) = delete;
    PCAPPUpdateManager& operator=(const PCAPPUpdateManager&) = delete;

    static QString updateAddress();
    // The information file's address under the update address (none: no
    // check).
    static QString updateCheckAddress();

    void setDelegate(APPUpdateDelegate* delegate) { m_delegate.store(delegate); }
    APPUpdateDelegate* delegate() const { return m_delegate.load(); }
    void setIsBackground(bool background) { m_isBackground.store(background); }
    bool isBackground() const { return m_isBackground.load(); }

    // One check, on the caller's thread, to its end (the picture download
    // goes on asynchronously); ignored while a check of this manager runs,
    // and without an address.
    void startCheck(const QString& address);
    // The same on a thread of the manager's own, so the caller (the menu, on
    // the main thread) never waits for the network.
    void startCheckInBackground(const QString& address);
    // Ends a check running in the background and waits for its thread: the
    // delegate hears nothing of it after this returns.
    void endCheckInBackground();
    bool isChecking() const { return m_isChecking.load(); }
    bool isCheckComplete() const { return m_isCheckComplete.load(); }
    bool isNeedUpdate() const { return m_isNeedUpdate.load(); }
    bool isDownloadComplete() const { return m_isDownloadComplete.load(); }
    // The newest version when an update is needed, else the installed one.
    QString lastVersion() const;

    // 0 starts the setup download, 1 and 2 stop it; the value is kept.
    void setUpdateStatus(int status);
    int getUpdateStatus() const { return m_status.load(); }
    void startDownload();
    void stopDownload();
    // Percent.
    float getAppDownloadProcess() const;

    QString appName() const;
    void setAppName(const QString& name);
    QString currentVersion() const;
    void setCurrentVersion(const QString& version);
    // The bundle's "OBLivingUpdateFlag"; 2 selects the test channel.
    qint64 downloadFlag() const { return m_downloadFlag.load(); }
    void setDownloadFlag(qint64 flag) { m_downloadFlag.store(flag); }
    QString setupFilePath() const;
    QString mIniPath() const;
    QString mFileName() const;
    QString mFileURL() const;
    float mFileSize() const;
    float mDownloadProcess() const;
    QString deviceImageVersion() const;
    // A picture download of this manager is under way (a failed one stays so).
    bool isDownloadingDeviceImage() const;

    // The manager's own presentation of the setup download (nothing calls it
    // yet): a task with a common progress bar on the application task queue,
    // and the message boxes of the end and of a failure.
    void appStartDownload();
    void appDownloading(float progress);
    void appFinishDownload();
    void appUpdateError(const OBLError& error);
    void updateTaskThread(QVAppUpdateOp& task) override;
    void updateOpCancel() override;
    std::shared_ptr<QVAppUpdateOp> updateOp() const;

    // The cache folder (made when missing) and a file name in it.
    static QString updateCacheDirectory();
    static QString pathForDataFile(const QString& name);
    // "Zelto_DeviceImage" in the data folder.
    static QString deviceSupportDir();

    // After the device catalogue was replaced: the USB monitor and the
    // device monitoring start again so that both read the new catalogue.
    static void deviceConfigFileUpdated();

    static inline const QString errorDomain = QStringLiteral("UPDATE_DOMAIN");
    static constexpr int errorCode = 400;
    static OBLError managerError();

private:
    struct State;
    // The check itself, once this manager is marked checking.
    void runCheck(const QString& address);
    void evaluate(const QString& iniPath);
    bool decideTestChannel(const PCIniReader& ini, QString* newest) const;
    bool decideReleaseChannel(const PCIniReader& ini, QString* newest, QString* setupSection) const;
    void updateDeviceConfig(const PCIniReader& ini, bool testChannel);
    void updateDeviceImage(const PCIniReader& ini, bool testChannel);
    void downloadFile(const QString& url, const QString& destination, const QString& kind);
    void requestFinished(const QVariantMap& info, const QString& text);
    void requestReceived(const QVariantMap& info, qint64 bytes);
    void requestFailed(const QVariantMap& info, const OBLError& error);
    void unpackDeviceImages();
    void linkFinished(const QString& text);
    void updateApp(const QString& path);
    void cancelRequests();

    std::atomic<APPUpdateDelegate*> m_delegate{nullptr};
    std::atomic<bool> m_isBackground{false};
    std::atomic<bool> m_isChecking{false};
    std::atomic<bool> m_isCheckComplete{false};
    std::atomic<bool> m_isNeedUpdate{false};
    std::atomic<bool> m_isDownloadComplete{false};
    std::atomic<int> m_status{StatusIdle};
    std::atomic<qint64> m_downloadFlag{0};
    // Set at destruction: a fetch of the check in progress gives up.
    std::atomic<bool> m_closing{false};
    mutable std::recursive_mutex m_lock;
    std::unique_ptr<State> m_state;
    std::thread m_checkThread;
};
