#include "UMSDevice.h"

#include "LogTexts.h"

#include "PhoneSocketChannel.h"
#include "ADBDeviceChannelOwner.h"
#include "USBScanner.h"
#include "VolumeService.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DCPlaylistFile.h"
#include "DCServicePlaylists.h"
#include "DeviceMapMedia.h"
#include "PCMediaPath.h"
#include "RUDURDiverseService.h"
#include "RUDURFileService.h"
#include "RUDURPlatformService.h"
#include "WSCollectionOfFileService_VolumeEx.h"
#include "WSFSStats.h"
#include "WSFileService_VolumeEx.h"
#include "WSPSSystemProperty.h"

#include "OBLClock.h"
#include "PCLogControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

using namespace std::chrono_literals;

// The kinds of a storage by phone mount point, per storage type.
struct MountPointRow
{
    qint64 storageType;
    const char* kind;
    const char* mountPoint;
};
const MountPointRow mountPointTable[] = {
    {1, "externalStorage", "/mnt/sdcard"},
    {2, "internalStorage", "/mnt/sdcard"},
    {2, "internalStorage", "/storage/sdcard0"},
    {2, "internalStorage", "/storage/emulated/0"},
    {3, "internalStorage", "/mnt/sdcard"},
    {3, "internalStorage", "/storage/emulated/0"},
    {3, "externalStorage", "/storage/ext_sd"},
    {3, "externalStorage", "/storage/sdcard0"},
    {3, "externalStorage", "/mnt/sdcard/ext_sd"},
    {4, "internalStorage", "/storage/emmc"},
    {4, "internalStorage", "/mnt/emmc"},
    {4, "externalStorage", "/mnt/sdcard"},
    {4, "externalStorage", "/storage/sdcard0"},
};

constexpr int volumeListTimeout = 10;
constexpr int waitRounds = 100;
// A disk waits this long at most for the mount sequence's playlist step.
constexpr auto updateU3NLimit = 30min;

bool isCode(const OBLError& error, int code)
{
    return error.domain() == DCDomain && error.code() == code;
}

void sleepFor(std::chrono::milliseconds duration)
{
    OBLClock::current()->sleepFor(duration);
}

QList<std::shared_ptr<WSFileService_VolumeEx>> itemsOf(const std::shared_ptr<WSCollectionOfFileService_VolumeEx>& list)
{
    QList<std::shared_ptr<WSFileService_VolumeEx>> items;
    if (!list)
        return items;
    const auto listed = list->items();
    if (listed) {
        for (const auto& item : *listed) {
            if (item)
                items.append(item);
        }
    }
    return items;
}

QString extensionOf(const QString& name)
{
    return QFileInfo(name).suffix().toLower();
}

} // namespace


UMSDevice::UMSDevice(const QString& deviceID, quint32 locationID, double timestamp,
                     std::shared_ptr<VolumeService> volumes)
    : ADBDevice(deviceID, locationID, timestamp), m_owner(std::make_unique<ChannelOwner>(*this)),
      m_channel(std::make_unique<PhoneSocketChannel>(*m_owner, PhoneSocketChannel::Kind::MassStorage)),
      m_volumes(volumes ? std::move(volumes) : VolumeService::shared())
{ }

UMSDevice::~UMSDevice()
{
    m_channel.reset();
    const std::scoped_lock lock(m_diskLock);
    m_disks.clear();
}

// ---- The phone socket channel

bool UMSDevice::doForwarding()
{
    return m_channel->doForwarding([this] {
        USBScanner* const scanner = this->scanner();
        return !scanner; // a scanner that went away cancels the sequence
    });
}

void UMSDevice::startFDHandler()
{
    m_channel->startFDHandler();
}

void UMSDevice::stopFDHandler()
{
    m_channel->stopFDHandler();
}

void UMSDevice::readyToSync()
{
    m_channel->readyToSync();
}

void UMSDevice::releaseDevicePorts()
{
    m_channel->releaseDevicePorts();
}

void UMSDevice::cleanUp()
{
    m_channel->cleanUp();
}

void UMSDevice::disableDevice(double timestamp, bool closeApp)
{
    {
        const std::scoped_lock deviceLock(lock());
        if (timestamp > this->timestamp()) {
            PCLogControl::outputLog("UMSDevice: disableDevice");
            m_channel->resetFlags();
            m_isInUMS = false;
            m_keepsVolumes = false;
            setCachedDevicePlaylists(std::nullopt);
            setStorageInfoList({});
            {
                const std::scoped_lock disks(m_diskLock);
                m_disks.clear();
                m_volumePathArray.clear();
            }
            setInternalStorage(nullptr);
            setExternalStorage(nullptr);
            setDefaultStorage(nullptr);
        }
    }
    ADBDevice::disableDevice(timestamp, closeApp);
    // A mount sequence or disk waiting on the phone ends now.
    m_mountCondition.notify_all();
}

void UMSDevice::syncStarted()
{
    m_channel->syncStarted();
}

void UMSDevice::syncStopped(bool notify)
{
    m_channel->syncStopped(notify);
}

void UMSDevice::setMountWaits(std::chrono::milliseconds beforeU3N, std::chrono::milliseconds volumeWait)
{
    m_beforeU3NWait = beforeU3N.count();
    m_volumeWait = volumeWait.count();
}

// ---- Connection and modes

bool UMSDevice::connect(OBLError* error)
{
    PCLogControl::outputLog("connecting...");
    const bool ok = mount(error);
    PCLogControl::outputLog("%s connect %s", ok ? "(=^_^=)" : "T____T", ok ? "OK" : "fail");
    return ok;
}

bool UMSDevice::disconnect(OBLError* error)
{
    if (!unmount(error))
        return false;
    {
        const std::scoped_lock disks(m_diskLock);
        m_bsdDiskArray.clear();
    }
    stopFDHandler();
    releaseDevicePorts();
    disableDevice(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, false);
    return true;
}

bool UMSDevice::setUMS(bool enabled, OBLError* error)
{
    OBLError last;
    bool ok = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        OBLError callError;
        const QString reply = RUDURDiverseServiceSetUsbMassStorageEnabled(*this, enabled, 0, &callError);
        if (isErrorSet(callError)) {
            PCLogControl::outputLog(enabled ? "set UMS error %s" : "clear UMS error %s",
                                    qUtf8Printable(errorOrNull(callError)));
            last = callError;
            if (isCode(callError, 45))
                break;
        } else if (reply == QLatin1String("true")) {
            ok = true;
            last = OBLError();
            if (enabled)
                m_keepsVolumes = false;
            break;
        } else {
            if (enabled)
                PCLogControl::outputLog("ADBDevice %s: set UMS failed, status %s", qUtf8Printable(deviceID()),
                                        qUtf8Printable(reply));
            else
                PCLogControl::outputLog("%s ADBDevice %s: clear UMS failed, status %s", "T____T",
                                        qUtf8Printable(deviceID()), qUtf8Printable(reply));
            last = DCErrorWithCode(10);
        }
        sleepFor(500ms);
    }
    setError(error, last);
    if (enabled && !ok && isCode(last, 10) && !m_keepsVolumes.exchange(true))
        PCLogControl::outputLog("the phone keeps its volumes: its files go through the phone service");
    if (enabled)
        PCLogControl::outputLog("*** _mount status: %s", qUtf8Printable(errorOrNull(last)));
    else if (!ok)
        PCLogControl::outputLog("*** _unmount error: %s", qUtf8Printable(errorOrNull(last)));
    return ok;
}

bool UMSDevice::_mount(OBLError* error)
{
    return setUMS(true, error);
}

