#pragma once
// The PIM manager: loads the seven store plug-ins and Phonio, makes the
// phone IO objects of the bound phone, drives one module at a time for the
// desktop and reports the running module's progress once a second. The
// plug-ins reach it as their IQXPub (state files, the mass-deletion
// question, the phone's reset flag and instance ID, the items not read).
#include "IPimora.h"
#include "IQXPub.h"
#include "OBLClock.h"
#include "QXFileDB.h"

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

class DCDevice;
class IQXDeivceIO;
class IQXSyncPlugin;

class PimoraManager : public IPimora, public IQXPub
{
public:
    // The bundle names, by module type; the class is the name without "+".
    static const std::array<const char*, 7> moduleBundleNames;
    // How long a module switch waits for the running plug-in's worker to
    // leave its run: above the phone calls' own 120 s limit.
    static constexpr std::chrono::seconds switchWaitLimit{130};
    static constexpr std::chrono::seconds progressInterval{1};

    // The process's manager, over the plug-ins folder of its own bundle.
    static PimoraManager* create();

    // Loads the plug-ins of the folder; state files in stateFolder (empty:
    // the default).
    explicit PimoraManager(const QString& plugInsFolder, const QString& stateFolder = {});
    ~PimoraManager() override;
    PimoraManager(const PimoraManager&) = delete;
    PimoraManager& operator=(const PimoraManager&) = delete;

    // IPimora
    void initWithID(const std::shared_ptr<PCDevice>& device, const QString& path, bool iPhoneMigration) override;
    void exitSync() override {}
    void setDelegate(PimoraDelegate* delegate) override { m_delegate = delegate; }
    void setSyncPeriod(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end) override;
    void setSyncRules(int module, int rule) override;
    bool startSync(int module) override;
    void stopSync(int module) override;
    int getSyncProcess(int module) override;
    int getSyncStatus(int module) override;

    // True when the module's plug-in is loaded and its application present;
    // otherwise no module is current afterwards.
    bool isModuleAvaliable(int module) override;
    void setStorageType(const QString&) {}

    // IQXPub
    QXFileDB* queryInterface(const QString& name) override;
    // Without a delegate no mass deletion goes ahead.
    bool needDelMore(const QVariant& percentage) override;
    void isDoingASync(bool contacts) override;
    bool isFactoryReset() override { return m_isFactoryReset; }
    QString instanceID() override;
    // Passed on to the delegate with the running module.
    void itemsNotRead(const QStringList& names) override;

    // The module of the current plug-in, -1 for none.
    int runningModule() const;
    // The loaded plug-in of a module, or null.
    IQXSyncPlugin* plugin(int module) const;
    bool hasDeviceManager() const { return m_deviceManager != nullptr; }
    // The progress timer's step: tells the delegate the running module's progress.
    void checkProcess();
    // At quit: stops the timer and every plug-in's worker.
    void shutdown();

private:
    // Makes the module current (stopping the current one first and waiting
    // for its worker); false when the worker did not leave its run in time.
    bool switchModule(int module);
    IQXDeivceIO* phoneIOFor(int module) const;
    bool stopCurrentAndWait();

    QXFileDB m_fileDB;
    IQXDeivceIO* m_deviceManager = nullptr;
    std::unique_ptr<IQXDeivceIO> m_contactIO;
    std::unique_ptr<IQXDeivceIO> m_calendarIO;
    std::unique_ptr<IQXDeivceIO> m_bookmarkIO;
    std::array<IQXSyncPlugin*, 7> m_plugins{};
    std::atomic<PimoraDelegate*> m_delegate{nullptr};

    mutable std::mutex m_lock;
    IQXSyncPlugin* m_currentSync = nullptr;
    int m_runningModule = -1;
    QString m_instanceID;
    std::atomic<bool> m_isFactoryReset{false};

    QString m_plugInsFolder;
    std::shared_ptr<OBLClock> m_clock;
    OBLClock::TimerId m_timer = 0;
};
