#include "DCDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DCPlaylistFile.h"
#include "DCMediaCollections.h"
#include "DCServiceFiles.h"
#include "DCSongCollection.h"
#include "DeviceDelegates.h"
#include "NSString_FileType.h"
#include "DeviceMapMedia.h"
#include "PCMediaKey.h"
#include "WSCollectionOfFilenameInfo.h"
#include "WSFilenameInfo.h"
#include "WSMSQueryParameters.h"
#include "PCDeviceInfo.h"
#include "RUDURDiverseService.h"
#include "RUDURPlatformService.h"
#include "WSPSPlatformInfo.h"
#include "WSPSSystemProperty.h"
#include "WSRootDeviceInfo.h"
#include "WSZeltoCheckIn.h"
#include "WSZeltoPlatformInfo.h"
#include "DCHTTPCarrier.h"
#include "DCMainThreadCalls.h"
#include "OBLMainThread.h"

#include "OBLClock.h"
#include "PCLogControl.h"
#include "PCSharedAssign.h"
#include "RUDURMediaService.h"
#include "WSUpdateM3UReady.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUuid>
#include <chrono>
#include <memory>
#include <mutex>

const QString DCDevice::fixup2Path = QStringLiteral("PlatformService/getApkVersion");

namespace {

const QString formContentType = QStringLiteral("application/x-www-form-urlencoded");
const QString xmlAccept = QStringLiteral("application/xml");

// Sets the header, replacing one of the same name (names ignore case).
void setHeader(QList<std::pair<QByteArray, QByteArray>>& headers, const QByteArray& name, const QByteArray& value)
{
    for (auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    headers.append({name, value});
}

void addCallerHeaders(QList<std::pair<QByteArray, QByteArray>>& headers, const DCHeaderFields& fields)
{
    for (auto it = fields.begin(); it != fields.end(); ++it)
        setHeader(headers, it.key().toUtf8(), it.value().toUtf8());
}

// The platform's short form of data in a log line: the length and the first
// and last bytes, never a whole upload.
QString dataDescription(const QByteArray& data)
{
    if (data.isNull())
        return QStringLiteral("(null)");
    constexpr qsizetype shown = 24;
    if (data.size() <= shown)
        return QStringLiteral("{length = %1, bytes = 0x%2}").arg(QString::number(data.size()),
                                                                  QString::fromLatin1(data.toHex()));
    return QStringLiteral("{length = %1, bytes = 0x%2 ... %3}")
        .arg(QString::number(data.size()), QString::fromLatin1(data.left(shown - 8).toHex()),
             QString::fromLatin1(data.right(8).toHex()));
}

} // namespace

DCDevice::DCDevice(const QString& deviceAddress) : DCDevice()
{
    setDeviceAddress(deviceAddress.endsWith(u'/') ? deviceAddress.chopped(1) : deviceAddress);
}

DCDevice::DCDevice()
    : m_carrier(std::make_unique<DCHTTPCarrier>())
    , m_mediaCollections(std::make_unique<DCMediaCollections>())
    , m_songs(std::make_unique<DCSongCollection>())
{
    m_timestamp = double(OBLClock::current()->wallTime().toMSecsSinceEpoch()) / 1000.0;
    setAvailable(true);
}

DCDevice::~DCDevice() = default;

QString DCDevice::deviceAddress() const
{
    const std::scoped_lock lock(m_addressLock);
    return m_deviceAddress;
}

void DCDevice::setDeviceAddress(const QString& address)
{
    const std::scoped_lock lock(m_addressLock);
    assignShared(m_deviceAddress, address);
}

std::optional<QVariantMap> DCDevice::wifiGetPairFromApk(const QString&)
{
    return std::nullopt;
}

bool DCDevice::fixup(OBLError*)
{
    PCLogControl::outputLog("DCDevice: fixup not implemented");
    return true;
}

bool DCDevice::fixup2(OBLError*)
{
    PCLogControl::outputLog("DCDevice: fixup2 not implemented");
    return true;
}

QByteArray DCDevice::getResource(const QString& path, const DCHeaderFields& headers, const QString& params,
                                 quint32 timeout, OBLError* error)
{
    DCServiceRequest request;
    request.path = path;
    request.params = params;
    request.headers = headers;
    request.timeout = timeout;
    return send(Road::Get, request, error);
}

QByteArray DCDevice::getResource(const QString& path, quint32 timeout, OBLError* error)
{
    return getResource(path, DCHeaderFields(), QString(), timeout, error);
}

QByteArray DCDevice::getResource(const QString& path, const QString& params, quint32 timeout, OBLError* error)
{
    return getResource(path, DCHeaderFields(), params, timeout, error);
}

QByteArray DCDevice::getResource(const QString& path, const DCHeaderFields& headers, quint32 timeout, OBLError* error)
{
    return getResource(path, headers, QString(), timeout, error);
}

QByteArray DCDevice::postResource(const QString& path, const DCHeaderFields& headers, const QString& params,
                                  const QByteArray& body, const QString& contentType, quint32 timeout,
                                  OBLError* error)
{
    DCServiceRequest request;
    request.verb = DCServiceRequest::Verb::Post;
    request.path = path;
    request.params = params;
    request.headers = headers;
    request.body = body.isNull() ? QByteArray("", 0) : body;
    request.contentType = contentType;
    request.timeout = timeout;
    return send(Road::PostWithBody, request, error);
}

QByteArray DCDevice::postResource(const QString& path, const QByteArray& body, const QString& contentType,
                                  quint32 timeout, OBLError* error)
{
    return postResource(path, DCHeaderFields(), QString(), body, contentType, timeout, error);
}

QByteArray DCDevice::postResource(const QString& path, const QString& params, const QByteArray& body,
                                  const QString& contentType, quint32 timeout, OBLError* error)
{
    return postResource(path, DCHeaderFields(), params, body, contentType, timeout, error);
}

QByteArray DCDevice::postResource(const QString& path, const DCHeaderFields& headers, const QByteArray& body,
                                  const QString& contentType, quint32 timeout, OBLError* error)
{
    return postResource(path, headers, QString(), body, contentType, timeout, error);
}

QByteArray DCDevice::postResource(const QString& path, quint32 timeout, OBLError* error)
{
    DCServiceRequest request;
    request.verb = DCServiceRequest::Verb::Post;
    request.path = path;
    request.timeout = timeout;
    return send(Road::PostWithoutBody, request, error);
}

QByteArray DCDevice::postResource(const QString& path, const QString& params, quint32 timeout, OBLError* error)
{
    return postResource(path + u'?' + params, timeout, error);
}

QByteArray DCDevice::getResource2(const QString& path, quint32 timeout, OBLError* error)
{
    DCServiceRequest request;
    request.path = path;
    request.timeout = timeout;
    return send(Road::Get2, request, error);
}

QByteArray DCDevice::postResource2(const QString& path, const QByteArray& body, const QString& contentType,
                                   quint32 timeout, OBLError* error)
{
    DCServiceRequest request;
    request.verb = DCServiceRequest::Verb::Post;
    request.path = path;
    request.body = body.isNull() ? QByteArray("", 0) : body;
    request.contentType = contentType;
    request.timeout = timeout;
    return send(Road::Post2, request, error);
}

QByteArray DCDevice::perform(const DCServiceRequest& request, OBLError* error)
{
    if (request.verb == DCServiceRequest::Verb::Get)
        return send(Road::Get, request, error);
    if (!request.body.isNull())
        return send(Road::PostWithBody, request, error);
    if (request.params.isNull())
        return send(Road::PostWithoutBody, request, error);
    DCServiceRequest withQuery = request;
    withQuery.path = request.path + u'?' + request.params;
    withQuery.params = QString();
    return send(Road::PostWithoutBody, withQuery, error);
}

QString DCDevice::requestURL(const QString& path, const QString& params) const
{
    QString url = deviceAddress() + u'/' + path;
    if (!params.isNull())
        url += u'?' + params;
    return url;
}

DCHTTPRequest DCDevice::httpRequest(Road road, const DCServiceRequest& request) const
{
    DCHTTPRequest http;
    http.url = requestURL(request.path, request.params).toUtf8();
    http.timeoutSeconds = request.timeout ? request.timeout : defaultTimeout;
    http.replyLimit = request.replyLimit;
    switch (road) {
    case Road::Get:
    case Road::Get2:
        http.method = DCHTTPRequest::Method::Get;
        http.headers = {{"Content-Type", formContentType.toUtf8()}, {"Accept", xmlAccept.toUtf8()}};
        addCallerHeaders(http.headers, request.headers);
        break;
    case Road::PostWithBody:
    case Road::Post2:
        http.method = DCHTTPRequest::Method::Post;
        http.body = request.body;
        addCallerHeaders(http.headers, request.headers);
        setHeader(http.headers, "Content-Length", QByteArray::number(request.body.size()));
        setHeader(http.headers, "Content-Type", request.contentType.toUtf8());
        break;
    case Road::PostWithoutBody:
        http.method = DCHTTPRequest::Method::Post;
        break;
    }
    http.persistent = road != Road::Get2 && road != Road::Post2;
    return http;
}

QByteArray DCDevice::replyOf(const DCHTTPResponse& response, OBLError* error)
{
    if (response.status >= 200 && response.status < 300)
        return response.body;
    // An error page is no answer: the call fails and keeps the page's text.
    OBLError failed = DCErrorWithCode(54, QVariant(QString::fromUtf8(response.body)));
    QVariantMap userInfo = failed.userInfo();
    userInfo.insert(DCDomainHTTPStatusKey, int(response.status));
    setError(error, OBLError(DCDomain, 54, userInfo));
    return QByteArray();
}

bool DCDevice::repair(const QString& pathWithQuery, OBLError* error)
{
    if (pathWithQuery == fixup2Path)
        return fixup2(error);
    return fixup(error);
}

namespace {

std::mutex mainThreadCallsLock;
std::shared_ptr<const DCMainThreadCalls::Handler> mainThreadCallsHandler;

std::shared_ptr<const DCMainThreadCalls::Handler> currentMainThreadCallsHandler()
{
    const std::scoped_lock lock(mainThreadCallsLock);
    return mainThreadCallsHandler;
}

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void DCMainThreadCalls::setHandler(Handler handler)
{
    auto shared = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
    const std::scoped_lock lock(mainThreadCallsLock);
    mainThreadCallsHandler = std::move(shared);
}

DCMainThreadCalls::Watch::Watch(const QString& path)
{
    if (currentMainThreadCallsHandler() && OBLMainThread::isMainThread()) {
        m_path = path;
        m_startNanoseconds = steadyNanoseconds();
    }
}

DCMainThreadCalls::Watch::~Watch()
{
    if (m_startNanoseconds < 0)
        return;
    if (const auto handler = currentMainThreadCallsHandler())
        (*handler)((steadyNanoseconds() - m_startNanoseconds) / 1000000, m_path);
}

QByteArray DCDevice::send(Road road, const DCServiceRequest& request, OBLError* error)
{
    // The main thread should never wait for the phone: such a call is told.
    const DCMainThreadCalls::Watch mainThreadCall(request.path);
    const quint32 timeout = request.timeout ? request.timeout : defaultTimeout;
    const QString pathWithQuery = request.params.isNull() ? request.path : request.path + u'?' + request.params;
    clearError(error);
    if (road == Road::Get)
        PCLogControl::outputLog("get:%s,timeout:%d", qPrintable(request.path), int(timeout));
    else if (road == Road::PostWithBody)
        PCLogControl::outputLog("post:%s,timeout:%d", qPrintable(request.path), int(timeout));

    // Every road is gated: after an unplug the port may already belong to
    // something else.
    if (!isInOBL()) {
        PCLogControl::outputLog("DCDevice:Not In OBL...");
        setError(error, createDCError(45));
        return QByteArray();
    }
    const DCHTTPRequest http = httpRequest(road, request);
    if (road == Road::Get2)
        PCLogControl::outputLog("%s", http.url.constData());
    if (!DCHTTPCarrier::isSendable(http)) {
        setError(error, createDCError(6));
        return QByteArray();
    }

    const bool isPost = http.method == DCHTTPRequest::Method::Post;
    const bool isGet = road == Road::Get || road == Road::Get2;
    auto logFailure = [&](const OBLError& failure) {
        const QString text = errorDescription(failure);
        if (isGet)
            PCLogControl::outputLog("getResource:%s error:%s", qPrintable(pathWithQuery), qPrintable(text));
        else if (road == Road::PostWithoutBody)
            PCLogControl::outputLog("postResource:%s error:%s", qPrintable(pathWithQuery), qPrintable(text));
        else
            PCLogControl::outputLog("postResource:%s withBody:%s error:%s", qPrintable(pathWithQuery),
                                    qPrintable(dataDescription(request.body)), qPrintable(text));
    };

    // The one retry after a repair; a second failure is the caller's.
    auto sendAgain = [&]() -> QByteArray {
        const DCHTTPResponse again = m_carrier->send(http);
        if (!again.succeeded()) {
            logFailure(again.error);
            setError(error, again.error);
            return QByteArray();
        }
        clearError(error);
        return replyOf(again, error);
    };

    const DCHTTPResponse response = m_carrier->send(http);
    if (response.succeeded()) {
        const bool emptyAnswer = response.body.isEmpty() && response.status >= 200 && response.status < 300;
        if (road != Road::Get2 || !emptyAnswer)
            return replyOf(response, error);
        // The status-checking GET takes an empty answer for a failure to repair.
        if (!fixup(error))
            return QByteArray();
        return sendAgain();
    }

    // A reply past its limit is refused, not retried: it would be as large again.
    if (response.tooLarge) {
        setError(error, response.error);
        return QByteArray();
    }
    if (road == Road::Get)
        OBLClock::current()->sleepFor(repairPause);
    if ((road == Road::Get || road == Road::PostWithBody) && !isInOBL())
        return QByteArray();
    logFailure(response.error);
    // A POST goes again only when none of it left: one that went out may
    // have been acted on, and the caller decides.
    if (isPost && response.requestSent) {
        setError(error, response.error);
        return QByteArray();
    }
    if (!(road == Road::Get ? repair(pathWithQuery, error) : fixup(error)))
        return QByteArray();
    return sendAgain();
}

QString DCDevice::requestSyncM3U(OBLError* error)
{
    clearError(error);
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    OBLError requestError;
    const bool sent = RUDURMediaServiceUpdateM3UForSyncing(*this, token, 0, &requestError);
    // A request that failed without an error lost the phone's OBL mode.
    if (!sent && !isErrorSet(requestError) && !isInOBL())
        requestError = DCErrorWithCode(45);
    if (isErrorSet(requestError)) {
        PCLogControl::outputLog("request update m3u for syncing error: %s", qPrintable(errorDescription(requestError)));
        setError(error, requestError);
        return QString();
    }
    return token;
}

bool DCDevice::waitForSyncM3U(const QString& token, OBLError* error)
{
    clearError(error);
    const std::shared_ptr<OBLClock> clock = OBLClock::current();
    for (int repeat = 0;; ++repeat) {
        OBLError queryError;
        const auto ready = RUDURMediaServiceIsUpdateM3UReady(*this, token, 0, &queryError);
        if (isErrorSet(queryError) || !ready) {
            setError(error, isErrorSet(queryError) ? queryError : DCErrorWithCode(45));
            return false;
        }
        if (ready->content() == 1)
            return true;
        if (repeat == syncM3UQueryRepeats || !clock->sleepFor(syncM3UPause))
            break;
    }
    setError(error, DCErrorWithCode(14));
    return false;
}

DevicePlaylistPtr DCDevice::parseU3NContent(const QString& text, const QString& u3nPath, bool fromMediaCollection,
                                            OBLError* error)
{
    return DCPlaylistFile::parse(*this, text, u3nPath, fromMediaCollection, error);
}

QString DCDevice::dumpDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    return DCPlaylistFile::dump(playlist.get(), error);
}

namespace {

// A system property that reads "1"; a failed query is logged and reads no.
bool propertyIsSet(DCDevice& device, const QString& name, const char* logText, OBLError* error)
{
    clearError(error);
    OBLError queryError;
    const auto property = RUDURPlatformServiceGetSystemProperty(device, name, 0, &queryError);
    if (isErrorSet(queryError)) {
        setError(error, queryError);
        PCLogControl::outputLog(logText, qPrintable(errorDescription(queryError)));
        return false;
    }
    return property && property->content() == QLatin1StringView("1");
}

} // namespace

bool DCDevice::hasRemovableStorageSlot(OBLError* error)
{
    return propertyIsSet(*this, QStringLiteral("ro.sdcard2"), "DCDevice: hasRemovableStorageSlot error %s", error);
}

bool DCDevice::hasInternalFat(OBLError* error)
{
    return propertyIsSet(*this, QStringLiteral("ro.phone_fat"), "DCDevice: hasInternalFat error %s", error);
}

bool DCDevice::hasPhoneStorage(OBLError* error)
{
    return propertyIsSet(*this, QStringLiteral("ro.phone_storage"), "DCDevice: hasPhoneStorage error %s", error);
}

std::optional<QList<PCDeviceStorageInfoPtr>> DCDevice::deviceStorageInfos()
{
    if (const QList<PCDeviceStorageInfoPtr> listed = storageInfoList(); !listed.isEmpty())
        return listed;
    if (!getDeviceStorageInfos())
        return std::nullopt;
    return storageInfoList();
}

qint64 DCDevice::getStorageType()
{
    if (hasRemovableStorageSlot(nullptr))
        return 3;
    if (hasInternalFat(nullptr))
        return 2;
    if (hasPhoneStorage(nullptr))
        return 4;
    return 1;
}

bool DCDevice::setupDevice()
{
    m_storageType = getStorageType();
    if (m_storageType == 0) {
        PCLogControl::outputLog("getStorageType failed in setupDevice");
        return false;
    }
    return true;
}

QVariantMap DCDevice::dicBaseInfo() const
{
    std::lock_guard lock(m_baseInfoLock);
    return m_dicBaseInfo.value_or(QVariantMap());
}

void DCDevice::setDicBaseInfo(const QVariantMap& info)
{
    std::lock_guard lock(m_baseInfoLock);
    m_dicBaseInfo = info;
}

void DCDevice::forgetBaseInfo()
{
    std::lock_guard lock(m_baseInfoLock);
    m_dicBaseInfo.reset();
}

std::optional<QVariantMap> DCDevice::getDeviceBaseInfoFromApk()
{
    PCLogControl::outputLog("ADBDevice: getDeviceBaseInfoFromApk: begin");
    {
        std::lock_guard lock(m_baseInfoLock);
        if (m_dicBaseInfo)
            return m_dicBaseInfo;
    }
    QVariantMap info;
    const auto putText = [&info](const char* key, const QString& value) {
        if (!value.isNull())
            info.insert(QString::fromLatin1(key), value);
    };
    const std::shared_ptr<PCDeviceInfo> shared = PCDeviceInfo::sharedPCDeviceInfo();

    if (const auto zelto = RUDURPlatformServiceGetZeltoPlatformInfo(*this, 0, nullptr)) {
        putText("SoftwareNumber", zelto->SoftwareNumber());
        putText("PhoneNumber", zelto->PhoneNumber());
        shared->setZeltoPlatformInfo(zelto);
    }
    if (const auto platform = RUDURPlatformServiceGetPlatformInfo(*this, 0, nullptr)) {
        putText("AndroidVersion", platform->android_os_Build_VERSION_RELEASE());
        shared->setPlatformInfo(platform);
    }
    std::shared_ptr<WSRootDeviceInfo> root = shared->rootDeviceInfo();
    if (!root)
        root = RUDURDiverseServiceGetRootDeviceInfo(*this, 120, nullptr);
    if (root) {
        putText("DeviceName", root->modelName());
        putText("FriendlyName", root->friendlyName());
        QString uiVersion = root->ZeltoVeldraVersion();
        if (uiVersion.isNull())
            uiVersion = QStringLiteral("NULL");
        putText("ZeltoVeldraVersion", uiVersion);
        putText("SerialNumber", root->serialNumber());
        setDeviceVeldraVersion(uiVersion);
    }
    if (const auto checkIn = RUDURDiverseServiceGetZeltoCheckInData(*this, 120, nullptr))
        shared->setCheckInData(checkIn);
    PCLogControl::outputLog("ADBDevice: getDeviceBaseInfoFromApk: end");

    std::lock_guard lock(m_baseInfoLock);
    if (!m_dicBaseInfo)
        m_dicBaseInfo = info;
    return m_dicBaseInfo;
}

bool DCDevice::renameFileFromApkByHttp(const QString& devicePath, const QString& toName, OBLError*)
{
    return DCServiceFiles(*this).rename(devicePath, toName);
}

bool DCDevice::removeFileFromApkByHttp(const QString& devicePath, OBLError*)
{
    return DCServiceFiles(*this).remove(devicePath);
}

bool DCDevice::createFolderFromApkByHttp(const QString& devicePath, OBLError*)
{
    return DCServiceFiles(*this).createFolder(devicePath);
}

std::optional<QVariantMap> DCDevice::attrFileFromApkByHttp(const QString& devicePath, OBLError*)
{
    return DCServiceFiles(*this).attributes(devicePath);
}

bool DCDevice::isExistFileFromApkByHttp(const QString& devicePath, bool* isDirectory, OBLError*)
{
    return DCServiceFiles(*this).exists(devicePath, isDirectory);
}

bool DCDevice::getFileFromApkByHttp(const QString& devicePath, const QString& hostPath, OBLError* error)
{
    return DCServiceFiles(*this).getFile(devicePath, hostPath, error);
}

bool DCDevice::sendFileFromApkByHttp(const QString& hostPath, const QString& devicePath, OBLError* error)
{
    return DCServiceFiles(*this).sendFile(hostPath, devicePath, error);
}

PCMediaCollectionPtr DCDevice::getMediaFileCollection(int collectionType)
{
    if (DCMediaCollections::selectionFor(collectionType).isNull())
        return nullptr;
    if (PCMediaCollectionPtr cached = m_mediaCollections->cached(collectionType))
        return cached;
    PCMediaCollectionPtr loaded = getMediaFileCollectionFromApk(collectionType);
    if (loaded) {
        m_mediaCollections->store(collectionType, loaded);
        PCLogControl::outputLog("getMediaFileCollection: getMediaFileCollectionFromApk, mediaType[%d], count[%d]",
                                collectionType, int(loaded->size()));
    }
    return loaded;
}

PCMediaCollectionPtr DCDevice::getMediaFileCollectionFromApk(int collectionType)
{
    const QString selection = DCMediaCollections::selectionFor(collectionType);
    if (selection.isNull()) {
        PCLogControl::outputLog("Cannot getMediaFileCollection with mediaType[%d]", collectionType);
        return nullptr;
    }
    WSMSQueryParameters parameters;
    parameters.setLimit(0);
    parameters.setOffset(0);
    parameters.setSelection(selection);
    parameters.setBitmap_1((1u << WSMSQueryParameters::klimit) | (1u << WSMSQueryParameters::koffset)
                           | (1u << WSMSQueryParameters::kselection));
    OBLError error;
    const QByteArray reply = RUDURMediaServiceQueryMediaFilesInPlainText(*this, parameters, 30, &error);
    if (reply.isNull() || isErrorSet(error)) {
        PCLogControl::outputLog("getMediaFileCollection: RUDURMediaServiceQueryMediaFiles failed. error[%s]",
                                qPrintable(isErrorSet(error) ? errorDescription(error) : QStringLiteral("(null)")));
        return nullptr;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(reply);
    if (decoder.hasError()) {
        PCLogControl::outputLog("getMediaFileCollection:initWithData:error");
        return nullptr;
    }
    PCLogControl::outputLog("getMediaFileCollection: getMediaFileCollectionFromApk: origion, mediaType[%d], count[%d]",
                            collectionType, int(text.count(u'\n')));
    return m_mediaCollections->build(text);
}

bool DCDevice::isMediaFileCollectionLoaded(int collectionType)
{
    return m_mediaCollections->cached(collectionType) != nullptr;
}

void DCDevice::clearMediaFileCollection()
{
    m_mediaCollections->clear();
}

void DCDevice::updateMediaFileCollection(const DeviceMapMediaPtr& oldMedia, const DeviceMapMediaPtr& newMedia,
                                         int updateType)
{
    const auto add = [this](const DeviceMapMediaPtr& media) {
        if (!media)
            return;
        const int fileType = typeOfItem(media->deviceMediaPath());
        if (fileType != kPCFileTypeMusic && fileType != kPCFileTypeGallery)
            return;
        addMediaCollection(fileType, media->deviceMediaPath(), media->hostMediaPath());
        m_mediaCollections->add(media);
    };
    const auto remove = [this](const DeviceMapMediaPtr& media) {
        if (!media)
            return;
        const int fileType = typeOfItem(media->deviceMediaPath());
        if (fileType != kPCFileTypeMusic && fileType != kPCFileTypeGallery)
            return;
        removeMediaCollection(fileType, media->deviceMediaPath());
        m_mediaCollections->remove(media);
    };
    switch (updateType) {
    case 1:
        add(newMedia);
        break;
    case 2:
        remove(oldMedia);
        break;
    case 3:
        if (oldMedia && newMedia)
            remove(oldMedia);
        else if (oldMedia)
            remove(oldMedia);
        add(newMedia);
        break;
    default:
        break;
    }
}

DeviceMapMediaPtr DCDevice::mapDeviceMedia(const QString& hostPath, int mediaType, const QString& dstMediaPath)
{
    const PCMediaCollectionPtr collection = getMediaFileCollection(mediaType);
    if (!collection)
        return nullptr;
    const QFileInfo host(hostPath);
    if (!host.isFile()) {
        PCLogControl::outputLog("mapDeviceMedia: Cannot get the attribute of %s. error[%s]", qPrintable(hostPath),
                                "(null)");
        return nullptr;
    }
    const quint64 size = quint64(host.size());
    const QString hostName = PCMediaKey(host.fileName());
    QString groupKey = hostName;
    if (!dstMediaPath.isEmpty()) {
        const QString deviceName = PCMediaKey(dstMediaPath.mid(dstMediaPath.lastIndexOf(u'/') + 1));
        const PCMediaGroup group = collection->value(deviceName);
        if (const DeviceMapMediaPtr own = group.value(PCMediaKey(dstMediaPath)); own && own->size() == size)
            return own;
        groupKey = deviceName == hostName ? deviceName : hostName;
    }
    const PCMediaGroup group = collection->value(groupKey);
    for (auto it = group.cbegin(); it != group.cend(); ++it) {
        if (it.value() && it.value()->size() == size)
            return it.value();
    }
    return nullptr;
}

void DCDevice::notifyDeviceScanMedia(const QString& devicePath)
{
    auto name = std::make_shared<WSFilenameInfo>();
    name->setFilename(devicePath);
    name->setBitmap_1(1);
    WSCollectionOfFilenameInfo names;
    names.setMediafilenames(QList<std::shared_ptr<WSFilenameInfo>>{name});
    names.setBitmap_1(1);
    RUDURMediaServiceScanMediaFiles(*this, names, 0, nullptr);
}

QHash<QString, QStringList> DCDevice::mediaDic() const
{
    return m_mediaCollections->mediaDic();
}

std::optional<QStringList> DCDevice::subpathsOfDirectoryAtDevicePathFromApkByHttp(const QString& root,
                                                                                  const QString& current,
                                                                                  OBLError* error)
{
    return DCServiceFiles(*this).subpaths(root, current, error);
}

QStringList DCDevice::contentsOfDirectoryAtPathFromApkByHttp(const QString& folder, OBLError* error)
{
    return DCServiceFiles(*this).contents(folder, error);
}

void DCDevice::getAudiosCollections()
{
    const QHash<QString, QStringList> ids = m_mediaCollections->mediaDic();
    if (ids.isEmpty())
        return;
    WSMSQueryParameters parameters;
    parameters.setLimit(0);
    parameters.setOffset(0);
    parameters.setSelection(QStringLiteral(""));
    parameters.setBitmap_1((1u << WSMSQueryParameters::klimit) | (1u << WSMSQueryParameters::koffset)
                           | (1u << WSMSQueryParameters::kselection));
    const std::shared_ptr<OBLClock> clock = OBLClock::current();
    const auto start = clock->now();
    OBLError error;
    const QByteArray reply = RUDURMediaServiceQueryMediaAudiosInPlainText(*this, parameters, 0, &error);
    PCLogControl::outputLog("getAudiosCollections:time:%f",
                            std::chrono::duration<double>(clock->now() - start).count());
    if (reply.isNull() || isErrorSet(error)) {
        PCLogControl::outputLog("getAudiosCollections: RUDURMediaServiceQueryMediaFiles failed. error[%s]",
                                qPrintable(isErrorSet(error) ? errorDescription(error) : QStringLiteral("(null)")));
        return;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(reply);
    if (decoder.hasError()) {
        PCLogControl::outputLog("getAudiosCollections: initWithData:error");
        return;
    }
    m_songs->build(text, ids);
}

std::optional<QList<PCDeviceAudioPtr>> DCDevice::getDeviceAudios()
{
    QStringList notifications;
    for (const PCDeviceStorageInfoPtr& storage : storageInfoList()) {
        if (storage)
            notifications.append(storage->mountPoint() + QStringLiteral("/notifications"));
    }
    return m_songs->audios(notifications);
}

PCDeviceAudioPtr DCDevice::getAudioByDevicePath(const QString& devicePath)
{
    if (devicePath.isNull() || !m_songs->isBuilt())
        return nullptr;
    if (PCDeviceAudioPtr song = m_songs->find(devicePath))
        return song;
    OBLError ignored;
    return attributesOfItemAtDevicePath(devicePath, &ignored) ? getAudioInDevice(devicePath) : nullptr;
}

void DCDevice::addMediaCollection(int fileType, const QString& devicePath, const QString& hostPath)
{
    if (devicePath.isNull() || fileType != kPCFileTypeMusic)
        return;
    PCDeviceAudioPtr song = m_songs->known(devicePath);
    if (!song) {
        if (!hostPath.isEmpty() && deletgate())
            song = deletgate()->getMp3FromTaglib(hostPath);
        else if (!needUnplugNotify())
            song = getAudioInDevice(devicePath);
    }
    m_songs->add(devicePath, song);
}

void DCDevice::removeMediaCollection(int fileType, const QString& devicePath)
{
    if (devicePath.isNull())
        return;
    PCLogControl::outputLog("removeMediaCollection: devicePath: %s", qPrintable(devicePath));
    if (fileType == kPCFileTypeMusic)
        m_songs->remove(devicePath);
}

PCDeviceAudioPtr DCDevice::getAudioInDevice(const QString&)
{
    PCLogControl::outputLog("DCDevice: getAudioInDevice not implemented");
    return nullptr;
}

bool DCDevice::refreshDeviceFolderFromApkByHttp(const QString& folder, bool, OBLError* error)
{
    OBLError listError;
    const auto listed = subpathsOfDirectoryAtDevicePathFromApkByHttp(folder, folder, &listError);
    if (isErrorSet(listError) || !listed || listed->isEmpty()) {
        setError(error, listError);
        return false;
    }
    for (const DeviceMapMediaPtr& stale : m_mediaCollections->recordsBelow(folder))
        updateMediaFileCollection(stale, nullptr, 2);
    DCServiceFiles files(*this);
    for (const QString& path : *listed) {
        const QString full = folder + (path.startsWith(u'/') ? path : u'/' + path);
        if (full.left(full.lastIndexOf(u'/')).contains(QStringLiteral("/.")))
            continue;
        const auto attributes = files.attributes(full);
        if (!attributes || attributes->value(DCServiceFiles::isDirectoryKey).toBool())
            continue;
        updateMediaFileCollection(
            nullptr,
            DeviceMapMedia::initWithInfo(full, attributes->value(CFileManager::fileSizeKey).toULongLong(),
                                         attributes->value(CFileManager::fileModificationDateKey).toDateTime()),
            1);
    }
    return true;
}

bool DCDevice::fetchDeviceInfo()
{
    OBLError error;
    const auto root = RUDURDiverseServiceGetRootDeviceInfo(*this, 0, &error);
    if (!root || isErrorSet(error)) {
        PCLogControl::outputLog("diverseServiceGetRootDeviceInfo failed in fetchDeviceInfo. Error=%s",
                                qPrintable(isErrorSet(error) ? errorDescription(error) : QStringLiteral("(null)")));
        return false;
    }
    PCDeviceInfo::sharedPCDeviceInfo()->setRootDeviceInfo(root);
    setDeviceModel(root->modelName().isEmpty() ? deviceName() : root->modelName());
    setDeviceName(root->friendlyName());
    return true;
}

bool DCDevice::getDeviceImageURLs()
{
    OBLError error;
    const auto root = RUDURDiverseServiceGetRootDeviceInfo(*this, 0, &error);
    if (!root || isErrorSet(error))
        return false;
    std::lock_guard lock(m_baseInfoLock);
    if (!root->smallImageUrl().isEmpty())
        m_deviceSmallImageURL = root->smallImageUrl();
    if (!root->largeImageUrl().isEmpty())
        m_deviceLargeImageURL = root->largeImageUrl();
    return true;
}

QByteArray DCDevice::deviceImage(bool large)
{
    const auto storedURL = [this, large] {
        std::lock_guard lock(m_baseInfoLock);
        return large ? m_deviceLargeImageURL : m_deviceSmallImageURL;
    };
    QString url = storedURL();
    if (url.isEmpty()) {
        if (!getDeviceImageURLs())
            return QByteArray();
        url = storedURL();
    }
    // The address comes from the phone: only a plain web address is fetched.
    if (!url.startsWith(QLatin1StringView("http://"), Qt::CaseInsensitive)
        && !url.startsWith(QLatin1StringView("https://"), Qt::CaseInsensitive))
        return QByteArray();
    DCHTTPRequest request;
    request.url = url.toUtf8();
    request.timeoutSeconds = m_deviceImageTimeout;
    request.replyLimit = deviceImageLimit;
    request.persistent = false;
    if (!DCHTTPCarrier::isSendable(request))
        return QByteArray();
    const DCHTTPResponse response = m_carrier->send(request);
    if (!response.succeeded() || response.tooLarge || response.status < 200 || response.status > 299)
        return QByteArray();
    return response.body;
}

QByteArray DCDevice::getDeviceSmallImage()
{
    PCLogControl::outputLog("--->getDeviceSmallImage");
    const QByteArray image = deviceImage(false);
    PCLogControl::outputLog("<---getDeviceSmallImage");
    return image;
}

QByteArray DCDevice::getDeviceLargeImage()
{
    PCLogControl::outputLog("--->getDeviceLargeImage");
    const QByteArray image = deviceImage(true);
    PCLogControl::outputLog("<---getDeviceLargeImage");
    return image;
}
