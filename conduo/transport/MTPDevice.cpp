#include "MTPDevice.h"

#include "MtpDetectionThreads.h"
#include "OBLClock.h"

#include "MtpContainer.h"
#include "PCDeviceInfo.h"
#include "PhoneSocketChannel.h"
#include "ADBDeviceChannelOwner.h"
#include "RUDURDiverseService.h"
#include "USBScanner.h"
#include "libMTPLogLevel.h"

#include "DCError.h"
#include "PCLogControl.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>

#include <condition_variable>
#include <thread>

namespace {

std::atomic<bool> transferRaised{false};

const char* detectionText(int result)
{
    switch (result) {
    case MtpSession::DetectGeneral: return "unknown error";
    case MtpSession::DetectNoMemory: return "memory allocation error";
    case MtpSession::DetectNoDevice: return "no mtp raw device attached";
    case MtpSession::DetectConnecting: return "can not connect the device";
    case MtpSession::DetectTimeout: return "raw devices timeout";
    default: return nullptr;
    }
}

} // namespace


MTPDevice::MTPDevice(const QString& deviceID, quint32 locationID, double timestamp,
                     std::shared_ptr<MtpSession> session)
    : ADBDevice(deviceID, locationID, timestamp),
      m_session(session ? std::move(session) : makeDefaultMtpSession()),
      m_owner(std::make_unique<ChannelOwner>(*this)),
      m_channel(std::make_unique<PhoneSocketChannel>(*m_owner, PhoneSocketChannel::Kind::MTP))
{
    m_channel->setNeedToConnect7890(false);
    // The desktop's MTP backend holds the phone's MTP connection.
    setConflictProcessName({QStringLiteral("gvfsd-mtp")});
}

MTPDevice::~MTPDevice()
{
    m_channel.reset();
    const std::scoped_lock processLock(m_processLock);
    if (m_sessionOpen) {
        PCLogControl::outputLog("MTPDevice: dealloc LIBMTP_Release_Device");
        releaseSession();
    }
}

bool MTPDevice::hasHandle() const
{
    return m_sessionOpen;
}

void MTPDevice::releaseSession()
{
    const std::scoped_lock processLock(m_processLock);
    if (m_sessionOpen)
        m_session->release();
    m_sessionOpen = false;
}

void MTPDevice::dumpErrorStack()
{
    const QStringList errors = m_session->takeErrorStack();
    if (!PCLogControl::isLogEnable() || !(libMTPLogLevel() & 0x100))
        return;
    for (const QString& text : errors)
        PCLogControl::outputLog("%s", qUtf8Printable(text));
}

// --- Connection -------------------------------------------------------------