bool UMSDevice::_unmount(OBLError* error)
{
    return setUMS(false, error);
}

void UMSDevice::setUnMountInit()
{
    const QString reply = RUDURDiverseServiceSetUsbMassStorageEnabled(*this, false, 0, nullptr);
    PCLogControl::outputLog("**mountStatus:%s", qUtf8Printable(reply));
}

void UMSDevice::initApkUpgradeEnd()
{
    RUDURDiverseServiceSetUsbMassStorageEnabled(*this, true, 0, nullptr);
}

QString UMSDevice::initApkUpgrade(bool* entered)
{
    if (entered)
        *entered = false;
    const auto firstSized = [](const std::shared_ptr<WSCollectionOfFileService_VolumeEx>& list) {
        for (const auto& volume : itemsOf(list)) {
            if (volume->size() > 0)
                return volume->mountPoint();
        }
        return QString();
    };
    OBLError listError;
    auto list = volumeInfos(volumeListTimeout, &listError);
    if (isErrorSet(listError)) {
        PCLogControl::outputLog("initApkUpgrade:volumeInfos:%s", qUtf8Printable(errorOrNull(listError)));
        return QString();
    }
    QString mountPoint = firstSized(list);
    if (!mountPoint.isEmpty())
        return mountPoint;
    RUDURDiverseServiceSetUsbMassStorageEnabled(*this, false, 0, nullptr);
    if (entered)
        *entered = true;
    listError = OBLError();
    list = volumeInfos(volumeListTimeout, &listError);
    mountPoint = isErrorSet(listError) ? QString() : firstSized(list);
    if (mountPoint.isEmpty())
        PCLogControl::outputLog("initApkUpgrade:mountStatus:%s", qUtf8Printable(errorOrNull(listError)));
    return mountPoint;
}

bool UMSDevice::firstMount()
{
    OBLError listError;
    const auto list = volumeInfos(volumeListTimeout, &listError);
    if (isErrorSet(listError)) {
        PCLogControl::outputLog("firstMount: %s", qUtf8Printable(errorOrNull(listError)));
        return false;
    }
    for (const auto& volume : itemsOf(list)) {
        PCLogControl::outputLog("firstMount: mounted: %s", volume->mounted() ? "yes" : "no");
        if (!volume->mounted())
            return RUDURDiverseServiceSetUsbMassStorageEnabled(*this, false, 0, nullptr) == QLatin1String("true");
    }
    return true;
}

bool UMSDevice::getUSBState(OBLError* error)
{
    OBLError last;
    const auto property = RUDURPlatformServiceGetSystemProperty(*this, QStringLiteral("sys.usb.state"), 0, &last);
    const QString state = property ? property->content() : QString();
    if (isErrorSet(last)) {
        setError(error, last);
        return false;
    }
    clearError(error);
    m_isInUMS = state.contains(QLatin1String("mass_storage"), Qt::CaseInsensitive);
    return true;
}

bool UMSDevice::apkWorkaroundAfterMount()
{
    OBLError last;
    if (RUDURDiverseServiceAlive_get(*this, 0, &last) == QLatin1String("true") && !isErrorSet(last))
        return true;
    return prepareApkForConnection(nullptr);
}

// The gate the channel's 7890 handling waits on while a mount runs.
void UMSDevice::setMounting()
{
    m_channel->setMounting();
}

void UMSDevice::clearMounting()
{
    m_channel->clearMounting();
}

bool UMSDevice::isMounting() const
{
    return m_channel->isMounting();
}

bool UMSDevice::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds step,
                          const std::function<bool()>& cancelled)
{
    while (!done()) {
        if (!stillConnected() || (cancelled && cancelled()))
            return false;
        if (!OBLClock::current()->sleepFor(step))
            return false;
    }
    return true;
}

// The playlists' pass needs the phone's application, which a phone may take
// a moment to bring back once its volumes are its own again: the mount goes
// on at the application's first answer, and at the bound without one (as it
// went on after a fixed pause of that length before).
void UMSDevice::waitForApplicationBeforeU3N(std::chrono::milliseconds bound)
{
    if (bound <= 0ms)
        return;
    PCLogControl::outputLog("waiting for the application before updating u3n...");
    const std::shared_ptr<OBLClock> clock = OBLClock::current();
    const OBLClock::TimePoint end = clock->now() + bound;
    for (;;) {
        OBLError ignored;
        if (isApkAlive(&ignored)) {
            PCLogControl::outputLog("the application answers");
            return;
        }
        const OBLClock::TimePoint now = clock->now();
        if (!stillConnected() || now >= end)
            break;
        if (!clock->sleepFor(std::min<OBLClock::Duration>(end - now, applicationAnswerStep)))
            break;
    }
    PCLogControl::outputLog("the application did not answer within %lld ms; updating u3n all the same",
                            static_cast<long long>(bound.count()));
}

bool UMSDevice::mountFailed(const OBLError& failure, OBLError* error)
{
    setError(error, failure);
    PCLogControl::outputLog("mount error: %s", qUtf8Printable(errorOrNull(failure)));
    clearMounting();
    return false;
}

bool UMSDevice::mount(OBLError* error)
{
    m_updateU3NOk = false;
    if (!isInOBL()) {
        setError(error, DCErrorWithCode(45));
        PCLogControl::outputLog("mount error: %s", qUtf8Printable(errorOrNull(DCErrorWithCode(45))));
        return false;
    }
    waitACMMountDevice();
    waitForApplicationBeforeU3N(std::chrono::milliseconds(m_beforeU3NWait.load()));

    getDeviceStorageInfos();
    if (!defaultStorage())
        return true;
    setMounting();

    if (m_isInUMS) {
        PCLogControl::outputLog("is in UMS, try match volumes traversely...");
        if (matchVolumesTraversely()) {
            clearMounting();
            return true;
        }
        PCLogControl::outputLog("match failed, try clear UMS...");
        OBLError clearError;
        if (!_unmount(&clearError))
            return mountFailed(clearError, error);
    }

    PCLogControl::outputLog("update u3n...");
    OBLError u3nError;
    for (int attempt = 0; attempt < 2; ++attempt) {
        u3nError = OBLError();
        const QString token = requestSyncM3U(&u3nError);
        if (isCode(u3nError, 45))
            return mountFailed(u3nError, error);
        if (token.isNull())
            continue;
        if (waitForSyncM3U(token, &u3nError))
            break;
        if (isCode(u3nError, 45))
            return mountFailed(u3nError, error);
    }
    OBLError remembered;
    if (isErrorSet(u3nError)) {
        if (!isCode(u3nError, 14))
            return mountFailed(u3nError, error);
        PCLogControl::outputLog("timeout, but we will continue mounting");
        remembered = u3nError;
    }
    PCLogControl::outputLog("u3n updated");

    PCLogControl::outputLog("check time point: UMS mode: get MediaFileCollection Gallery start...");
    getMediaFileCollection(1);
    PCLogControl::outputLog("check time point: UMS mode: get MediaFileCollection Gallery end...");
    PCLogControl::outputLog("check time point: UMS mode: get MediaFileCollection Music start...");
    getMediaFileCollection(2);
    PCLogControl::outputLog("check time point: UMS mode: get MediaFileCollection Music end...");
    PCLogControl::outputLog("check time point: UMS mode: get MediaAudioCollection start...");
    getAudiosCollections();
    PCLogControl::outputLog("check time point: UMS mode: get MediaAudioCollection end...");

    m_updateU3NOk = true;
    PCLogControl::outputLog("set UMS...");
    OBLError modeError;
    if (!_mount(&modeError))
        return mountFailed(modeError, error);
    PCLogControl::outputLog("set UMS OK");

    OBLError aliveError;
    if (!waitApkToLive(15, &aliveError))
        return mountFailed(DCErrorWithCode(isInOBL() ? 28 : 45), error);

    for (int pass = 0; pass < 3; ++pass) {
        PCLogControl::outputLog("waiting for volumes mounted...");
        bool signalled = false;
        {
            std::unique_lock lock(m_mountLock);
            signalled = OBLClock::current()->waitFor(lock, m_mountCondition,
                                                     std::chrono::milliseconds(m_volumeWait.load()),
                                                     [this] { return m_needToMatch <= 0 || !stillConnected(); });
        }
        if (!stillConnected())
            return mountFailed(DCErrorWithCode(45), error);
        const auto allMounted = [this] {
            for (const auto& storage : storages()) {
                if (storage->volumePath().isEmpty())
                    return false;
            }
            return true;
        };
        if (signalled && allMounted()) {
            m_isInUMS = true;
            setError(error, remembered);
            PCLogControl::outputLog("mount OK");
            clearMounting();
            return true;
        }
        PCLogControl::outputLog("monitor volume mounting failed");
        if (!isInOBL() || (getDeviceStorageInfos() && !isInOBL()))
            return mountFailed(DCErrorWithCode(45), error);
        if (m_isInUMS) {
            PCLogControl::outputLog("trying to match volumes traversely...");
            if (matchVolumesTraversely()) {
                setError(error, remembered);
                PCLogControl::outputLog("mount OK");
                clearMounting();
                return true;
            }
        }
        PCLogControl::outputLog("clean volumes first");
        cleanZombieVolumes();
        PCLogControl::outputLog("trying to reset UMS");
        OBLError resetError;
        if (!_unmount(&resetError))
            return mountFailed(resetError, error);
        PCLogControl::outputLog("clear UMS OK");
        if (!_mount(&resetError))
            return mountFailed(resetError, error);
        PCLogControl::outputLog("set UMS OK");
    }
    return mountFailed(DCErrorWithCode(24), error);
}

