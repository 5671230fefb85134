#include "DeviceMediaOp.h"

#include "CFileManager.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLTaskQueue.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"
#include "QVBaseProcBarViewController.h"
#include "QVMessageBox.h"
#include "QVProcBarViewController.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <utility>

namespace {

std::mutex& freeSpaceLock()
{
    static std::mutex lock;
    return lock;
}

DeviceMediaOp::FreeSpaceSource& freeSpaceSource()
{
    static DeviceMediaOp::FreeSpaceSource source;
    return source;
}

// The fetches from the phone under way: each is listed for the length of
// its main(), so that one the phone's going cancels is alive meanwhile.
std::mutex& fetchesLock()
{
    static std::mutex lock;
    return lock;
}

QList<DeviceMediaOp*>& runningFetches()
{
    static QList<DeviceMediaOp*> fetches;
    return fetches;
}

std::shared_ptr<PCDevice> availableDevice()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    std::shared_ptr<PCDevice> device = phone ? phone->device() : nullptr;
    return device && device->available() ? device : nullptr;
}

} // namespace

DeviceMediaOp::DeviceMediaOp(QList<QVariantMap> param, int opt)
    : QVOBLTask(TaskTypeCopyPhoneMedia)
    , m_param(std::move(param))
    , m_opt(opt)
{
}

DeviceMediaOp::~DeviceMediaOp() = default;

QString DeviceMediaOp::playbackFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Zelto_MediaPlayer");
}

qint64 DeviceMediaOp::freeSpace(const QString& folder)
{
    FreeSpaceSource source;
    {
        const std::scoped_lock lock(freeSpaceLock());
        source = freeSpaceSource();
    }
    if (source)
        return source(folder);
    QStorageInfo disk(folder);
    return disk.isValid() ? disk.bytesAvailable() : 0;
}

void DeviceMediaOp::setFreeSpaceSource(FreeSpaceSource source)
{
    const std::scoped_lock lock(freeSpaceLock());
    freeSpaceSource() = std::move(source);
}

bool DeviceMediaOp::copyFromPhone(const QString& to, const QString& from)
{
    if (OBLMainThread::isMainThread()) {
        PCLogControl::outputLog("DeviceMediaOp: no copy of %s on the main thread", qUtf8Printable(from));
        return false;
    }
    auto task = std::make_shared<DeviceMediaOp>(QList<QVariantMap>{{{QStringLiteral("to"), to},
                                                                     {QStringLiteral("from"), from}}},
                                                 DirectionFromPhone);
    task->setUuid(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task));
    task->waitUntilFinished();
    return task->statok() && task->succeeded() && QFileInfo(to).isFile();
}

void DeviceMediaOp::cancelOperation()
{
    m_isCancel.store(true);
    cancel();
}

qint64 DeviceMediaOp::neededBytes(const QString& from) const
{
    const std::shared_ptr<PCDevice> device = availableDevice();
    if (!device)
        return -1;
    // The music collection knows the size of most songs: by lower-cased
    // name, then by lower-cased path.
    if (const PCMediaCollectionPtr music = device->getMediaFileCollection(2)) {
        const auto group = music->constFind(QFileInfo(from).fileName().toLower());
        if (group != music->constEnd()) {
            const auto record = group->constFind(from.toLower());
            if (record != group->constEnd() && *record && (*record)->size() > 0)
                return qint64((*record)->size());
        }
    }
    if (!availableDevice())
        return -1;
    const std::optional<QVariantMap> attributes = device->attributesOfItemAtDevicePath(from, nullptr);
    return attributes ? attributes->value(CFileManager::fileSizeKey).toLongLong() : 0;
}

void DeviceMediaOp::cancelFetchesFromPhone()
{
    const std::scoped_lock lock(fetchesLock());
    for (DeviceMediaOp* fetch : std::as_const(runningFetches())) {
        fetch->m_phoneGone.store(true);
        fetch->cancelOperation();
        std::shared_ptr<PCDevice> device;
        {
            const std::scoped_lock barLock(fetch->m_barLock);
            device = fetch->m_fetchDevice;
        }
        if (device)
            device->stopMtpFileTransfer();
    }
}