bool MTPDevice::connect(OBLError* error)
{
    if (deviceDict().value(QStringLiteral("defaultMTPState")).toString() == QStringLiteral("off")) {
        if (!RUDURDiverseServiceSetMTPEnabled(*this, true, 0, error))
            return false;
    }
    const quint32 bus = locationID() >> 24;
    PCLogControl::outputLog("connecting mtp device %d", int(bus));

    std::optional<MtpRawDevice> taken;
    {
        const std::scoped_lock processLock(m_processLock);
        QList<MtpRawDevice> devices;
        const int result = m_session->detectRawDevices(&devices);
        if (result == MtpSession::DetectOk && !devices.isEmpty()) {
            for (const MtpRawDevice& entry : devices) {
                PCLogControl::outputLog("found mtp raw device %d", int(entry.busLocation));
                // The phone on this location's bus (and number, when known):
                // with two phones attached the other one is not ours.
                if (!taken && entry.vendorId == USBScanner::makerVendorID() && entry.busLocation == bus
                    && (m_usbDevnum == 0 || entry.devnum == m_usbDevnum))
                    taken = entry;
            }
        } else if (const char* text = detectionText(result)) {
            PCLogControl::outputLog("%s", text);
        }
        if (!taken) {
            PCLogControl::outputLog("can not find the mtp raw device");
            int code = 36;
            if (USBScanner* const scanner = this->scanner()) {
                if (++scanner->mtpNoRawDeviceFoundCount() > 1)
                    code = 46;
            }
            setError(error, DCErrorWithCode(code));
            return false;
        }
        if (USBScanner* const scanner = this->scanner())
            scanner->mtpNoRawDeviceFoundCount() = 0;
        releaseSession();
        if (available())
            openDevice(*taken);
        if (!m_sessionOpen) {
            PCLogControl::outputLog("sorry, can not open raw device");
            setError(error, DCErrorWithCode(37));
            return false;
        }
        MtpDeviceInfo info;
        if (m_session->deviceInfo(&info) == 0) {
            setDeviceName(info.model);
            PCLogControl::outputLog("get device name from mtp: %s", qUtf8Printable(info.model));
            PCDeviceInfo::sharedPCDeviceInfo()->setDeviceName(info.model);
        } else {
            PCLogControl::outputLog("get device name from mtp failed.");
        }
        PCLogControl::outputLog("mtp device connected");
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        PCLogControl::outputLog("get device storageinfos.");
        if (getDeviceStorageInfos())
            return true;
    }
    // Usable, but without a storage yet: the connection sequence asks again.
    setError(error, DCErrorWithCode(15));
    return true;
}

bool MTPDevice::connectMtp(OBLError*)
{
    PCLogControl::outputLog("seting up device...");
    const quint32 bus = locationID() >> 24;
    PCLogControl::outputLog("connecting mtp device %d", int(bus));
    {
        const std::scoped_lock processLock(m_processLock);
        QList<MtpRawDevice> devices;
        const int result = m_session->detectRawDevices(&devices);
        if (result != MtpSession::DetectTimeout) {
            if (const char* text = detectionText(result))
                PCLogControl::outputLog("%s", text);
        }
        std::optional<MtpRawDevice> taken;
        for (const MtpRawDevice& entry : devices) {
            PCLogControl::outputLog("found mtp raw device %d", int(entry.busLocation));
            if (!taken && entry.busLocation == bus && (m_usbDevnum == 0 || entry.devnum == m_usbDevnum))
                taken = entry;
        }
        if (!taken) {
            PCLogControl::outputLog("can not find the mtp raw device");
            return false;
        }
        releaseSession();
        if (available())
            openDevice_New(*taken, false);
        if (!m_sessionOpen) {
            PCLogControl::outputLog("sorry, can not open raw device");
            return false;
        }
        MtpDeviceInfo info;
        if (m_session->deviceInfo(&info) == 0) {
            setDeviceName(info.model);
            PCLogControl::outputLog("get device name from mtp: %s", qUtf8Printable(info.model));
        } else {
            PCLogControl::outputLog("get device name from mtp failed.");
        }
        PCLogControl::outputLog("%s mtp device connected", "(=^_^=)");
    }
    getDeviceStorageInfos();
    return true;
}

bool MTPDevice::openDevice(const MtpRawDevice&)
{
    PCLogControl::outputLog("openDevice did not implement in MTPDevice.");
    return false;
}

bool MTPDevice::openDevice_New(const MtpRawDevice&, bool)
{
    PCLogControl::outputLog("openDevice_New did not implement in MTPDevice.");
    return false;
}

bool MTPDevice::disconnect(OBLError*)
{
    if (!m_channel->needToConnect7890())
        return true;
    stopFDHandler();
    releaseDevicePorts();
    disableDevice(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, false);
    return true;
}