bool UMSDevice::unmount(OBLError* error)
{
    if (!m_isInUMS)
        return true;
    const QList<UMSDeviceStorageInfoPtr> list = storages();
    for (qsizetype index = 0; index < list.size(); ++index) {
        OBLError storageError;
        if (!list[index]->unmount(*m_volumes, &storageError)) {
            PCLogControl::outputLog("unmount device storage failed: %s", qUtf8Printable(errorOrNull(storageError)));
            // A volume still in use keeps the phone's storage with the
            // desktop: mass storage stays on and the caller hears of it.
            PCLogControl::outputLog("can not unmount volume %s", qUtf8Printable(list[index]->volumePath()));
            setError(error, storageError);
            PCLogControl::outputLog("unmount error: %s", qUtf8Printable(errorOrNull(storageError)));
            return false;
        }
    }
    OBLError modeError;
    if (_unmount(&modeError)) {
        m_isInUMS = false;
        clearError(error);
        return true;
    }
    setError(error, modeError);
    PCLogControl::outputLog("unmount error: %s", qUtf8Printable(errorOrNull(modeError)));
    return false;
}

// ---- Waiting for the phone to release or take back its volumes

void UMSDevice::waitACMMountPC()
{
    m_waitMonutOk = false;
    PCLogControl::outputLog("waitACMMountPC,Begin...");
    for (int round = 0; round < waitRounds && isInOBL(); ++round) {
        OBLError listError;
        const auto list = volumeInfos(volumeListTimeout, &listError);
        if (isErrorSet(listError)) {
            sleepFor(1s);
            continue;
        }
        const auto items = itemsOf(list);
        bool anyMounted = false;
        for (const auto& volume : items)
            anyMounted = anyMounted || volume->mounted();
        if (items.isEmpty() || !anyMounted)
            break;
        sleepFor(1s);
    }
    m_waitMonutOk = true;
    PCLogControl::outputLog("waitACMMountPC,end...");
}

void UMSDevice::setWaitMountPC_OK()
{
    m_waitMonutOk = true;
}

void UMSDevice::waitACMMountDevice()
{
    PCLogControl::outputLog("waitACMMountDevice,Begin...");
    for (int round = 0; round < waitRounds && isInOBL(); ++round) {
        OBLError listError;
        const auto list = volumeInfos(volumeListTimeout, &listError);
        if (!isErrorSet(listError)) {
            int count = 0;
            for (const auto& volume : itemsOf(list))
                count += volume->mounted() && volume->writable() ? 1 : 0;
            PCLogControl::outputLog("waitACMMountDevice:disk count[%d]", count);
            if (count >= disks().size())
                break;
        }
        sleepFor(1s);
    }
    PCLogControl::outputLog("waitACMMountDevice:pmdsdcid...");
    QStringList folders;
    {
        const std::scoped_lock lock(m_diskLock);
        folders = m_volumePathArray;
    }
    for (const QString& folder : folders) {
        int checks = 0;
        while (!readVolumeMarker(folder).isNull() && checks++ < waitRounds && isInOBL()) {
            PCLogControl::outputLog("%s,Mount to Device Fail,Wait.", qUtf8Printable(folder));
            sleepFor(500ms);
        }
        if (readVolumeMarker(folder).isNull())
            PCLogControl::outputLog("%s,Mount to Device Success.", qUtf8Printable(folder));
    }
    PCLogControl::outputLog("waitACMMountDevice,end...");
}

// ---- Storages

std::shared_ptr<WSCollectionOfFileService_VolumeEx> UMSDevice::volumeInfos(int timeout, OBLError* error)
{
    return RUDURFileServiceGetVolumeInfos(*this, quint32(timeout), error);
}

QList<UMSDeviceStorageInfoPtr> UMSDevice::storages() const
{
    QList<UMSDeviceStorageInfoPtr> list;
    for (const PCDeviceStorageInfoPtr& storage : storageInfoList()) {
        if (auto own = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(storage))
            list.append(own);
    }
    return list;
}

QString UMSDevice::storageKindOf(qint64 storageType, const QString& mountPoint)
{
    for (const MountPointRow& row : mountPointTable) {
        if (row.storageType == storageType && mountPoint == QLatin1String(row.mountPoint))
            return QLatin1String(row.kind);
    }
    return QString();
}

