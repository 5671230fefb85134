#include "iPhoneMigrationManager.h"

#include "BARManager.h"
#include "DCDevice.h"
#include "DeviceIO.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "iPhoneMigrationManagerDelegate.h"
#include "iPhoneMigrationSoundPlayer.h"
#include "iTunesCameraRollOperation.h"
#include "iTunesPlaylistOperation.h"

const QString iPhoneMigrationManager::soundFile = QStringLiteral(
    "/System/Library/Components/CoreAudio.component/Contents/SharedSupport/SystemSounds/system/burn complete.aif");
const QString iPhoneMigrationManager::fallbackSoundFile =
    QStringLiteral("/Library/Components/System/Library/Components/CoreAudio.component/Contents/Resources/"
                   "SystemSounds/system/burn complete.aif");

std::shared_ptr<iPhoneMigrationManager> iPhoneMigrationManager::sharediPhoneMigrationManager()
{
    return OBLSingleton<iPhoneMigrationManager>::instance();
}

iPhoneMigrationManager::iPhoneMigrationManager() : m_table(iPhoneMigrationCategoryTable::defaults()) {}

iPhoneMigrationManager::~iPhoneMigrationManager()
{
    std::unique_ptr<OBLOperationQueue> queue;
    {
        const std::scoped_lock lock(m_lock);
        queue = std::move(m_queue);
    }
    if (queue) {
        queue->cancelAllOperations();
        queue->waitUntilAllOperationsAreFinished();
        queue.reset();
    }
    clearData();
}

std::shared_ptr<DCDevice> iPhoneMigrationManager::device() const
{
    const std::scoped_lock lock(m_lock);
    return m_device;
}

void iPhoneMigrationManager::setDevice(std::shared_ptr<DCDevice> device)
{
    const std::scoped_lock lock(m_lock);
    m_device = std::move(device);
}

QString iPhoneMigrationManager::storageType() const
{
    const std::scoped_lock lock(m_lock);
    return m_storageType;
}

void iPhoneMigrationManager::setStorageType(const QString& storageType)
{
    const std::scoped_lock lock(m_lock);
    m_storageType = storageType;
}

void iPhoneMigrationManager::setCategoryTable(iPhoneMigrationCategoryTable table)
{
    const std::scoped_lock lock(m_lock);
    m_table = std::move(table);
    m_ios = {};
    m_objects.clear();
}

bool iPhoneMigrationManager::isWorking() const
{
    const std::scoped_lock lock(m_lock);
    return m_queue && m_queue->operationCount() > 0;
}

void iPhoneMigrationManager::cancel()
{
    if (!isWorking())
        return;
    m_isCancel = true;
    const std::scoped_lock lock(m_lock);
    if (m_queue)
        m_queue->cancelAllOperations();
}

quint64 iPhoneMigrationManager::getStorageFreeSize()
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone)
        return 0;
    const PCDeviceStorageInfoPtr storage = phone->currentStorage();
    return storage ? storage->freeSize() : 0;
}

bool iPhoneMigrationManager::isCheckShowAppliaction()
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone)
        return false;
    std::shared_ptr<DeviceIO> io;
    std::function<bool(DeviceIO&)> check;
    {
        const std::scoped_lock lock(m_lock);
        std::shared_ptr<DeviceIO>& slot = m_ios[std::size_t(iPhoneMigrationIO::Applist)];
        if (slot) {
            slot->resetDevice(phone);
        } else {
            const auto& maker = m_table.makeIO[std::size_t(iPhoneMigrationIO::Applist)];
            slot = maker ? maker(phone) : DeviceIO::initWithDevice<DeviceIO>(phone);
        }
        io = slot;
        check = m_table.checkShowAppliaction;
    }
    // The phone is asked outside the lock: the question may take a while.
    return io && check && check(*io);
}

void iPhoneMigrationManager::CalliPhoneMigrationFailedASyncDoing()
{
    iPhoneMigrationManagerDelegate* receiver = delegate();
    if (receiver && receiver->answers(iPhoneMigrationManagerDelegate::Method::iPhoneMigrationFailedASyncDoing))
        receiver->iPhoneMigrationFailedASyncDoing();
}

void iPhoneMigrationManager::initObjectsBySelected(const std::shared_ptr<DCDevice>& phone)
{
    iTunesDataReader* reader = this->reader();
    const std::scoped_lock lock(m_lock);
    if (!m_queue) {
        m_queue = std::make_unique<OBLOperationQueue>(QStringLiteral("iPhoneMigration"));
        m_queue->setMaxConcurrentOperationCount(1);
    }
    for (const iPhoneMigrationCategoryTable::Category& category : std::as_const(m_table.categories)) {
        std::shared_ptr<DeviceIO>& io = m_ios[std::size_t(category.io)];
        if (io) {
            io->resetDevice(phone);
        } else {
            const auto& maker = m_table.makeIO[std::size_t(category.io)];
            io = maker ? maker(phone) : DeviceIO::initWithDevice<DeviceIO>(phone);
        }
        CategoryObjects& objects = m_objects[category.kind];
        if (objects.source) {
            if (m_table.resetSource)
                m_table.resetSource(*objects.source);
        } else if (category.makeSource)
            objects.source = category.makeSource(io);
        if (objects.source && m_table.setReader)
            m_table.setReader(*objects.source, reader);
        if (!objects.store && category.makeStore)
            objects.store = category.makeStore(io);
    }
    const CategoryObjects contacts = m_objects[KindContact];
    const CategoryObjects groups = m_objects[KindContactGroup];
    if (contacts.store && m_table.wireContacts)
        m_table.wireContacts(*contacts.store, groups.source);
}