void MTPDevice::disableDevice(double timestamp, bool closeApp)
{
    PCLogControl::outputLog("MtpDevice:disableDevice");
    {
        const std::scoped_lock deviceLock(lock());
        if (timestamp > this->timestamp()) {
            setAvailable(false);
            m_channel->resetFlags();
            {
                const std::scoped_lock playlistLock(playlistCondition());
                setCachedDevicePlaylists(std::nullopt);
            }
            // The storages go from the list; a listing still walking one
            // keeps it alive and stops at its next availability check.
            setStorageInfoList({});
            setInternalStorage(nullptr);
            setExternalStorage(nullptr);
            setDefaultStorage(nullptr);
        }
    }
    ADBDevice::disableDevice(timestamp, closeApp);
}

void MTPDevice::releaseDeviceHandler()
{
    const std::scoped_lock processLock(m_processLock);
    PCLogControl::outputLog("MTPDevice: releaseDeviceHandler LIBMTP_Release_Device begin");
    releaseSession();
    PCLogControl::outputLog("MTPDevice: releaseDeviceHandler LIBMTP_Release_Device end");
}

int MTPDevice::rawDevices(QList<MtpRawDevice>* devices, std::chrono::milliseconds timeout)
{
    struct Hand
    {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        int result = MtpSession::DetectTimeout;
        QList<MtpRawDevice> devices;
    };
    auto hand = std::make_shared<Hand>();
    // The detection owns what it writes (the hand and the session), so the
    // caller can leave it behind at the bound: a detection hung in the USB
    // layer cannot be stopped, and the thread that runs it is kept and
    // joined by MtpDetectionThreads, not by this caller.
    MtpDetectionThreads::sharedMtpDetectionThreads()->start([hand, session = m_session] {
        QList<MtpRawDevice> found;
        const int result = session->detectRawDevices(&found);
        const std::scoped_lock handLock(hand->lock);
        hand->result = result;
        hand->devices = found;
        hand->finished = true;
        hand->done.notify_all();
    });
    std::unique_lock handLock(hand->lock);
    const bool finished = OBLClock::current()->waitFor(handLock, hand->done, timeout, [&] { return hand->finished; });
    const int result = finished ? hand->result : int(MtpSession::DetectTimeout);
    if (devices)
        *devices = finished ? hand->devices : QList<MtpRawDevice>();
    return result;
}

bool MTPDevice::enableMTP(OBLError* error)
{
    OBLError callError;
    const bool replied = RUDURDiverseServiceSetMTPEnabled(*this, true, 0, &callError);
    setError(error, callError);
    return replied || !isErrorSet(callError);
}

// --- Storages ---------------------------------------------------------------

bool MTPDevice::takeStorages(QList<MtpStorage>* storages)
{
    const int result = m_session->getStorages(storages);
    if (result != 0) {
        dumpErrorStack();
        PCLogControl::outputLog("LIBMTP_Get_Storage failed, return value %d", result);
        return false;
    }
    return true;
}

bool MTPDevice::getDeviceStorageInfos()
{
    const std::scoped_lock processLock(m_processLock);
    if (!m_sessionOpen || !available()) {
        PCLogControl::outputLog("getDeviceStorageInfos: failed. storage is unavailable");
        return false;
    }
    QList<MtpStorage> storages;
    if (!takeStorages(&storages))
        return false;
    QList<PCDeviceStorageInfoPtr> infos;
    PCDeviceStorageInfoPtr internal;
    PCDeviceStorageInfoPtr external;
    for (const MtpStorage& storage : storages) {
        if (storage.storageType == MTPDeviceStorageInfo::removableRam) {
            PCLogControl::outputLog("found removable ram storage");
            external = std::make_shared<MTPDeviceStorageInfo>(storage);
            infos.append(external);
        } else if (storage.storageType == MTPDeviceStorageInfo::fixedRam) {
            PCLogControl::outputLog("found fixed ram storage");
            internal = std::make_shared<MTPDeviceStorageInfo>(storage);
            infos.append(internal);
        }
    }
    setStorageInfoList(infos);
    setInternalStorage(internal);
    setExternalStorage(external);
    if (!internal)
        PCLogControl::outputLog("Use externalStorage for defaultStorage because the internalStorage is nil");
    setDefaultStorage(internal ? internal : external);
    return true;
}