bool UMSDevice::getDeviceStorageInfos()
{
    const std::scoped_lock storageLock(m_getStorageLock);
    OBLError listError;
    const auto list = volumeInfos(volumeListTimeout, &listError);
    if (isErrorSet(listError) || !list)
        return false;
    if (storageType() == 0)
        setupDevice();
    const qint64 type = storageType();

    m_isInUMS = true;
    QList<PCDeviceStorageInfoPtr> infos = storageInfoList();
    bool emptied = infos.isEmpty();
    const auto items = itemsOf(list);
    PCLogControl::outputLog("getDeviceStorageInfos: RUDURFileServiceGetVolumeInfos get volumes count[%d]",
                            int(items.size()));
    const QVariantMap entry = deviceDict();
    PCDeviceStorageInfoPtr internal = internalStorage();
    PCDeviceStorageInfoPtr external = externalStorage();
    for (const auto& volume : items) {
        PCLogControl::outputLog("UMSDevice: getDevicestorageInfos:mountPoint: %s, volumeSize: %lld, mounted: %d",
                                qUtf8Printable(volume->mountPoint()), volume->size(), int(volume->mounted()));
        if (volume->mounted())
            m_isInUMS = false;
        if (volume->size() == 0 || volume->nVolumeID().isEmpty())
            continue;
        if (!emptied) {
            PCLogControl::outputLog("deviceStorageInfos removeAllObjects");
            infos.clear();
            internal.reset();
            external.reset();
            emptied = true;
        }
        const QString kind = storageKindOf(type, volume->mountPoint());
        PCLogControl::outputLog("PCDeviceStorageType:%s", qUtf8Printable(kind.isNull() ? QStringLiteral("(null)") : kind));
        if (!kind.isNull() && entry.value(kind).toString() == QLatin1String("no")) {
            PCLogControl::outputLog("storage [%s] is unmountable", qUtf8Printable(kind));
            continue;
        }
        auto storage = std::make_shared<UMSDeviceStorageInfo>(*volume, kind);
        PCLogControl::outputLog("found storage %s, %s, %s", qUtf8Printable(volume->mountPoint()),
                                qUtf8Printable(storage->storageID()), qUtf8Printable(kind));
        infos.append(storage);
        // A mount point the table does not know stays in the list as neither kind.
        if (kind == internalStorageKey)
            internal = storage;
        else if (kind == externalStorageKey)
            external = storage;
        else
            PCLogControl::outputLog("getDevicestorageInfos Exception: %s", "no kind for the mount point");
    }
    if (!m_isInUMS) {
        infos.removeIf([](const PCDeviceStorageInfoPtr& storage) {
            const auto own = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(storage);
            return own && !own->mounted();
        });
        if (internal && !infos.contains(internal))
            internal.reset();
        if (external && !infos.contains(external))
            external.reset();
    }
    setStorageInfoList(infos);
    setInternalStorage(internal);
    setExternalStorage(external);
    {
        const std::scoped_lock lock(m_mountLock);
        m_needToMatch = int(infos.size());
    }
    if (internal) {
        setDefaultStorage(internal);
    } else {
        if (external)
            PCLogControl::outputLog("Use externalStorage for defaultStorage because the internalStorage is nil");
        setDefaultStorage(external);
    }
    PCLogControl::outputLog(m_isInUMS ? "device in UMS mode" : "device not in UMS mode");
    return true;
}

std::optional<QList<PCDeviceStorageInfoPtr>> UMSDevice::getExistStorage()
{
    OBLError listError;
    const auto list = volumeInfos(volumeListTimeout, &listError);
    if (isErrorSet(listError) || !list) {
        PCLogControl::outputLog("UMS: getExistStorage: error: %s", qUtf8Printable(errorOrNull(listError)));
        return std::nullopt;
    }
    const qint64 type = storageType();
    // Handed over as disks, a storage is one the phone no longer holds; a
    // phone out of mass-storage mode serves the volumes it holds itself.
    const bool handedOver = m_isInUMS;
    QList<PCDeviceStorageInfoPtr> result;
    QStringList ids;
    for (const auto& volume : itemsOf(list)) {
        PCLogControl::outputLog("UMS: getExistStorage: removed[%s]", yesNo(volume->removed()));
        if (volume->mounted() == handedOver || volume->removed())
            continue;
        auto storage = std::make_shared<UMSDeviceStorageInfo>(*volume, storageKindOf(type, volume->mountPoint()));
        ids.append(storage->storageID());
        if (m_keepsVolumes)
            storage->setFree(keptVolumeFreeSize(*storage));
        result.append(storage);
    }
    QList<PCDeviceStorageInfoPtr> infos = storageInfoList();
    if (result.size() != infos.size() && !infos.isEmpty()) {
        infos.removeIf([&ids](const PCDeviceStorageInfoPtr& storage) {
            const auto own = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(storage);
            return !own || !ids.contains(own->storageID());
        });
        setStorageInfoList(infos);
    }
    return result;
}

quint64 UMSDevice::keptVolumeFreeSize(const UMSDeviceStorageInfo& storage)
{
    // A free space read lately stands; only a storage not read yet is asked for.
    for (const auto& known : storages()) {
        if (known->storageID() == storage.storageID() && known->freeSize() > 0)
            return known->freeSize();
    }
    OBLError statsError;
    const auto stats = RUDURFileServiceGetFSStats(*this, storage.mountPoint(), 0, &statsError);
    if (!stats || isErrorSet(statsError))
        return 0;
    return quint64(std::max<qint64>(qint64(stats->availableBlocks()) * stats->blockSize(), 0));
}

bool UMSDevice::updateDeviceStorageSize()
{
    PCLogControl::outputLog("updateDeviceStoargeSize");
    if (m_keepsVolumes) {
        bool all = true;
        for (const auto& storage : storages()) {
            OBLError statsError;
            const auto stats = RUDURFileServiceGetFSStats(*this, storage->mountPoint(), 0, &statsError);
            if (!stats || isErrorSet(statsError)) {
                PCLogControl::outputLog("get storage free size failed, %s", qUtf8Printable(storage->mountPoint()));
                all = false;
                continue;
            }
            storage->setFree(quint64(std::max<qint64>(qint64(stats->availableBlocks()) * stats->blockSize(), 0)));
            PCLogControl::outputLog("storage %s: %llu of %llu free", qUtf8Printable(storage->mountPoint()),
                                    storage->freeSize(), storage->storageSize());
        }
        return all;
    }
    auto chosen = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(defaultStorage());
    if (!chosen)
        return true;
    const QList<UMSDeviceStorageInfoPtr> list = storages();
    if (list.size() > 1 && chosen->volumePath().isEmpty()) {
        const PCDeviceStorageInfoPtr other = chosen == internalStorage() ? externalStorage() : internalStorage();
        if (other)
            setDefaultStorage(other);
        chosen = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(other);
    }
    if (!chosen || chosen->volumePath().isEmpty()) {
        PCLogControl::outputLog("not mounted");
        return false;
    }
    for (const auto& storage : list) {
        if (storage->volumePath().isEmpty())
            continue;
        quint64 size = 0;
        quint64 freeSize = 0;
        if (!m_volumes->fileSystemStats(storage->volumePath(), &size, &freeSize)) {
            PCLogControl::outputLog("get storage free size failed, %s", qUtf8Printable(storage->volumePath()));
            return false;
        }
        PCLogControl::outputLog("before update: %llu of %llu free,{%s}", storage->freeSize(), storage->storageSize(),
                                qUtf8Printable(storage->mountPoint()));
        storage->setFree(freeSize);
        PCLogControl::outputLog("after update: %llu of %llu free,{%s}", storage->freeSize(), storage->storageSize(),
                                qUtf8Printable(storage->mountPoint()));
    }
    return true;
}

QString UMSDevice::getStoragePath(int which) const
{
    PCDeviceStorageInfoPtr storage;
    if (which == 1)
        storage = internalStorage();
    else if (which == 2)
        storage = externalStorage();
    const auto own = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(storage);
    return own ? own->volumePath() : QString();
}

UMSDeviceStorageInfoPtr UMSDevice::volumePathToStorage(const QString& volumePath, OBLError* error) const
{
    clearError(error);
    for (const auto& storage : storages()) {
        if (!volumePath.isEmpty() && storage->volumePath() == volumePath)
            return storage;
    }
    setError(error, DCErrorWithCode(15));
    return nullptr;
}

// ---- Disks

void UMSDevice::addBsdDisk(const QString& bsdName)
{
    const std::scoped_lock lock(m_diskLock);
    if (!m_bsdDiskArray.contains(bsdName))
        m_bsdDiskArray.append(bsdName);
}

QStringList UMSDevice::disks() const
{
    const std::scoped_lock lock(m_diskLock);
    return m_disks;
}

QStringList UMSDevice::bsdDiskArray() const
{
    const std::scoped_lock lock(m_diskLock);
    return m_bsdDiskArray;
}

