#pragma once
// The engine of a store plug-in: its worker, its run (first sync, the
// incremental pass with the mass-deletion guard, or the bookmark pass) and
// the hooks a plug-in overrides. One object per plug-in bundle, made by the
// bundle's principal class and alive for the process. A subclass calls
// exit() in its destructor: the worker calls the subclass's hooks.
#include "IQXIO.h"
#include "IQXSyncPlugin.h"
#include "QXThread.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <any>
#include <atomic>
#include <memory>
#include <optional>

class QXFileDB;

class QXPlugin : public QXThread, public IQXSyncPlugin
{
public:
    // Reads (or writes) the settings file in settingsFolder, the folder
    // holding the plug-in bundles; an empty folder skips it. The worker
    // starts at the first startSync and then idles between runs.
    explicit QXPlugin(const QString& settingsFolder = {});
    ~QXPlugin() override;

    // IQXSyncPlugin
    qint64 initPlugin(IQXDeivceIO* phoneIO, IQXPub* pub) override;
    qint64 setiPhoneMigration(iPhoneMigrationManager* migrationManager) override;
    qint64 startSync(const QString& unused = {}) override;
    qint64 stopSync(const QString& unused = {}) override;
    qint64 getSyncProcess(const QString& unused = {}) override;
    qint64 getSyncStatus() override;
    qint64 setSyncRules(qint64 rule) override;
    qint64 setSyncPeriod(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end) override;
    void setStorageType(const QString& storageType) override;
    bool IsOK() override { return false; }
    bool waitUntilIdle(OBLClock::Duration limit) override;
    void exit() override;

    // The plug-in shell: what a plug-in overrides.
    virtual std::unique_ptr<IQXIO> f_CreatePCIO() { return nullptr; }
    virtual std::unique_ptr<IQXIO> f_CreatePHIO() { return nullptr; }
    virtual QString f_GetPlugID() { return {}; }
    virtual bool f_IsID() { return true; }
    virtual bool f_IsUUID() { return false; }
    virtual bool f_IsOccurrence() { return false; }
    virtual bool f_IsContact() { return false; }
    virtual bool f_IsCanlerdar() { return false; }
    // Bookmark plug-ins: the saved tree at path (empty: none), its writing,
    // and an item's state against it (-1 new, 0 unchanged, 1 changed).
    virtual std::any f_LoadBK(const QString& path);
    virtual void f_saveBK(const QString& path);
    virtual qint64 f_PHSTATE(const std::any& saved, const std::any& node);
    virtual qint64 f_PCSTATE(const std::any& saved, const std::any& node);

    // The passes, run on the worker by the sync run; public for the tests.
    std::unique_ptr<QXBackList> f_FirstDo(qint64 rule);
    std::unique_ptr<QXBackList> f_FirstDoN(qint64 rule);
    std::unique_ptr<QXBackList> f_MulDo(QXBackList* old, qint64 rule);
    std::optional<int> shouldShowDelWarnDialog(QXBackList* old, qint64 rule);
    // The same question on edit lists the caller has already read.
    std::optional<int> shouldShowDelWarnDialog(QXBackList* old, qint64 rule, QXBackList* macList,
                                               QXBackList* phoneList);
    void f_NOID(qint64 rule, const QString& statePath, bool newFirst);

    // Process-wide values of the bundle.
    static int maxBatchCount();
    static int logSetting();

protected:
    void mainFunction() override;
    void SyncThread();

    std::atomic<qint64> m_rule{2};
    std::atomic<qint64> m_Process{0};
    std::atomic<qint64> m_Status{0};
    QDateTime m_startTime;
    QDateTime m_endTime;
    std::unique_ptr<IQXIO> m_ioPC;
    std::unique_ptr<IQXIO> m_ioPH;
    // Items the last pass could not read and left as they stand, named.
    QStringList m_itemsLeft;
    QXFileDB* m_pFileDB = nullptr;
    IQXPub* m_pQXPub = nullptr;
    IQXDeivceIO* m_DCManager = nullptr;
    iPhoneMigrationManager* m_iPMManager = nullptr;
    std::atomic<qint64> m_ldtstart{0};
    std::atomic<qint64> m_ldtend{0};
    QString m_storageType;

private:
    struct Pass;
    void logSettingFile(const QString& settingsFolder);
    // A newer startSync came while this run was going: it ends like a stop.
    bool superseded() const { return m_startRequests != m_runStart; }
    // Status -2 for a run that ended early other than by a stop.
    void markFailed();

    // Counts startSync calls; the worker runs each once.
    std::atomic<quint64> m_startRequests{0};
    quint64 m_startsHandled = 0;
    std::atomic<quint64> m_runStart{0};
    bool m_busy = false;
    // Guards the fields the manager's thread sets while a run reads them.
    mutable std::mutex m_settingsMutex;
};