void iPhoneMigrationManager::clearData()
{
    std::array<std::shared_ptr<DeviceIO>, iPhoneMigrationIOCount> ios;
    std::map<int, CategoryObjects> objects;
    {
        const std::scoped_lock lock(m_lock);
        ios.swap(m_ios);
        objects.swap(m_objects);
    }
    // Released outside the lock: a store's destructor may reach the phone.
}

iPhoneMigrationManager::CategoryObjects iPhoneMigrationManager::objectsOf(int kind) const
{
    const std::scoped_lock lock(m_lock);
    const auto found = m_objects.find(kind);
    return found == m_objects.end() ? CategoryObjects() : found->second;
}

void iPhoneMigrationManager::queueTasks(const std::vector<std::shared_ptr<OBLOperation>>& tasks)
{
    // All at once under the lock a task's end takes to count the queue: a
    // first task that ends before the last one is queued must not take the
    // migration for finished.
    const std::scoped_lock lock(m_lock);
    for (const std::shared_ptr<OBLOperation>& task : tasks)
        m_queue->addOperation(task);
    m_taskCount = int(tasks.size());
}

std::shared_ptr<OBLOperation> iPhoneMigrationManager::addTaskBySyncPhone(
    const std::shared_ptr<BaseSyncAction>& phone, const std::shared_ptr<BaseSyncAction>& syncApple, int kind,
    bool isOverWrite)
{
    // A category this build cannot make is not queued.
    if (!phone || !syncApple)
        return nullptr;
    auto task = std::make_shared<iPhoneMigrationOperation>(phone, syncApple, kind, device(), isOverWrite);
    task->setDelegate(this);
    return task;
}

void iPhoneMigrationManager::restore(bool overwrite)
{
    {
        const std::scoped_lock lock(m_lock);
        if (m_queue)
            m_queue->cancelAllOperations();
    }
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone)
        return;
    initObjectsBySelected(phone);
    {
        const std::scoped_lock lock(m_lock);
        m_outcomes.clear();
    }
    iTunesDataReader* reader = this->reader();
    const quint64 freeSize = getStorageFreeSize();

    bool roomy = true;
    quint64 need5 = 0;
    std::shared_ptr<iTunesPlaylistOperation> playlistTask;
    std::shared_ptr<iTunesCameraRollOperation> cameraRollTask;
    if (neediTunesPlaylist()) {
        playlistTask = std::make_shared<iTunesPlaylistOperation>(KindPlaylist, phone, overwrite);
        playlistTask->setiTunesDataReader(reader);
        playlistTask->setDelegate(this);
        need5 = playlistTask->calculateItemSize(freeSize);
        roomy = need5 <= freeSize;
    }
    if (roomy && needCameraRoll()) {
        cameraRollTask = std::make_shared<iTunesCameraRollOperation>(KindCameraRoll, phone, overwrite);
        cameraRollTask->setiTunesDataReader(reader);
        cameraRollTask->setDelegate(this);
        const quint64 left = freeSize - need5;
        roomy = cameraRollTask->calculateItemSize(left) <= left;
    }
    if (!roomy) {
        PCLogControl::outputLog("<iPhoneMigrationManager> not enough free space: %llu bytes free",
                                static_cast<unsigned long long>(freeSize));
        iPhoneMigrationManagerDelegate* receiver = delegate();
        if (receiver && receiver->answers(iPhoneMigrationManagerDelegate::Method::iPhoneMigrationError))
            receiver->iPhoneMigrationError();
        return;
    }

    m_isCancel = false;
    m_isDoing = false;
    m_taskCount = 0;
    const double androidVersion = phone->dicBaseInfo().value(QStringLiteral("AndroidVersion")).toDouble();
    // Asked before anything is queued: the phone's answer may come after a
    // short first task has ended.
    const bool applicationStep = isCheckShowAppliaction();
    std::vector<std::shared_ptr<OBLOperation>> tasks;
    const auto add = [&tasks](std::shared_ptr<OBLOperation> task) {
        if (task)
            tasks.push_back(std::move(task));
    };

    if (needContact()) {
        // The call log travels with the contacts, on one bar.
        for (const int kind : {KindContactGroup, KindContact, KindCalllog}) {
            const CategoryObjects objects = objectsOf(kind);
            add(addTaskBySyncPhone(objects.store, objects.source, kind, overwrite));
        }
    }
    if (needCalendar()) {
        const CategoryObjects objects = objectsOf(KindCalendar);
        add(addTaskBySyncPhone(objects.store, objects.source, KindCalendar, overwrite));
    }
    if (needMessage() && androidVersion < 6.0) {
        const CategoryObjects objects = objectsOf(KindMessage);
        add(addTaskBySyncPhone(objects.store, objects.source, KindMessage, overwrite));
    }
    add(playlistTask);
    add(cameraRollTask);
    if (needWallpaper()) {
        const CategoryObjects objects = objectsOf(KindWallpaper);
        std::function<void(BaseSyncAction&, iTunesDataReader*, const QString&, bool)> prepare;
        {
            const std::scoped_lock lock(m_lock);
            prepare = m_table.prepareWallpaper;
        }
        if (objects.store && prepare)
            prepare(*objects.store, reader, storageType(), overwrite);
        add(addTaskBySyncPhone(objects.store, objects.source, KindWallpaper, overwrite));
    }
    if (needBookmark() && BARManager::sharedBARManager()->isSupportBookmark()) {
        const CategoryObjects objects = objectsOf(KindBookmark);
        add(addTaskBySyncPhone(objects.store, objects.source, KindBookmark, overwrite));
    }
    if (applicationStep) {
        const CategoryObjects objects = objectsOf(KindApplist);
        std::function<void(BaseSyncAction&, bool)> prepare;
        {
            const std::scoped_lock lock(m_lock);
            prepare = m_table.prepareApplist;
        }
        if (objects.store && prepare)
            prepare(*objects.store, needApplist());
        add(addTaskBySyncPhone(objects.store, objects.source, KindApplist, overwrite));
    }
    queueTasks(tasks);
    if (tasks.empty()) {
        // Nothing to move (without the application step, whose task always
        // runs): the migration starts and ends at once.
        iPhoneMigrationOperationStart(KindApplist);
        iPhoneMigrationOperationEnd(KindApplist, false);
    }
}