int UMSDevice::mountDisk(const QString& bsdName, bool match, const std::function<bool()>& cancelled)
{
    // Claiming has no counterpart: udisks2 mounts only on request.
    const std::optional<VolumeService::Disk> disk = m_volumes->describe(bsdName);
    if (!disk)
        return VolumeService::statusTimeout;
    if (isRealAcmDevice())
        waitUntil([this] { return m_waitMonutOk || !isRealAcmDevice(); }, 100ms, cancelled);
    if (!disk->volumePath.isEmpty()) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            PCLogControl::outputLog("disk already mounted at %s, trying to unmount it first",
                                    qUtf8Printable(disk->volumePath));
            const int status = m_volumes->unmount(bsdName);
            if (status == 0)
                break;
            PCLogControl::outputLog("unmount disk failed: %x", unsigned(status));
            sleepFor(200ms);
        }
    }
    // A disk that shows up by itself waits for the playlist step of the
    // mount sequence; the wait ends with the phone's OBL mode and after a
    // generous bound. A disk the mount sequence matches itself (match NO)
    // does not wait: the sequence that would end the wait is its caller.
    const auto giveUp = OBLClock::current()->now() + updateU3NLimit;
    if (match
        && (!waitUntil([&] { return m_updateU3NOk || OBLClock::current()->now() > giveUp; }, 100ms, cancelled)
            || !m_updateU3NOk)) {
        PCLogControl::outputLog("mountDisk timeout");
        return VolumeService::statusTimeout;
    }
    PCLogControl::outputLog("trying to mount volume to %s...", "default position");
    QString path;
    const int status = m_volumes->mount(bsdName, {QStringLiteral("sync")}, &path);
    if (status == VolumeService::statusTimeout)
        PCLogControl::outputLog("mountDisk timeout");
    else if (status != 0)
        PCLogControl::outputLog("mount disk failed: %x", unsigned(status));
    if (status == 0) {
        const std::scoped_lock lock(m_diskLock);
        if (!m_volumePathArray.contains(path))
            m_volumePathArray.append(path);
    }
    if (match)
        diskMounted(bsdName);
    return status;
}

void UMSDevice::diskMounted(const QString& bsdName)
{
    {
        const std::scoped_lock lock(m_diskLock);
        if (!m_disks.contains(bsdName))
            m_disks.append(bsdName);
    }
    const std::optional<VolumeService::Disk> disk = m_volumes->describe(bsdName);
    if (!disk || disk->volumePath.isEmpty()) {
        PCLogControl::outputLog("diskMounted called, but no volumePath found");
        return;
    }
    volumeMounted(disk->volumePath, bsdName);
}

void UMSDevice::volumeMounted(const QString& volumePath, const QString& bsdName)
{
    if (const UMSDeviceStorageInfoPtr storage = matchVolume(volumePath))
        storage->setBsdName(bsdName);
    bool notify = false;
    {
        const std::scoped_lock lock(m_mountLock);
        PCLogControl::outputLog("volumeMounted: needToMatch = %d", m_needToMatch);
        notify = m_needToMatch-- == 1;
    }
    if (notify) {
        PCLogControl::outputLog("notifying condition");
        m_mountCondition.notify_all();
    }
}

bool UMSDevice::removeDisk(const QString& bsdName)
{
    const std::scoped_lock lock(m_diskLock);
    return m_disks.removeAll(bsdName) > 0;
}

void UMSDevice::diskUnmounted(const QString& bsdName)
{
    for (const auto& storage : storages()) {
        if (!bsdName.isEmpty() && storage->bsdName() == bsdName)
            storage->setVolumePath(QString());
    }
}

QString UMSDevice::readVolumeMarker(const QString& volumePath)
{
    if (volumePath.isEmpty())
        return QString();
    for (const char* name : {"pmdsdcid", ".pmdsdcid"}) {
        QFile marker(QDir(volumePath).filePath(QLatin1String(name)));
        if (marker.exists()) {
            if (!marker.open(QIODevice::ReadOnly))
                return QString();
            return UMSDeviceStorageInfo::normalisedVolumeID(marker.readAll());
        }
    }
    return QString();
}

UMSDeviceStorageInfoPtr UMSDevice::matchVolume(const QString& volumePath)
{
    PCLogControl::outputLog("--->match volume: %s", qUtf8Printable(volumePath));
    const QString markerName = QFile::exists(QDir(volumePath).filePath(QStringLiteral("pmdsdcid")))
                                   ? QStringLiteral("pmdsdcid")
                                   : QStringLiteral(".pmdsdcid");
    const QString volumeID = readVolumeMarker(volumePath);
    if (volumeID.isNull()) {
        PCLogControl::outputLog("<---match volume failed, cid file not found");
        return nullptr;
    }
    PCLogControl::outputLog("<--->match volume: cidFile: %s", qUtf8Printable(QDir(volumePath).filePath(markerName)));
    PCLogControl::outputLog("<--->match volume: volume ID: %s", qUtf8Printable(volumeID));
    quint64 size = 0;
    quint64 freeSize = 0;
    if (!m_volumes->fileSystemStats(volumePath, &size, &freeSize)) {
        PCLogControl::outputLog("get volume attributes failed:%s", qUtf8Printable(volumePath));
        size = freeSize = 0;
    }
    UMSDeviceStorageInfoPtr matched;
    for (const auto& storage : storages()) {
        PCLogControl::outputLog("<--->match volume: matching storage: %s", qUtf8Printable(storage->mountPoint()));
        if (storage->storageID() == volumeID) {
            PCLogControl::outputLog("<--->match volume: volume %s matched, %lld of %lld bytes free",
                                    qUtf8Printable(volumePath), qint64(freeSize), qint64(size));
            storage->setVolumePath(volumePath);
            storage->setSizes(size, freeSize);
            matched = storage;
            break;
        }
    }
    PCLogControl::outputLog("<---match volume: %s", matched ? "succeeded" : "failed");
    return matched;
}

bool UMSDevice::matchDisk(const QString& bsdName)
{
    std::optional<VolumeService::Disk> disk = m_volumes->describe(bsdName);
    if (!disk)
        return false;
    if (disk->volumePath.isEmpty()) {
        mountDisk(bsdName, false);
        disk = m_volumes->describe(bsdName);
        if (!disk || disk->volumePath.isEmpty())
            return false;
    }
    if (const UMSDeviceStorageInfoPtr storage = matchVolume(disk->volumePath)) {
        storage->setBsdName(bsdName);
        const std::scoped_lock lock(m_diskLock);
        if (!m_disks.contains(bsdName))
            m_disks.append(bsdName);
    }
    return true;
}

bool UMSDevice::matchVolumesTraversely()
{
    for (const VolumeService::Disk& disk : m_volumes->disks(locationID()))
        matchDisk(disk.bsdName);
    for (const auto& storage : storages()) {
        if (storage->volumePath().isEmpty())
            return false;
    }
    return true;
}

bool UMSDevice::cleanZombieVolumes()
{
    // Never forced: a volume in use stays mounted.
    for (const VolumeService::Disk& disk : m_volumes->disks(locationID())) {
        if (m_volumes->unmount(disk.bsdName) == 0)
            m_volumes->eject(disk.bsdName);
    }
    return true;
}

// ---- Paths

QString UMSDevice::tryMapDevicePath(const QString& devicePath)
{
    QString mapped;
    qsizetype longest = -1;
    for (const auto& storage : storages()) {
        const QString candidate = storage->mapDevicePath(devicePath);
        if (!candidate.isNull() && storage->mountPoint().size() > longest) {
            mapped = candidate;
            longest = storage->mountPoint().size();
        }
    }
    return mapped;
}