void DeviceMediaOp::main()
{
    struct Listed
    {
        DeviceMediaOp* fetch;
        explicit Listed(DeviceMediaOp* op) : fetch(op->m_opt == DirectionFromPhone ? op : nullptr)
        {
            if (!fetch)
                return;
            const std::scoped_lock lock(fetchesLock());
            runningFetches().append(fetch);
        }
        ~Listed()
        {
            if (!fetch)
                return;
            const std::scoped_lock lock(fetchesLock());
            runningFetches().removeAll(fetch);
        }
    } const listed(this);
    const QString folder = playbackFolder();
    const double freeBytes = double(freeSpace(folder));
    double needed = 0;
    for (const QVariantMap& request : m_param) {
        if (!availableDevice())
            break;
        const qint64 bytes = neededBytes(request.value(QStringLiteral("from")).toString());
        // The phone went while it was asked: nothing to copy, nothing to say.
        if (bytes < 0)
            return;
        needed += double(bytes);
    }

    if (needed >= freeBytes) {
        m_statok.store(false);
        const QString title = OBLLocalization::localizedString(QStringLiteral("Restore_File_Low_Space_Title"));
        const QString message = OBLLocalization::localizedString(
            QStringLiteral("Playback_File_Low_Space_Body"), {},
            QStringLiteral("More storage space is needed to complete the playback. Please free some space on your "
                           "computer."));
        QVMessageBox::sharedQVMessageBox()->messageBox(title, QVMessageBox::StyleOK, message, message);
    } else {
        m_isCancel.store(false);
        {
            const std::scoped_lock lock(m_barLock);
            m_bar = QVProcBarViewController::sharedQVProcBarViewController()->showProBarVC(1, 1, uuid());
        }
        setProcBarVC(m_bar);
        setProcess(1);
        int done = 0;
        bool whole = true;
        for (const QVariantMap& request : m_param) {
            const std::shared_ptr<PCDevice> device = availableDevice();
            if (!device || m_phoneGone.load()) {
                whole = false;
                break;
            }
            const QString from = request.value(QStringLiteral("from")).toString();
            const QString to = request.value(QStringLiteral("to")).toString();
            if (m_opt == DirectionToPhone)
                whole = device->sendFile(from, to, nullptr) && whole;
            else if (m_opt == DirectionFromPhone)
                whole = getOne(to, from) && whole;
            ++done;
            setProcess(double(float(done) * 100.0f / float(m_param.size())));
        }
        if (!m_isCancel.load())
            setProcess(100);
        m_succeeded.store(whole && done == m_param.size() && (m_opt == DirectionToPhone || m_opt == DirectionFromPhone));
    }
    std::shared_ptr<QVBaseProcBarViewController> bar;
    {
        const std::scoped_lock lock(m_barLock);
        bar = std::exchange(m_bar, nullptr);
    }
    // The pages hear of the end from the bar, maybe before this returns.
    setWorkEnded();
    if (bar)
        bar->finishProgress();
    setProcBarVC(nullptr);
}

bool DeviceMediaOp::getOne(const QString& to, const QString& from)
{
    const std::shared_ptr<PCDevice> device = availableDevice();
    if (!device || to.isEmpty() || from.isEmpty())
        return false;
    const std::optional<QVariantMap> attributes = device->attributesOfItemAtDevicePath(from, nullptr);
    const qint64 size = attributes ? attributes->value(CFileManager::fileSizeKey).toLongLong() : -1;
    const QFileInfo target(to);
    const QString partial = target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    QFile::remove(partial);
    {
        const std::scoped_lock lock(m_barLock);
        m_fetchDevice = device;
    }
    const bool fetched = device->getFile(partial, from, nullptr);
    {
        const std::scoped_lock lock(m_barLock);
        m_fetchDevice.reset();
    }
    // A fetch the phone's going cut short is no copy, whatever came of it.
    if (m_phoneGone.load() || !fetched || !QFileInfo(partial).isFile()
        || (size >= 0 && QFileInfo(partial).size() != size)) {
        PCLogControl::outputLog("DeviceMediaOp: copy of %s failed", qUtf8Printable(from));
        QFile::remove(partial);
        return false;
    }
    QFile::remove(to);
    if (!QFile::rename(partial, to)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

void DeviceMediaOp::setProcess(double percent)
{
    const double value = std::max(percent, 1.0);
    std::shared_ptr<QVBaseProcBarViewController> bar;
    {
        const std::scoped_lock lock(m_barLock);
        bar = m_bar;
    }
    if (bar)
        bar->progressing(value / 100.0, QStringLiteral("%1 %2%").arg(OBLLocalization::localizedString(
                                                                         QStringLiteral("Copying_Items")),
                                                                     QString::number(value, 'f', 0)));
}
