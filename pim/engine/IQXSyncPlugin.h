#pragma once
// The face of a store plug-in that the manager drives: one object per
// plug-in bundle, alive for the process, running its sync on its own worker.
#include "OBLClock.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

class IQXDeivceIO;
class IQXPub;
class iPhoneMigrationManager;

class IQXSyncPlugin
{
public:
    // getSyncStatus answers.
    static constexpr qint64 statusFailed = -2;
    static constexpr qint64 statusIdle = 0;
    static constexpr qint64 statusRunning = 1;

    virtual ~IQXSyncPlugin() = default;

    // Binds the phone IO (not owned) and the manager.
    virtual qint64 initPlugin(IQXDeivceIO* phoneIO, IQXPub* pub) = 0;
    virtual qint64 setiPhoneMigration(iPhoneMigrationManager* migrationManager) = 0;
    // 0 started; 1 when a run was already marked running.
    virtual qint64 startSync(const QString& unused = {}) = 0;
    virtual qint64 stopSync(const QString& unused = {}) = 0;
    // 0 to 100; 100 only after a successful run.
    virtual qint64 getSyncProcess(const QString& unused = {}) = 0;
    // 1 running (and after success until stopSync), 0 idle or stopped,
    // -2 the last run failed.
    virtual qint64 getSyncStatus() = 0;
    // 0 Mac wins, 1 phone wins, 2 newer wins, 3 keep both.
    virtual qint64 setSyncRules(qint64 rule) = 0;
    virtual qint64 setSyncPeriod(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end) = 0;
    virtual void setStorageType(const QString& storageType) = 0;
    // The plug-in's target application is installed.
    virtual bool IsOK() = 0;

    // Waits (on the clock in force, at most limit) until the worker runs no
    // pass; false when it still does. The module switch calls it so that
    // shared IOs never serve two runs.
    virtual bool waitUntilIdle(OBLClock::Duration limit) = 0;
    // At quit: ends the run, stops and joins the worker.
    virtual void exit() = 0;
};