QString UMSDevice::tryMapHostPath(const QString& hostPath) const
{
    for (const auto& storage : storages()) {
        const QString mapped = storage->mapHostPath(hostPath);
        if (!mapped.isNull())
            return mapped;
    }
    return QString();
}

// ---- Files

void UMSDevice::recordChange(const QString& devicePath, const QString& hostPath, const QVariantMap& oldAttributes,
                             int updateType, const QString& newDevicePath)
{
    const auto mediaOf = [](const QString& path, const QVariantMap& attributes) {
        return DeviceMapMedia::initWithInfo(path, attributes.value(CFileManager::fileSizeKey).toULongLong(),
                                            attributes.value(CFileManager::fileModificationDateKey).toDateTime());
    };
    const CFileManager files;
    switch (updateType) {
    case 1: {
        const auto attributes = files.attributesOfItemAtPath(hostPath, nullptr);
        if (!attributes)
            return;
        const DeviceMapMediaPtr added = mediaOf(devicePath, *attributes);
        added->setHostMediaPath(hostPath);
        updateMediaFileCollection(nullptr, added, 1);
        break;
    }
    case 2:
        updateMediaFileCollection(mediaOf(devicePath, oldAttributes), nullptr, 2);
        break;
    default: {
        const auto attributes = files.attributesOfItemAtPath(hostPath, nullptr);
        updateMediaFileCollection(mediaOf(devicePath, oldAttributes),
                                  mediaOf(newDevicePath, attributes.value_or(QVariantMap())), 3);
        break;
    }
    }
}

bool UMSDevice::sendFile(const QString& hostPath, const QString& devicePath, OBLError* error)
{
    if (m_keepsVolumes)
        return sendFileFromApkByHttp(hostPath, devicePath, error);
    clearError(error);
    PCLogControl::outputLog("--->sendFile:%s toDevicePath:%s", qUtf8Printable(hostPath), qUtf8Printable(devicePath));
    const QString target = tryMapDevicePath(devicePath);
    if (target.isNull()) {
        PCLogControl::outputLog("map path failed");
        setError(error, DCErrorWithCode(8));
        return false;
    }
    const QString parent = QFileInfo(devicePath).path();
    if (!directoryExistsAtDevicePath(parent, nullptr)) {
        PCLogControl::outputLog("----sendFile:%s directory is not exit, create it first", qUtf8Printable(hostPath));
        if (!createDirectoryAtDevicePath(parent, true, {}, nullptr)) {
            PCLogControl::outputLog("----sendFile:%s directory is not exit, create failed", qUtf8Printable(hostPath));
            return false;
        }
    }
    const bool copied = CFileManager().copyItemAtPath(hostPath, target, error);
    PCLogControl::outputLog("<---sendFile:%s toDevicePath:%s", qUtf8Printable(hostPath), qUtf8Printable(devicePath));
    if (copied)
        recordChange(devicePath, target, {}, 1);
    return copied;
}

bool UMSDevice::sendFile(const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error)
{
    Q_UNUSED(isOverWrite);
    return UMSDevice::sendFile(hostPath, devicePath, error);
}

bool UMSDevice::getFile(const QString& hostPath, const QString& devicePath, OBLError* error)
{
    if (m_keepsVolumes)
        return getFileFromApkByHttp(devicePath, hostPath, error);
    clearError(error);
    PCLogControl::outputLog("--->getFile:%s fromDevicePath:%s", qUtf8Printable(hostPath), qUtf8Printable(devicePath));
    const QString source = tryMapDevicePath(devicePath);
    if (source.isNull()) {
        PCLogControl::outputLog("map path failed");
        setError(error, DCErrorWithCode(7));
        return false;
    }
    PCLogControl::outputLog("--->getFile:%s toPcPath:%s", qUtf8Printable(source), qUtf8Printable(hostPath));
    const CFileManager files;
    const QString parent = QFileInfo(hostPath).path();
    bool isDirectory = false;
    if (!files.fileExistsAtPath(parent, &isDirectory) || !isDirectory) {
        PCLogControl::outputLog("----getFile:%s directory is not exit, create it first", qUtf8Printable(hostPath));
        if (!files.createDirectoryAtPath(parent, true, {}, nullptr)) {
            PCLogControl::outputLog("----getFile:%s directory is not exit, create failed", qUtf8Printable(hostPath));
            return false;
        }
    }
    const bool copied = files.copyItemAtPath(source, hostPath, error);
    PCLogControl::outputLog("<---getFile:%s fromDevicePath:%s", qUtf8Printable(hostPath), qUtf8Printable(devicePath));
    return copied;
}

bool UMSDevice::removeFileAtDevicePath(const QString& devicePath, OBLError* error)
{
    if (m_keepsVolumes)
        return removeFileFromApkByHttp(devicePath, error);
    clearError(error);
    const QString path = tryMapDevicePath(devicePath);
    if (path.isNull()) {
        setError(error, DCErrorWithCode(7));
        return false;
    }
    const CFileManager files;
    const auto attributes = files.attributesOfItemAtPath(path, nullptr);
    if (!attributes) {
        PCLogControl::outputLog("removeFileAtDevicePath: Cannot get attribute of %s", qUtf8Printable(devicePath));
        setError(error, DCErrorWithCode(7));
        return false;
    }
    if (!files.removeItemAtPath(path, error))
        return false;
    recordChange(devicePath, path, *attributes, 2);
    return true;
}

bool UMSDevice::renameFileAtDevicePath(const QString& devicePath, const QString& toName, OBLError* error)
{
    if (m_keepsVolumes)
        return renameFileFromApkByHttp(devicePath, toName, error);
    clearError(error);
    const QString targetDevicePath = PCJoinPath(QFileInfo(devicePath).path(), PCLastComponent(toName));
    const QString target = tryMapDevicePath(targetDevicePath);
    if (target.isNull()) {
        setError(error, DCErrorWithCode(8));
        return false;
    }
    const QString source = tryMapDevicePath(devicePath);
    if (source.isNull()) {
        setError(error, DCErrorWithCode(7));
        return false;
    }
    const auto attributes = CFileManager().attributesOfItemAtPath(source, nullptr);
    if (!attributes) {
        PCLogControl::outputLog("renameFileAtDevicePath: Cannot get attribute of %s", qUtf8Printable(devicePath));
        setError(error, DCErrorWithCode(7));
        return false;
    }
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
        setError(error, CFileManager::fileError(source, errno, false));
        return false;
    }
    recordChange(devicePath, target, *attributes, 3, targetDevicePath);
    return true;
}