bool MTPDevice::updateDeviceStorageSize()
{
    const std::scoped_lock processLock(m_processLock);
    if (!m_sessionOpen || !available()) {
        PCLogControl::outputLog("updateDeviceStorageSize: failed. storage is unavailable");
        return false;
    }
    QList<MtpStorage> storages;
    if (!takeStorages(&storages))
        return false;
    if (storages.isEmpty()) {
        PCLogControl::outputLog("can not find corresponding LIBMTP_devicestorage_t");
        return false;
    }
    for (const PCDeviceStorageInfoPtr& info : storageInfoList()) {
        const auto storage = std::dynamic_pointer_cast<MTPDeviceStorageInfo>(info);
        if (!storage)
            continue;
        const auto found = std::find_if(storages.cbegin(), storages.cend(),
                                        [&](const MtpStorage& s) { return s.id == storage->storageID(); });
        if (found == storages.cend())
            return false;
        PCLogControl::outputLog("%llu of %llu free", static_cast<unsigned long long>(storage->freeSize()),
                                static_cast<unsigned long long>(storage->storageSize()));
        storage->setSizes(found->maxCapacity, found->freeSpaceInBytes);
    }
    return true;
}

std::optional<QList<PCDeviceStorageInfoPtr>> MTPDevice::getExistStorage()
{
    const std::scoped_lock processLock(m_processLock);
    if (!m_sessionOpen || !available()) {
        PCLogControl::outputLog("getDeviceStorageInfos: failed. storage is unavailable");
        return std::nullopt;
    }
    QList<MtpStorage> storages;
    if (!takeStorages(&storages))
        return std::nullopt;
    QList<PCDeviceStorageInfoPtr> fresh;
    for (const MtpStorage& storage : storages) {
        if (storage.storageType == MTPDeviceStorageInfo::removableRam)
            PCLogControl::outputLog("found removable ram storage");
        else if (storage.storageType == MTPDeviceStorageInfo::fixedRam)
            PCLogControl::outputLog("found fixed ram storage");
        else
            continue;
        fresh.append(std::make_shared<MTPDeviceStorageInfo>(storage));
    }
    const QList<PCDeviceStorageInfoPtr> current = storageInfoList();
    if (fresh.size() != current.size() && !current.isEmpty()) {
        QList<PCDeviceStorageInfoPtr> kept;
        for (const PCDeviceStorageInfoPtr& info : current) {
            const auto storage = std::dynamic_pointer_cast<MTPDeviceStorageInfo>(info);
            const bool present = storage && std::any_of(fresh.cbegin(), fresh.cend(), [&](const auto& f) {
                return static_cast<MTPDeviceStorageInfo&>(*f).storageID() == storage->storageID();
            });
            if (present)
                kept.append(info);
        }
        setStorageInfoList(kept);
        if (!kept.contains(internalStorage()))
            setInternalStorage(nullptr);
        if (!kept.contains(externalStorage()))
            setExternalStorage(nullptr);
        if (!kept.contains(defaultStorage()))
            setDefaultStorage(internalStorage() ? internalStorage() : externalStorage());
    }
    return fresh;
}

std::optional<QList<PCDeviceStorageInfoPtr>> MTPDevice::deviceStorageInfos()
{
    return storageInfoList();
}

MTPDeviceStorageInfoPtr MTPDevice::findMTPStorageByDevicePath(const QString& devicePath)
{
    MTPDeviceStorageInfoPtr best;
    qsizetype bestLength = 0;
    for (const PCDeviceStorageInfoPtr& info : storageInfoList()) {
        const auto storage = std::dynamic_pointer_cast<MTPDeviceStorageInfo>(info);
        if (!storage)
            continue;
        const qsizetype length = storage->ownsDevicePath(devicePath);
        if (length > bestLength) {
            best = storage;
            bestLength = length;
        }
    }
    return best;
}