void iPhoneMigrationManager::iPhoneMigrationOperationOutcome(int kind, const iPhoneMigrationOutcome& outcome)
{
    const std::scoped_lock lock(m_lock);
    m_outcomes[kind] = outcome;
}

std::optional<iPhoneMigrationOutcome> iPhoneMigrationManager::outcomeOf(int kind) const
{
    const std::scoped_lock lock(m_lock);
    const auto found = m_outcomes.find(kind);
    return found == m_outcomes.end() ? std::nullopt : std::optional<iPhoneMigrationOutcome>(found->second);
}

void iPhoneMigrationManager::iPhoneMigrationOperationStart(int kind)
{
    iPhoneMigrationManagerDelegate* receiver = delegate();
    const bool answers =
        receiver && receiver->answers(iPhoneMigrationManagerDelegate::Method::iPhoneMigrationStart);
    if (!m_isDoing.exchange(true) && answers)
        receiver->iPhoneMigrationStart(KindAll);
    if (answers)
        receiver->iPhoneMigrationStart(kind);
}

void iPhoneMigrationManager::iPhoneMigrationOperationProgress(int kind, quint32 progress)
{
    if (!m_isDoing)
        return;
    double percent = progress;
    switch (kind) {
    case KindContact:
        percent = progress * 0.8 + 10;
        break;
    case KindContactGroup:
        percent = progress * 0.1;
        break;
    case KindCalllog:
        percent = progress * 0.1 + 90;
        break;
    default:
        break;
    }
    iPhoneMigrationManagerDelegate* receiver = delegate();
    if (receiver && receiver->answers(iPhoneMigrationManagerDelegate::Method::iPhoneMigrationProgress))
        receiver->iPhoneMigrationProgress(kind, quint32(percent));
}

void iPhoneMigrationManager::iPhoneMigrationOperationEnd(int kind, bool byCancel)
{
    if (!m_isDoing)
        return;
    iPhoneMigrationManagerDelegate* receiver = delegate();
    const bool answers = receiver && receiver->answers(iPhoneMigrationManagerDelegate::Method::iPhoneMigrationEnd);
    if (answers)
        receiver->iPhoneMigrationEnd(kind, byCancel);
    if (!m_isCancel) {
        // The reporting task is still in the queue.
        const std::scoped_lock lock(m_lock);
        if (m_queue && m_queue->operationCount() > 1)
            return;
    }
    m_isDoing = false;
    clearData();
    playEndSound();
    if (answers)
        receiver->iPhoneMigrationEnd(KindAll, m_isCancel);
}

void iPhoneMigrationManager::playEndSound()
{
    const std::shared_ptr<iPhoneMigrationSoundPlayer> player =
        iPhoneMigrationSoundPlayer::sharediPhoneMigrationSoundPlayer();
    if (!player->play(soundFile))
        player->play(fallbackSoundFile);
}