bool UMSDevice::replaceFileAtDevicePath(const QString& devicePath, const QString& withFileAtHostPath, OBLError* error)
{
    clearError(error);
    const QString target = m_keepsVolumes ? devicePath : tryMapDevicePath(devicePath);
    if (target.isNull()) {
        setError(error, DCErrorWithCode(8, nullptr, 0));
        return false;
    }
    const QString folder = QFileInfo(devicePath).path();
    const QString parkedName = getUniqueFileNameInDeviceParentPath(PCLastComponent(devicePath), folder);
    const QString parked = PCJoinPath(folder, parkedName);
    OBLError renameError;
    if (!renameFileAtDevicePath(devicePath, parkedName, &renameError)) {
        setError(error, DCErrorWithCode(53, &renameError, 0));
        return false;
    }
    OBLError copyError;
    const bool copied = m_keepsVolumes ? sendFileFromApkByHttp(withFileAtHostPath, devicePath, &copyError)
                                       : CFileManager().copyItemAtPath(withFileAtHostPath, target, &copyError);
    if (!copied) {
        const OBLError failure = DCErrorWithCode(53, &copyError, 0);
        OBLError backError;
        if (renameFileAtDevicePath(parked, PCLastComponent(devicePath), &backError)) {
            setError(error, failure);
            return false;
        }
        setError(error, DCErrorWithCode(53, &backError, 0));
        PCLogControl::outputLog("rename %s to %s failed", qUtf8Printable(parked), qUtf8Printable(devicePath));
        return false;
    }
    if (!m_keepsVolumes)
        recordChange(devicePath, target, {}, 1);
    OBLError removeError;
    if (!removeFileAtDevicePath(parked, &removeError)) {
        const qint64 size = QFileInfo(withFileAtHostPath).size();
        setError(error, DCErrorWithCode(53, &removeError, size));
        PCLogControl::outputLog("remove tmp file %s failed", qUtf8Printable(parked));
    }
    return true;
}

std::optional<QStringList> UMSDevice::subpathsOfDirectoryAtDevicePath(const QString& devicePath, OBLError* error)
{
    if (m_keepsVolumes) {
        clearError(error);
        return subpathsOfDirectoryAtDevicePathFromApkByHttp(devicePath, devicePath, error);
    }
    clearError(error);
    const QString path = tryMapDevicePath(devicePath);
    if (path.isNull()) {
        setError(error, DCErrorWithCode(26));
        return std::nullopt;
    }
    return CFileManager().subpathsOfDirectoryAtPath(path, error);
}

std::optional<QStringList> UMSDevice::contentsOfDirectoryAtPath(const QString& devicePath, OBLError* error)
{
    if (m_keepsVolumes) {
        OBLError listError;
        QStringList names = contentsOfDirectoryAtPathFromApkByHttp(devicePath, &listError);
        setError(error, listError);
        if (isErrorSet(listError))
            return std::nullopt;
        return names;
    }
    clearError(error);
    const QString path = tryMapDevicePath(devicePath);
    if (path.isNull()) {
        setError(error, DCErrorWithCode(26));
        return std::nullopt;
    }
    return CFileManager().contentsOfDirectoryAtPath(path, error);
}

std::optional<QVariantMap> UMSDevice::attributesOfItemAtDevicePath(const QString& devicePath, OBLError* error)
{
    if (m_keepsVolumes)
        return attrFileFromApkByHttp(devicePath, error);
    clearError(error);
    const QString path = tryMapDevicePath(devicePath);
    if (path.isNull()) {
        setError(error, DCErrorWithCode(26));
        return std::nullopt;
    }
    return CFileManager().attributesOfItemAtPath(path, error);
}

bool UMSDevice::createDirectoryAtDevicePath(const QString& devicePath, bool withIntermediateDirectories,
                                            const QVariantMap& attributes, OBLError* error)
{
    if (m_keepsVolumes)
        return createFolderFromApkByHttp(devicePath, error);
    clearError(error);
    const QString path = tryMapDevicePath(devicePath);
    if (path.isNull()) {
        setError(error, DCErrorWithCode(26));
        return false;
    }
    return CFileManager().createDirectoryAtPath(path, withIntermediateDirectories, attributes, error);
}

bool UMSDevice::itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error)
{
    if (m_keepsVolumes) {
        bool directory = false;
        const bool exists = isExistFileFromApkByHttp(devicePath, &directory, error);
        if (isDirectory)
            *isDirectory = directory;
        return exists;
    }
    clearError(error);
    if (devicePath.isNull())
        return false;
    const QString path = tryMapDevicePath(devicePath);
    if (path.isNull()) {
        setError(error, DCErrorWithCode(26));
        return false;
    }
    bool directory = false;
    const bool exists = CFileManager().fileExistsAtPath(path, &directory);
    if (isDirectory)
        *isDirectory = directory;
    return exists;
}

bool UMSDevice::fileExistsAtDevicePath(const QString& devicePath, OBLError* error)
{
    bool isDirectory = false;
    if (!UMSDevice::itemExistsAtDevicePath(devicePath, &isDirectory, error))
        return false;
    if (isDirectory)
        setError(error, DCErrorWithCode(23));
    return true;
}

bool UMSDevice::directoryExistsAtDevicePath(const QString& devicePath, OBLError* error)
{
    bool isDirectory = false;
    if (!UMSDevice::itemExistsAtDevicePath(devicePath, &isDirectory, error))
        return false;
    if (!isDirectory)
        setError(error, DCErrorWithCode(23));
    return true;
}

// ---- Playlist files

QString UMSDevice::standardPlaylistName(const DevicePlaylistPtr& playlist)
{
    return DCPlaylistFile::fileName(playlist->devicePlaylistID(), playlist->hostPlaylistID(), false);
}

QString UMSDevice::hostPlaylistFolder(const UMSDeviceStorageInfoPtr& storage) const
{
    const QString volume = storage ? storage->volumePath() : QString();
    return volume.isEmpty() ? QString() : PCJoinPath(volume, DCPlaylistFile::folderRelativePath);
}

bool UMSDevice::writePlaylistText(const DevicePlaylistPtr& playlist, const QString& hostFile, const QByteArray& text)
{
    QSaveFile file(hostFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        PCLogControl::outputLog("write playlist to u3n failed");
        return false;
    }
    PCLogControl::outputLog("u3n========>%s", qUtf8Printable(QString::fromUtf8(text)));
    Q_UNUSED(playlist);
    return true;
}

bool UMSDevice::writeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    if (m_keepsVolumes)
        return servicePlaylists().write(playlist, true, error);
    clearError(error);
    if (!playlist || playlist->playlistFile().isEmpty()) {
        setError(error, DCErrorWithCode(27));
        return false;
    }
    const QString text = dumpDevicePlaylist(playlist, error);
    if (text.isNull())
        return false;
    const QString current = playlist->playlistFile();
    if (!writePlaylistText(playlist, current, text.toUtf8()))
        return false;
    const QString standard = standardPlaylistName(playlist);
    QString written = current;
    if (!standard.isNull() && QFileInfo(current).fileName() != standard) {
        written = QFileInfo(current).dir().filePath(standard);
        if (::rename(QFile::encodeName(current).constData(), QFile::encodeName(written).constData()) != 0) {
            PCLogControl::outputLog("rename playlist file failed");
            setError(error, DCErrorWithCode(27));
            return false;
        }
    }
    playlist->setPlaylistFile(written);
    PCLogControl::outputLog("playlist written to %s", qUtf8Printable(written));
    return true;
}

bool UMSDevice::writeDevicePlaylistWithOutU3N(const DevicePlaylistPtr& playlist, OBLError* error)
{
    if (m_keepsVolumes)
        return servicePlaylists().write(playlist, false, error);
    return UMSDevice::writeDevicePlaylist(playlist, error);
}

bool UMSDevice::addDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    if (m_keepsVolumes)
        return servicePlaylists().add(playlist, false, error);
    clearError(error);
    auto storage = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(internalStorage());
    if (!storage || storage->volumePath().isEmpty())
        storage = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(externalStorage());
    if (!playlist || !storage || storage->volumePath().isEmpty()) {
        setError(error, DCErrorWithCode(15));
        return false;
    }
    const QString folder = hostPlaylistFolder(storage);
    const CFileManager files;
    bool isDirectory = false;
    if (files.fileExistsAtPath(folder, &isDirectory) && !isDirectory && !files.removeItemAtPath(folder, error))
        return false;
    if (!isDirectory && !files.createDirectoryAtPath(folder, true, {}, error))
        return false;
    const QString name = DCPlaylistFile::fileName(playlist->devicePlaylistID(), playlist->hostPlaylistID(), false,
                                                  error);
    if (name.isNull())
        return false;
    playlist->setPlaylistFile(QDir(folder).filePath(name));
    const QString text = dumpDevicePlaylist(playlist, error);
    if (text.isNull())
        return false;
    PCLogControl::outputLog("writing playlist to %s", qUtf8Printable(playlist->playlistFile()));
    return writePlaylistText(playlist, playlist->playlistFile(), text.toUtf8());
}