qint32 MTPDevice::getDiskNum()
{
    const std::scoped_lock processLock(m_processLock);
    if (!m_sessionOpen)
        return -1;
    return m_session->diskNum();
}

QString MTPDevice::initApkUpgrade(bool* entered)
{
    if (entered)
        *entered = false;
    const std::scoped_lock processLock(m_processLock);
    if (!m_sessionOpen || !available()) {
        PCLogControl::outputLog("getDeviceStorageInfos: failed. storage is unavailable");
        return QString();
    }
    QList<MtpStorage> storages;
    if (!takeStorages(&storages))
        return QString();
    QString mountPoint;
    for (const MtpStorage& storage : storages) {
        if (storage.storageType == MTPDeviceStorageInfo::fixedRam) {
            PCLogControl::outputLog("found fixed ram storage");
            mountPoint = MTPDeviceStorageInfo(storage).mountPoint();
        }
    }
    return mountPoint;
}

// --- Vendor commands --------------------------------------------------------

qint32 MTPDevice::Libmtp_Custom_MTP_Command(quint16 code, quint32 p1, int, const void*, quint8 getset, quint32 len)
{
    const std::scoped_lock processLock(m_processLock);
    if (!m_sessionOpen)
        return noHandleResult;
    QByteArray payload(int(len), '\0');
    if (len > 0)
        payload[0] = char(getset);
    const quint16 result = m_session->customCommand(code, p1, payload);
    if (result != 0)
        dumpErrorStack();
    return result;
}

bool MTPDevice::vendorCommand(const char* name, const char* successText, quint8 mode, bool stopWhenUnsupported)
{
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const qint32 result = Libmtp_Custom_MTP_Command(MtpContainer::vendorOperation, MtpContainer::vendorParameter,
                                                        2, nullptr, mode, MtpContainer::vendorPayloadLength);
        if (result == 0) {
            PCLogControl::outputLog(successText, 0);
            return true;
        }
        if (stopWhenUnsupported && result == MtpSession::rcOperationNotSupported) {
            PCLogControl::outputLog("MtpDevice: %s: OperationNotSupported.", name);
            return false;
        }
        PCLogControl::outputLog("MtpDevice: %s failed,ret[%d] ,retry[%d]", name, int(result), attempt);
    }
    return false;
}

bool MTPDevice::openAdbFromMtp()
{
    return vendorCommand("openAdbFromMtp", "MtpDevice: openAdbFromMtp[0x01] success,ret[%d]", ModeAdb, false);
}

bool MTPDevice::openAdbFromMtpIn106()
{
    return vendorCommand("openAdbFromMtp", "MtpDevice: openAdbFromMtp[0x04] success,ret[%d]", ModeAdb106, false);
}

bool MTPDevice::automountFromMtp()
{
    return vendorCommand("automountFromMtp", "MtpDevice: automountFromMtp[0x03] success,ret[%d]", ModeAutomount,
                         false);
}

bool MTPDevice::automountFromMtpOn1011()
{
    return vendorCommand("automountFromMtpOn1011", "MtpDevice: automountFromMtpOn1011[0x0B] success,ret[%d]",
                         ModeAutomount1011, false);
}

bool MTPDevice::openApkFromMtp()
{
    return vendorCommand("openApkFromMtp", "MtpDevice: openApkFromMtp[0x40] success,ret[%d]", ModeApk, false);
}

bool MTPDevice::openAcmFromMtp()
{
    return vendorCommand("openAcmFromMtp", "MtpDevice: openAcmFromMtp[0x21] success,ret[%d]", ModeAcm, false);
}

bool MTPDevice::openSyncTool()
{
    return vendorCommand("openSyncTool", "MtpDevice: openSyncTool success,ret[%d]", ModeSyncTool, false);
}

