#include "PimoraManager.h"

#include "DCDevice.h"
#include "IQXDeivceIO.h"
#include "IQXSyncPlugin.h"
#include "PCLogControl.h"
#include "QXLoadPlugin.h"

namespace {

// The phone IO each module's plug-in works on: 0 contacts, 1 calendar, 2 bookmarks.
constexpr std::array<int, 7> moduleIOTypes{0, 1, 0, 1, 2, 2, 2};

bool isModule(int module)
{
    return module >= 0 && module < 7;
}

// Personal data in the log: the first character only.
QString masked(const QString& text)
{
    return text.isEmpty() ? QString() : text.left(1) + QStringLiteral("***");
}

} // namespace

const std::array<const char*, 7> PimoraManager::moduleBundleNames{"Olcontra", "Olcaline", "Cardora", "Calendra",
                                                                  "Safarlet+", "Chromlet+", "Foxlet+"};

PimoraManager* PimoraManager::create()
{
    // Alive until the process ends, as the plug-ins it loaded.
    static PimoraManager* manager = new PimoraManager(QXLoadPlugin::builtInPlugInsPath());
    return manager;
}

PimoraManager::PimoraManager(const QString& plugInsFolder, const QString& stateFolder)
    : m_plugInsFolder(plugInsFolder)
{
    m_fileDB.setDBFolder(stateFolder);
    for (std::size_t module = 0; module < moduleBundleNames.size(); ++module) {
        const std::any made = QXLoadPlugin::loadModule(QString::fromLatin1(moduleBundleNames[module]), plugInsFolder);
        if (const auto* plugin = std::any_cast<IQXSyncPlugin*>(&made))
            m_plugins[module] = *plugin;
    }
    m_clock = OBLClock::current();
    m_timer = m_clock->startTimer(progressInterval, OBLClock::TimerThread::Worker, [this] { checkProcess(); },
                                  progressInterval);
}

PimoraManager::~PimoraManager()
{
    m_clock->stopTimer(m_timer);
    // The plug-ins outlive the manager: none may still run on its IOs.
    for (IQXSyncPlugin* plugin : m_plugins) {
        if (plugin) {
            plugin->stopSync();
            plugin->waitUntilIdle(std::chrono::duration_cast<OBLClock::Duration>(switchWaitLimit));
            plugin->initPlugin(nullptr, nullptr);
        }
    }
}

void PimoraManager::shutdown()
{
    m_clock->stopTimer(m_timer);
    for (IQXSyncPlugin* plugin : m_plugins) {
        if (plugin)
            plugin->exit();
    }
}

int PimoraManager::runningModule() const
{
    const std::scoped_lock lock(m_lock);
    return m_runningModule;
}

IQXSyncPlugin* PimoraManager::plugin(int module) const
{
    return isModule(module) ? m_plugins[module] : nullptr;
}

IQXDeivceIO* PimoraManager::phoneIOFor(int module) const
{
    switch (moduleIOTypes[module]) {
    case 0:
        return m_contactIO.get();
    case 1:
        return m_calendarIO.get();
    default:
        return m_bookmarkIO.get();
    }
}

bool PimoraManager::stopCurrentAndWait()
{
    IQXSyncPlugin* current = nullptr;
    {
        const std::scoped_lock lock(m_lock);
        current = m_currentSync;
    }
    if (!current)
        return true;
    current->stopSync();
    // The phone IOs are shared between plug-ins: the next run may only
    // start once this one has left them.
    if (current->waitUntilIdle(std::chrono::duration_cast<OBLClock::Duration>(switchWaitLimit)))
        return true;
    PCLogControl::outputLog("Pimora log: the running module did not stop in time");
    return false;
}

void PimoraManager::initWithID(const std::shared_ptr<PCDevice>& device, const QString&, bool)
{
    // The IOs are about to be bound again: no run may still use them.
    const bool idle = stopCurrentAndWait();
    {
        const std::scoped_lock lock(m_lock);
        m_runningModule = -1;
        if (!idle)
            m_currentSync = nullptr;
    }
    if (!idle)
        return;
    const std::shared_ptr<DCDevice> phone = std::dynamic_pointer_cast<DCDevice>(device);
    if (!m_deviceManager) {
        const std::any made = QXLoadPlugin::loadModule(QStringLiteral("Phonio"), m_plugInsFolder);
        if (const auto* factory = std::any_cast<IQXDeivceIO*>(&made))
            m_deviceManager = *factory;
        if (!m_deviceManager)
            PCLogControl::outputLog("Pimora log: Phonio is missing");
    }
    if (!m_deviceManager)
        return;
    if (m_contactIO)
        m_contactIO->resetDevice(phone);
    else
        m_contactIO = m_deviceManager->initWithType(0, phone);
    const bool reset = m_contactIO && m_contactIO->isDeviceReset();
    const QString instance = m_contactIO ? m_contactIO->instanceID() : QString();
    m_isFactoryReset = reset;
    {
        const std::scoped_lock lock(m_lock);
        m_instanceID = instance;
    }
    PCLogControl::outputLog("Pimora log: bound phone, reset %d, instance %s", reset ? 1 : 0,
                            qUtf8Printable(masked(instance)));
    if (m_calendarIO)
        m_calendarIO->resetDevice(phone);
    else
        m_calendarIO = m_deviceManager->initWithType(1, phone);
    // Made anew: the class follows the bound phone's UI version.
    m_bookmarkIO = m_deviceManager->initWithType(2, phone);
}