bool UMSDevice::addDevicePlaylistWithM3U(const DevicePlaylistPtr& playlist, OBLError* error)
{
    if (m_keepsVolumes)
        return servicePlaylists().add(playlist, true, error);
    return UMSDevice::addDevicePlaylist(playlist, error);
}

bool UMSDevice::removeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    if (m_keepsVolumes)
        return servicePlaylists().remove(playlist, error);
    clearError(error);
    if (!playlist || playlist->playlistFile().isEmpty()) {
        setError(error, DCErrorWithCode(27));
        return false;
    }
    const QString file = playlist->playlistFile();
    const QFileInfo info(file);
    const QString deleted = info.dir().filePath(info.completeBaseName() + u'.' + DCPlaylistFile::deletedExtension);
    if (info.exists()) {
        if (!QFile::exists(deleted)
            && ::rename(QFile::encodeName(file).constData(), QFile::encodeName(deleted).constData()) != 0) {
            // The playlist file stays: nothing is deleted because it could not be renamed.
            PCLogControl::outputLog("removeDevicePlaylist:failed");
            return false;
        }
    } else {
        QFile empty(deleted);
        if (!empty.open(QIODevice::WriteOnly))
            return false;
    }
    playlist->setPlaylistFile(deleted);
    return true;
}

DCServicePlaylists UMSDevice::servicePlaylists()
{
    const PCDeviceStorageInfoPtr storage = defaultStorage();
    return DCServicePlaylists(*this, storage ? PCJoinPath(storage->mountPoint(), DCPlaylistFile::folderRelativePath)
                                             : QString());
}

void UMSDevice::updateM3u()
{
    // The mounted volumes' files reach the media store when the phone takes
    // its volumes back; a phone that kept them takes them in now.
    if (m_keepsVolumes)
        servicePlaylists().importIntoMediaStore();
}

void UMSDevice::removeU3ND()
{
    for (const auto& storage : storages()) {
        const QString folder = PCJoinPath(storage->mountPoint(), DCPlaylistFile::folderRelativePath);
        const auto names = contentsOfDirectoryAtPath(folder, nullptr);
        if (!names)
            continue;
        for (const QString& name : *names) {
            if (extensionOf(name) == DCPlaylistFile::deletedExtension)
                removeFileAtDevicePath(PCJoinPath(folder, name), nullptr);
        }
    }
}

DevicePlaylistPtr UMSDevice::readPlaylist(const QString& hostPath, OBLError* error)
{
    clearError(error);
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, CFileManager::fileError(hostPath, file.exists() ? EACCES : ENOENT, true));
        return nullptr;
    }
    const QString text = QString::fromUtf8(file.readAll());
    return parseU3NContent(text, hostPath, false, error);
}

std::optional<DevicePlaylistList> UMSDevice::getDevicePlaylists()
{
    if (m_keepsVolumes)
        return servicePlaylists().playlists();
    if (!defaultStorage())
        return std::nullopt;
    const QList<UMSDeviceStorageInfoPtr> list = storages();
    auto storage = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(internalStorage());
    if (list.size() > 1 && (!storage || storage->volumePath().isEmpty()))
        storage = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(externalStorage());
    if (!storage)
        storage = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(defaultStorage());
    const auto external = std::dynamic_pointer_cast<UMSDeviceStorageInfo>(externalStorage());
    const QString folder = hostPlaylistFolder(storage);
    // A storage not matched to a folder on this computer has no playlist
    // folder to list: the retries are for a volume that is still settling,
    // and asking for "" five times only holds the caller five seconds.
    if (folder.isEmpty()) {
        PCLogControl::outputLog("get u3ns error %s", qUtf8Printable(errorOrNull(DCErrorWithCode(15))));
        return std::nullopt;
    }
    std::optional<QStringList> names;
    for (int attempt = 0; attempt < 5; ++attempt) {
        OBLError listError;
        names = CFileManager().contentsOfDirectoryAtPath(folder, &listError);
        if (names)
            break;
        if (attempt == 4) {
            PCLogControl::outputLog("get u3ns error %s", qUtf8Printable(errorOrNull(listError)));
            return std::nullopt;
        }
        PCLogControl::outputLog("retry,get u3ns error %s", qUtf8Printable(errorOrNull(listError)));
        sleepFor(1s);
    }
    names->sort();
    DevicePlaylistList result;
    for (const QString& name : *names) {
        if (extensionOf(name) != DCPlaylistFile::liveExtension)
            continue;
        OBLError readError;
        DevicePlaylistPtr playlist = readPlaylist(QDir(folder).filePath(name), &readError);
        if (isErrorSet(readError)) {
            PCLogControl::outputLog("UMSDevice: first error retry, readPlaylist1 error: %s",
                                    qUtf8Printable(errorOrNull(readError)));
            if (list.size() > 1 && external && external != storage) {
                OBLError secondError;
                playlist = readPlaylist(QDir(hostPlaylistFolder(external)).filePath(name), &secondError);
                if (isErrorSet(secondError)) {
                    PCLogControl::outputLog("UMSDevice: second error, readPlaylist2 error: %s",
                                            qUtf8Printable(errorOrNull(secondError)));
                    continue;
                }
            }
        }
        // A file that gives no playlist stays on the phone: it is not ours
        // to delete because this reader could not make sense of it.
        if (playlist)
            result.append(playlist);
    }
    return result;
}

QString UMSDevice::findPlaylistFileInStorage(const UMSDeviceStorageInfoPtr& storage, const QString& hostPlaylistID,
                                             const QString& devicePlaylistID, OBLError* error)
{
    Q_UNUSED(devicePlaylistID);
    clearError(error);
    if (!m_isInUMS) {
        setError(error, DCErrorWithCode(20));
        PCLogControl::outputLog("findPlaylistFileInStorage:hostPlaylistID:devicePlaylistID:error: %s",
                                qUtf8Printable(errorOrNull(DCErrorWithCode(20))));
        return QString();
    }
    const QString folder = hostPlaylistFolder(storage);
    OBLError listError = DCErrorWithCode(15);
    const auto names = folder.isEmpty() ? std::nullopt : CFileManager().contentsOfDirectoryAtPath(folder, &listError);
    if (!names) {
        setError(error, listError);
        PCLogControl::outputLog("findPlaylistFileInStorage:hostPlaylistID:devicePlaylistID:error: %s",
                                qUtf8Printable(errorOrNull(listError)));
        return QString();
    }
    for (const QString& name : *names) {
        const QString extension = extensionOf(name);
        if (extension != DCPlaylistFile::liveExtension && extension != DCPlaylistFile::deletedExtension)
            continue;
        const QStringList parts = QFileInfo(name).completeBaseName().split(u'_');
        if (parts.size() != 4)
            continue;
        QString id = parts[3];
        while (id.startsWith(u'[') || id.startsWith(u']'))
            id.remove(0, 1);
        while (id.endsWith(u'[') || id.endsWith(u']'))
            id.chop(1);
        if (id == hostPlaylistID)
            return QDir(folder).filePath(name);
    }
    return QString();
}