bool MTPDevice::sendMacNetStatus(bool status)
{
    return vendorCommand("sendMacNetStatus", "MtpDevice: sendMacNetStatus success,ret[%d]",
                         status ? ModeNetUp : ModeNetDown, true);
}

bool MTPDevice::acmEnableInDevice()
{
    MtpDeviceInfo info;
    {
        const std::scoped_lock processLock(m_processLock);
        if (!m_sessionOpen || m_session->deviceInfo(&info) != 0)
            return false;
    }
    PCLogControl::outputLog("get device version from mtp: %s", qUtf8Printable(info.deviceVersion));
    const qsizetype marker = info.deviceVersion.indexOf(QStringLiteral("::"));
    if (marker < 0)
        return false;
    // Read as a decimal number from the front, as far as it goes.
    const QString tail = info.deviceVersion.mid(marker + 2).trimmed();
    qsizetype end = 0;
    bool dot = false;
    while (end < tail.size() && (tail.at(end).isDigit() || (!dot && tail.at(end) == u'.'))) {
        dot = dot || tail.at(end) == u'.';
        ++end;
    }
    bool ok = false;
    const double version = tail.left(end).toDouble(&ok);
    return ok && version >= 5.5;
}

// --- Channel ----------------------------------------------------------------

bool MTPDevice::needToConnect7890() const
{
    return m_channel->needToConnect7890();
}

void MTPDevice::setNeedToConnect7890(bool need)
{
    m_channel->setNeedToConnect7890(need);
}

bool MTPDevice::doForwarding()
{
    return m_channel->doForwarding([this] { return !scanner(); });
}

void MTPDevice::startFDHandler()
{
    m_channel->startFDHandler();
}

void MTPDevice::stopFDHandler()
{
    m_channel->stopFDHandler();
}

void MTPDevice::readyToSync()
{
    m_channel->readyToSync();
}

void MTPDevice::releaseDevicePorts()
{
    m_channel->releaseDevicePorts();
}

void MTPDevice::cleanUp()
{
    m_channel->cleanUp();
}

void MTPDevice::syncStarted()
{
    m_channel->syncStarted();
}

void MTPDevice::syncStopped(bool notify)
{
    m_channel->syncStopped(notify);
}

// --- Media ------------------------------------------------------------------

QByteArray MTPDevice::defaultPhoneThumb()
{
    // A small grey tile stands for the application image of that name.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::lightGray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "TIFF");
    return bytes;
}

QByteArray MTPDevice::getThumbnail(const QString& devicePath)
{
    if (!available())
        return QByteArray();
    const std::scoped_lock thumbLock(m_thumbLock);
    QElapsedTimer timer;
    timer.start();
    QByteArray result;
    OBLError error;
    MTPFile* const node = _fileExistsAtDevicePath(devicePath.normalized(QString::NormalizationForm_C), &error);
    if (!node) {
        PCLogControl::outputLog("getThumbnail:deviceFile:nil");
    } else if (isErrorSet(error)) {
        PCLogControl::outputLog("getThumbnail:error:%s", qUtf8Printable(error.localizedDescription()));
    } else {
        const std::scoped_lock processLock(m_processLock);
        const std::optional<QByteArray> bytes =
            m_sessionOpen ? m_session->thumbnail(node->itemID) : std::nullopt;
        if (!bytes) {
            PCLogControl::outputLog("getThumbnail:LIBMTP_Get_Thumbnail:failed:%d", -1);
            result = defaultPhoneThumb();
        } else {
            result = *bytes;
            PCLogControl::outputLog("getThumbnail:%s,d_length:%d", qUtf8Printable(devicePath), int(result.size()));
        }
    }
    PCLogControl::outputLog("getThumbnail-mtp:time:%f", double(timer.nsecsElapsed()) / 1e9);
    return result;
}