bool PimoraManager::switchModule(int module)
{
    if (!stopCurrentAndWait())
        return false;
    IQXSyncPlugin* plugin = nullptr;
    {
        const std::scoped_lock lock(m_lock);
        if (module == m_runningModule)
            return true;
        m_runningModule = module;
        m_currentSync = nullptr;
        if (!isModule(module) || !m_plugins[module])
            return true;
        plugin = m_plugins[module];
    }
    plugin->initPlugin(phoneIOFor(module), this);
    const std::scoped_lock lock(m_lock);
    m_currentSync = plugin;
    return true;
}

bool PimoraManager::isModuleAvaliable(int module)
{
    if (IQXSyncPlugin* loaded = plugin(module))
        return loaded->IsOK();
    switchModule(module);
    return false;
}

bool PimoraManager::startSync(int module)
{
    if (!switchModule(module))
        return false;
    IQXSyncPlugin* current = nullptr;
    {
        const std::scoped_lock lock(m_lock);
        current = m_currentSync;
    }
    if (!current)
        return false;
    current->startSync();
    return true;
}

void PimoraManager::stopSync(int)
{
    IQXSyncPlugin* current = nullptr;
    {
        const std::scoped_lock lock(m_lock);
        current = m_currentSync;
    }
    if (current)
        current->stopSync();
}

int PimoraManager::getSyncProcess(int)
{
    IQXSyncPlugin* current = nullptr;
    {
        const std::scoped_lock lock(m_lock);
        current = m_currentSync;
    }
    return current ? static_cast<int>(current->getSyncProcess()) : 0;
}

int PimoraManager::getSyncStatus(int)
{
    IQXSyncPlugin* current = nullptr;
    {
        const std::scoped_lock lock(m_lock);
        current = m_currentSync;
    }
    return current ? static_cast<int>(current->getSyncStatus()) : 0;
}

void PimoraManager::setSyncRules(int module, int rule)
{
    if (!switchModule(module))
        return;
    IQXSyncPlugin* current = nullptr;
    {
        const std::scoped_lock lock(m_lock);
        current = m_currentSync;
    }
    if (!current)
        return;
    // The pages' choice: 2 the phone's copy wins, 1 the Mac's, else the newer.
    const qint64 mapped = rule == 2 ? 1 : rule == 1 ? 0 : 2;
    current->setSyncRules(mapped);
}

void PimoraManager::setSyncPeriod(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end)
{
    for (const int module : {int(OutlookCalendar), int(Calendar)}) {
        if (IQXSyncPlugin* calendar = m_plugins[module])
            calendar->setSyncPeriod(start, end);
    }
}

QXFileDB* PimoraManager::queryInterface(const QString& name)
{
    return name == QLatin1String("QXFileDB") ? &m_fileDB : nullptr;
}

bool PimoraManager::needDelMore(const QVariant& percentage)
{
    PimoraDelegate* delegate = m_delegate;
    return delegate ? delegate->needDelMore(percentage) : false;
}

void PimoraManager::isDoingASync(bool contacts)
{
    if (PimoraDelegate* delegate = m_delegate)
        delegate->isDoingASync(contacts);
}

void PimoraManager::itemsNotRead(const QStringList& names)
{
    if (PimoraDelegate* delegate = m_delegate)
        delegate->itemsNotRead(runningModule(), names);
}

QString PimoraManager::instanceID()
{
    const std::scoped_lock lock(m_lock);
    return m_instanceID;
}

void PimoraManager::checkProcess()
{
    PimoraDelegate* delegate = m_delegate;
    IQXSyncPlugin* current = nullptr;
    int module = -1;
    {
        const std::scoped_lock lock(m_lock);
        current = m_currentSync;
        module = m_runningModule;
    }
    if (!delegate || !current)
        return;
    const qint64 progress = current->getSyncProcess();
    if (current->getSyncStatus() != 0)
        delegate->updateProcess(module, progress);
}