PCDeviceAudioPtr MTPDevice::getAudioInDevice(const QString& devicePath)
{
    OBLError error;
    MTPFile* const node = _fileExistsAtDevicePath(devicePath, &error);
    if (!node || isErrorSet(error)) {
        PCLogControl::outputLog("MtpDevice:getAudioInDevice:error:%s", qUtf8Printable(error.localizedDescription()));
        return nullptr;
    }
    std::optional<MtpTrack> track;
    {
        const std::scoped_lock processLock(m_processLock);
        if (m_sessionOpen)
            track = m_session->trackMetadata(node->itemID);
    }
    // A file without track metadata is still a song: its file facts alone.
    const MtpTrack facts = track.value_or(MtpTrack());
    auto audio = std::make_shared<PCDeviceAudio>();
    audio->setDeviceAlbum(facts.album.isEmpty() ? QStringLiteral("<unknow>") : facts.album);
    audio->setDeviceArtist(facts.artist.isEmpty() ? QStringLiteral("<unknow>") : facts.artist);
    audio->setDevicePath(devicePath);
    audio->setDeviceName(facts.title);
    audio->setDeviceDuration(facts.durationMs);
    audio->setDeivceAudioID(node->itemID);
    audio->setDeviceModifiedDate(node->lastModifiedDate.toSecsSinceEpoch());
    audio->setDeviceSize(qint64(node->fileSize));
    if (audio->deviceName().trimmed().isEmpty()) {
        QString base;
        QString extension;
        const QString fileName = node->name;
        const qsizetype dot = fileName.lastIndexOf(u'.');
        audio->setDeviceName(dot > 0 ? fileName.left(dot) : fileName);
    }
    PCLogControl::outputLog("getAudioInDevice:name[%s]", qUtf8Printable(audio->deviceName()));
    return audio;
}

void MTPDevice::getMeidaFileCollection()
{
    PCLogControl::outputLog("check time point: MTP mode: get MediaFileCollection Gallery start...");
    getMediaFileCollection(1);
    PCLogControl::outputLog("check time point: MTP mode: get MediaFileCollection Gallery end...");
    PCLogControl::outputLog("check time point: MTP mode: get MediaFileCollection Music start...");
    getMediaFileCollection(2);
    PCLogControl::outputLog("check time point: MTP mode: get MediaFileCollection Music end...");
    PCLogControl::outputLog("check time point: MTP mode: get MediaAudioCollection start...");
    getAudiosCollections();
    PCLogControl::outputLog("check time point: MTP mode: get MediaAudioCollection end...");
}

void MTPDevice::prepareDevicePlaylist()
{
    const std::scoped_lock playlistLock(playlistCondition());
    PCLogControl::outputLog("prepareDevicePlaylist==========================================================");
    if (!cachedDevicePlaylists()) {
        if (std::optional<DevicePlaylistList> playlists = getDevicePlaylists())
            setCachedDevicePlaylists(std::move(playlists));
    }
    PCLogControl::outputLog("prepareDevicePlaylist++++++++++++++++++++++++++++++++++++++++++++++++++++++++++");
}

void MTPDevice::stopMtpFileTransfer()
{
    transferRaised = false;
}

int MTPDevice::fileProcess()
{
    return transferRaised ? 0 : 1;
}

MTPFile* MTPDevice::getFilesAndFoldersInFolder(MTPFile*, const MTPDeviceStorageInfoPtr&)
{
    PCLogControl::outputLog("getFilesAndFoldersInFolder did not implemented in MTPDevice class.");
    return nullptr;
}

MTPFile* MTPDevice::createFolder(const QString&, MTPFile*, const MTPDeviceStorageInfoPtr&)
{
    PCLogControl::outputLog("MTPDevice: createFolder did not implement");
    return nullptr;
}

// The transfer flag, raised around each send and download (MTPDeviceFiles.cpp).
void mtpRaiseTransfer(bool raised)
{
    transferRaised = raised;
}
