#include "WifiDevice.h"

#include "ADBDevice.h"
#include "Basilo.h"
#include "DCError.h"
#include "DCHTTPCarrier.h"
#include "DCPlaylistFile.h"
#include "OBLClock.h"
#include "PCLogControl.h"
#include "RUDURCalendarsService.h"
#include "RUDURDiverseService.h"
#include "RUDURFileService.h"
#include "RUDURMediaService.h"
#include "RUDURPlatformService.h"
#include "WSCollectionOfFileService_VolumeEx.h"
#include "WSFSStats.h"
#include "WSFile.h"
#include "WSFileService_VolumeEx.h"
#include "WSPSApkInfo.h"
#include "WSPSSerialNumber.h"
#include "WSRootDeviceInfo.h"
#include "WifiDeviceStorageInfo.h"
#include "WifiPinStore.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

const QString WifiDevice::localApkVersion = QStringLiteral("1.9.0.4");

namespace {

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

OBLError urlError(int code, const QString& description)
{
    return OBLError(DCHTTPCarrier::errorDomain, code, {{OBLError::localizedDescriptionKey, description}});
}

bool isAuthenticationRefused(const OBLError& error)
{
    return error.domain() == DCHTTPCarrier::errorDomain && error.code() == WifiDevice::ErrorUserCancelledAuthentication;
}

bool isConnectionFailure(const OBLError& error)
{
    return error.domain() == DCHTTPCarrier::errorDomain && error.code() == DCHTTPCarrier::ErrorCannotConnectToHost;
}

void sleepSeconds(double seconds)
{
    OBLClock::current()->sleepFor(
        std::chrono::duration_cast<OBLClock::Duration>(std::chrono::duration<double>(seconds)));
}

// The text of the first element of each name, anywhere in the document;
// what is missing or unreadable stays null.
QHash<QString, QString> firstElementTexts(const QByteArray& xml, const QStringList& names)
{
    QHash<QString, QString> texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && texts.size() < names.size()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        if (names.contains(name) && !texts.contains(name))
            texts.insert(name, reader.readElementText(QXmlStreamReader::SkipChildElements));
    }
    return texts;
}

QString describe(const OBLError& error)
{
    return errorDescription(error);
}

} // namespace

WifiDevice::WifiDevice() : WifiDevice(std::make_shared<WifiPinStore>()) {}

WifiDevice::WifiDevice(std::shared_ptr<WifiPinStore> pins) : m_pins(std::move(pins))
{
    setIsConnectMtpFirst(true);
    setIsInOBL(true);
}

WifiDevice::~WifiDevice() = default;

QString WifiDevice::serverIP() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_serverIP;
}

QString WifiDevice::httpPort() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_httpPort;
}

QString WifiDevice::httpsPort() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_httpsPort;
}

QString WifiDevice::clientId() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_clientId;
}

QString WifiDevice::clientName() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_clientName;
}

void WifiDevice::setServerIp(const QString& ip, const QString& httpPort)
{
    {
        const std::scoped_lock lock(m_fieldsLock);
        m_serverIP = ip;
        m_httpPort = httpPort;
    }
    DCHTTPRequest probe;
    probe.url = QStringLiteral("http://%1:%2/svr.info").arg(ip, httpPort).toUtf8();
    probe.timeoutSeconds = defaultTimeout;
    probe.replyLimit = 1024 * 1024;
    DCHTTPResponse response;
    if (DCHTTPCarrier::isSendable(probe))
        response = carrier().send(probe);
    PCLogControl::outputLog("%s request return %d", probe.url.constData(), int(response.status));

    const QStringList names{QStringLiteral("https-port"), QStringLiteral("services-protected-by-https"),
                            QStringLiteral("https-auth-required-via-non-local-nics")};
    const QHash<QString, QString> texts =
        response.succeeded() && response.status >= 200 && response.status < 300
            ? firstElementTexts(response.body, names)
            : QHash<QString, QString>();
    const bool useHttps = texts.value(names[1]).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    const bool usePair = texts.value(names[2]).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    QString address;
    {
        const std::scoped_lock lock(m_fieldsLock);
        m_httpsPort = texts.value(names[0]).trimmed();
        address = useHttps ? QStringLiteral("https://%1:%2").arg(ip, m_httpsPort)
                           : QStringLiteral("http://%1:%2").arg(ip, httpPort);
    }
    m_bUseHttps = useHttps;
    m_bUsePair = usePair;
    setDeviceAddress(address);
    updateAvailability();
}

void WifiDevice::setPair(const QString& userName, const QString& password)
{
    {
        const std::scoped_lock lock(m_fieldsLock);
        m_userName = userName;
        m_password = password;
    }
    if (!serverIP().isEmpty())
        updateAvailability();
}

void WifiDevice::setClient(const QString& clientId, const QString& clientName)
{
    const std::scoped_lock lock(m_fieldsLock);
    m_clientId = clientId;
    m_clientName = clientName;
}

void WifiDevice::updateAvailability()
{
    QString ip, httpsPort, userName, password;
    {
        const std::scoped_lock lock(m_fieldsLock);
        ip = m_serverIP;
        httpsPort = m_httpsPort;
        userName = m_userName;
        password = m_password;
    }
    bool available = !ip.isEmpty();
    if (!m_bUseHttps) {
        // Basic credentials in the clear would go to whoever holds the
        // address: a phone that demands them is reached over HTTPS or not at all.
        if (m_bUsePair) {
            PCLogControl::outputLog("WifiDevice: %s demands authorisation without HTTPS, not used", qUtf8Printable(ip));
            available = false;
        }
    } else if (httpsPort.isEmpty() || (m_bUsePair && (userName.isEmpty() || password.isEmpty()))) {
        available = false;
    }
    m_bAvliable = available;
}

QByteArray WifiDevice::pinnedCertificate(OBLError* error)
{
    const std::scoped_lock lock(m_pinLock);
    const QString udn = clientId();
    if (udn.isEmpty()) {
        PCLogControl::outputLog("WifiDevice: no device id to trust a certificate for");
        setError(error, urlError(DCHTTPCarrier::ErrorServerCertificateUntrusted,
                                 QStringLiteral("The certificate for this server is invalid.")));
        return QByteArray();
    }
    QByteArray pem = m_pins->pinFor(udn);
    if (!pem.isNull())
        return pem;
    // The first contact: a handshake that sends nothing learns the certificate.
    pem = DCHTTPCarrier::peerCertificate(deviceAddress().toUtf8(), defaultTimeout, error);
    if (pem.isNull())
        return QByteArray();
    if (!m_pins->storePin(udn, pem)) {
        PCLogControl::outputLog("WifiDevice: cannot store the certificate of %s", qUtf8Printable(udn));
        setError(error, urlError(DCHTTPCarrier::ErrorServerCertificateUntrusted,
                                 QStringLiteral("The certificate for this server is invalid.")));
        return QByteArray();
    }
    PCLogControl::outputLog("WifiDevice: trusting the certificate of %s from now on", qUtf8Printable(udn));
    return pem;
}

QByteArray WifiDevice::send(Road road, const DCServiceRequest& request, OBLError* error)
{
    const quint32 timeout = request.timeout ? request.timeout : defaultTimeout;
    const bool isGet = road == Road::Get || road == Road::Get2;
    const QString pathWithQuery = request.params.isNull() ? request.path : request.path + u'?' + request.params;
    if (isGet)
        PCLogControl::outputLog("GET Request: %s, timeout:%d", qUtf8Printable(pathWithQuery), int(timeout));
    else
        PCLogControl::outputLog("Post Request: %s, timeout:%d", qUtf8Printable(pathWithQuery), int(timeout));
    clearError(error);
    if (!isInOBL()) {
        setError(error, createDCError(45));
        return QByteArray();
    }
    if (!m_bAvliable)
        return QByteArray();

    DCHTTPRequest http = httpRequest(road, request);
    const QString client = clientId();
    if (!client.isEmpty())
        setHeader(http.headers, "X-Pavex-DeviceID", client.toUtf8());
    if (m_bUseHttps) {
        http.pinnedCertificate = pinnedCertificate(error);
        if (http.pinnedCertificate.isNull())
            return QByteArray();
    }
    // Only a pinned channel carries credentials (updateAvailability).
    if (m_bUsePair && m_bUseHttps) {
        QString userName, password;
        {
            const std::scoped_lock lock(m_fieldsLock);
            userName = m_userName;
            password = m_password;
        }
        const QString credentials = Basilo::base64Encoding(QStringLiteral("%1:%2").arg(userName, password).toUtf8());
        setHeader(http.headers, "Authorization", "Basic " + credentials.toUtf8());
    }
    if (!DCHTTPCarrier::isSendable(http)) {
        setError(error, createDCError(6));
        return QByteArray();
    }

    auto answerOf = [&](const DCHTTPResponse& response) -> QByteArray {
        if (response.status == 401 && m_bUsePair) {
            setError(error, urlError(ErrorUserCancelledAuthentication,
                                     QStringLiteral("The user canceled authentication.")));
            return QByteArray();
        }
        return replyOf(response, error);
    };
    auto logFailure = [&](const OBLError& failure) {
        const QString text = describe(failure);
        if (isGet)
            PCLogControl::outputLog("getResource:%s error:%s", qUtf8Printable(pathWithQuery), qUtf8Printable(text));
        else if (road == Road::PostWithoutBody)
            PCLogControl::outputLog("postResource:%s error:%s", qUtf8Printable(pathWithQuery), qUtf8Printable(text));
        else
            PCLogControl::outputLog("postResource:%s withBody:%s error:%s", qUtf8Printable(pathWithQuery),
                                    qUtf8Printable(QStringLiteral("{length = %1}").arg(request.body.size())),
                                    qUtf8Printable(text));
    };

    DCHTTPResponse response = carrier().send(http);
    if (response.succeeded())
        return answerOf(response);
    if (!isInOBL())
        return QByteArray();
    logFailure(response.error);
    // A reply past its limit would be as large again; a POST that went out
    // may have been acted on.
    if (response.tooLarge || (http.method == DCHTTPRequest::Method::Post && response.requestSent)) {
        setError(error, response.error);
        return QByteArray();
    }
    if (!fixup(error))
        return QByteArray();
    response = carrier().send(http);
    if (response.succeeded())
        return answerOf(response);
    logFailure(response.error);
    setError(error, response.error);
    return QByteArray();
}

bool WifiDevice::fixup(OBLError* error)
{
    PCLogControl::outputLog("Wi-fi Device %s: fixing up...", qUtf8Printable(deviceUUID()));
    if (isInOBL())
        return true;
    setError(error, createDCError(45));
    return false;
}

QString WifiDevice::getUUID()
{
    // As on the USB roads: the MD5 of the phone's serial number, the one the
    // model query also keys the phone by.
    OBLError error;
    const auto serial = RUDURPlatformServiceGetSerialNumber(*this, 0, &error);
    if (serial && !isErrorSet(error) && !serial->content().trimmed().isEmpty())
        return Basilo::getMD5(serial->content());
    PCLogControl::outputLog("WifiDevice: getUUID: the phone gave no serial number");
    return QString();
}

bool WifiDevice::fetchDeviceInfo()
{
    OBLError error;
    const auto info = RUDURDiverseServiceGetRootDeviceInfo(*this, 0, &error);
    if (!info || isErrorSet(error))
        return false;
    // Without its UUID a phone would get no sync database, backup folder nor
    // backup key of its own: it is not set up.
    const QString uuid = getUUID();
    if (uuid.isEmpty()) {
        PCLogControl::outputLog("WifiDevice: fetchDeviceInfo: no UUID for the phone, it cannot be set up");
        return false;
    }
    setDeviceModel(info->modelName());
    setDeviceName(info->friendlyName());
    setDeviceUUID(uuid);
    return true;
}

std::optional<QVariantMap> WifiDevice::getDeviceModel()
{
    PCLogControl::outputLog("WifiDevice: getDeviceModel: begin");
    QVariantMap model;
    model.insert(QStringLiteral("WQPhone"), isWQPhone(pid(), {}, {}) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    OBLError error;
    const auto info = RUDURDiverseServiceGetRootDeviceInfo(*this, 0, &error);
    if (isAuthenticationRefused(error))
        return std::nullopt;
    if (info && !isErrorSet(error)) {
        model.insert(QStringLiteral("DeviceModel"), info->modelName());
        setDeviceName(info->friendlyName());
        setDeviceModel(info->modelName());
        setDeviceVeldraVersion(info->ZeltoVeldraVersion());
    } else {
        model.insert(QStringLiteral("DeviceModel"), QStringLiteral("Zelto Device"));
    }
    OBLError serialError;
    const auto serial = RUDURPlatformServiceGetSerialNumber(*this, 0, &serialError);
    if (serial && !isErrorSet(serialError)) {
        model.insert(QStringLiteral("SerialNumber"), serial->content());
        setDeviceUUID(Basilo::getMD5(serial->content()));
    }
    PCLogControl::outputLog("WifiDevice: getDeviceModel: end");
    return model;
}

void WifiDevice::disableDevice(double timestamp, bool)
{
    PCLogControl::outputLog("WIFIDevice: disableDevice");
    setTimestamp(timestamp);
    setAvailable(false);
    setIsInOBL(false);
    setCachedDevicePlaylists(std::nullopt);
    const std::scoped_lock lock(m_lockStorage);
    setInternalStorage(nullptr);
    setExternalStorage(nullptr);
    setDefaultStorage(nullptr);
    setStorageInfoList({});
}

// ---- The on-phone application

QString WifiDevice::getApkVersion(OBLError* error)
{
    clearError(error);
    OBLError last;
    for (int attempt = 0; attempt < 6; ++attempt) {
        last = OBLError();
        const auto info = RUDURPlatformServiceGetApkVersion(*this, 60, &last);
        if (info && !isErrorSet(last)) {
            sleepSeconds(1);
            PCLogControl::outputLog("got apk version %s", qUtf8Printable(info->android_version()));
            return info->android_version();
        }
        if (!isInOBL())
            break;
    }
    if (!isErrorSet(last) && !isInOBL())
        last = createDCError(45);
    PCLogControl::outputLog("getApkVersion error %s", qUtf8Printable(describe(last)));
    setError(error, last);
    return QString();
}

bool WifiDevice::installAndroidZeltoSyncWithDashR(bool, OBLError* error)
{
    clearError(error);
    return true;
}

bool WifiDevice::isApkAlive(OBLError* error)
{
    OBLError last;
    const QString answer = RUDURDiverseServiceAlive_get(*this, 5, &last);
    setError(error, last);
    return !isErrorSet(last) && answer == QLatin1String("true");
}

bool WifiDevice::waitApkToLive(int count, OBLError* error)
{
    PCLogControl::outputLog("waiting for apk alive...");
    OBLError last;
    bool alive = isApkAlive(&last);
    for (int retries = 0; !alive && retries < count; ++retries) {
        if ((last.domain() == DCDomain && last.code() == 45) || isConnectionFailure(last)) {
            PCLogControl::outputLog("waitApkToLive: error[%s]", qUtf8Printable(describe(last)));
            setError(error, last);
            return false;
        }
        sleepSeconds(1);
        last = OBLError();
        alive = isApkAlive(&last);
    }
    PCLogControl::outputLog("apk %s", alive ? "alive" : "not alive");
    setError(error, last);
    return alive;
}

bool WifiDevice::isWQPhone(quint32, const QString&, const QString&) const
{
    // The firmware-update flag comes from the USB catalogue by product id,
    // which a phone on the network does not give.
    return false;
}

bool WifiDevice::prepareApkForConnection(OBLError* error)
{
    clearError(error);
    PCLogControl::outputLog("prepareApkForConnection");
    PCLogControl::outputLog("checking device's apk version...");
    OBLError last;
    QString remote = getApkVersion(&last);
    if (remote.isNull()) {
        PCLogControl::outputLog("wifi Device, but has no apk installed.");
        setError(error, last);
        return false;
    }
    const QString& local = localApkVersion;
    int verdict = ADBDevice::isDeviceNewest(local, remote);
    if (verdict == -1) {
        PCLogControl::outputLog("local version[%s] is not newer than device's[%s], need update app.",
                                qUtf8Printable(local), qUtf8Printable(remote));
        setError(error, createDCError(29));
        return false;
    }
    for (int attempt = 0; verdict == 1 && attempt < 3; ++attempt) {
        PCLogControl::outputLog("local version[%s] is newer than device's[%s], need install apk.", qUtf8Printable(local),
                                qUtf8Printable(remote));
        if (!installAndroidZeltoSyncWithDashR(false, &last)) {
            PCLogControl::outputLog("failed to reinstall apk");
            setError(error, last);
            return false;
        }
        if (!waitApkToLive(10, &last)) {
            PCLogControl::outputLog("apk not alive");
            setError(error, last);
            return false;
        }
        QString fresh;
        for (int query = 0; query < 28; ++query) {
            if (query > 0)
                sleepSeconds(0.5);
            fresh = getApkVersion(&last);
            if (fresh != remote)
                break;
        }
        if (fresh == remote) {
            PCLogControl::outputLog("new remoteVersion:%s,old remoteVersion:%s,begin retry.", qUtf8Printable(fresh),
                                    qUtf8Printable(remote));
            continue;
        }
        remote = fresh;
        if (remote.isNull())
            break;
        verdict = ADBDevice::isDeviceNewest(local, remote);
    }
    if (remote.isNull()) {
        PCLogControl::outputLog("fail to get version, give up");
        setError(error, last);
        return false;
    }
    switch (verdict) {
    case -1:
        PCLogControl::outputLog("local version[%s] is not newer than device's[%s], need update app.",
                                qUtf8Printable(local), qUtf8Printable(remote));
        setError(error, createDCError(29));
        return false;
    case 0:
        PCLogControl::outputLog("local version is the same as the device's, it's ok. local version[%s], device's[%s]",
                                qUtf8Printable(local), qUtf8Printable(remote));
        return true;
    case -2:
        PCLogControl::outputLog("local version[%s] main id is not same as device's[%s], not need update apk.",
                                qUtf8Printable(local), qUtf8Printable(remote));
        return true;
    default:
        PCLogControl::outputLog("local version[%s] is newer than device's[%s], prepare failed.", qUtf8Printable(local),
                                qUtf8Printable(remote));
        return false;
    }
}

// ---- Storages

bool WifiDevice::getDeviceStorageInfos()
{
    OBLError error;
    const auto volumes = RUDURFileServiceGetVolumeInfos(*this, 10, &error);
    if (!volumes || isErrorSet(error))
        return false;
    const auto items = volumes->items().value_or(QList<std::shared_ptr<WSFileService_VolumeEx>>());
    PCLogControl::outputLog("getDeviceStorageInfos: RUDURFileServiceGetVolumeInfos get volumes count[%d]",
                            int(items.size()));
    const std::scoped_lock lock(m_lockStorage);
    QList<PCDeviceStorageInfoPtr> storages;
    PCDeviceStorageInfoPtr internal;
    PCDeviceStorageInfoPtr external;
    for (const auto& volume : items) {
        if (!volume)
            continue;
        PCLogControl::outputLog("WifiDevice: getDevicestorageInfos:mountPoint: %s, volumeSize: %ld, mounted: %d",
                                qUtf8Printable(volume->mountPoint()), long(volume->size()), int(volume->mounted()));
        if (volume->size() <= 0 || volume->nVolumeID().isEmpty())
            continue;
        auto storage = std::make_shared<WifiDeviceStorageInfo>(*volume, internal ? externalStorageKey : internalStorageKey);
        (internal ? external : internal) = storage;
        storages.append(storage);
    }
    setInternalStorage(internal);
    setExternalStorage(external);
    if (!internal && external)
        PCLogControl::outputLog("Use externalStorage for defaultStorage because the internalStorage is nil");
    setDefaultStorage(internal ? internal : external);
    setStorageInfoList(storages);
    return true;
}

std::optional<QList<PCDeviceStorageInfoPtr>> WifiDevice::getExistStorage()
{
    QList<PCDeviceStorageInfoPtr> storages;
    OBLError error;
    const auto volumes = RUDURFileServiceGetVolumeInfos(*this, 20, &error);
    if (!volumes || isErrorSet(error))
        return storages;
    const QString type = internalStorage() ? externalStorageKey : internalStorageKey;
    for (const auto& volume : volumes->items().value_or(QList<std::shared_ptr<WSFileService_VolumeEx>>())) {
        if (!volume)
            continue;
        PCLogControl::outputLog("found storage %s,storagetype %s", qUtf8Printable(volume->mountPoint()),
                                qUtf8Printable(type));
        storages.append(std::make_shared<WifiDeviceStorageInfo>(*volume, type));
    }
    return storages;
}

bool WifiDevice::updateDeviceStorageSize()
{
    const std::scoped_lock lock(m_lockStorage);
    for (const PCDeviceStorageInfoPtr& storage : storageInfoList()) {
        auto* wifiStorage = dynamic_cast<WifiDeviceStorageInfo*>(storage.get());
        if (!wifiStorage)
            continue;
        OBLError error;
        const auto stats = RUDURFileServiceGetFSStats(*this, storage->mountPoint(), 0, &error);
        if (stats && !isErrorSet(error))
            wifiStorage->setFreeSize(quint64(qMax<qint64>(qint64(stats->availableBlocks()) * stats->blockSize(), 0)));
    }
    return true;
}

void WifiDevice::getMeidaFileCollection()
{
    PCLogControl::outputLog("check time point: Wifi mode: get MediaFileCollection Gallery start...");
    getMediaFileCollection(1);
    PCLogControl::outputLog("check time point: Wifi mode: get MediaFileCollection Gallery end...");
    PCLogControl::outputLog("check time point: Wifi mode: get MediaFileCollection Music start...");
    getMediaFileCollection(2);
    PCLogControl::outputLog("check time point: Wifi mode: get MediaFileCollection Music end...");
    PCLogControl::outputLog("check time point: Wifi mode: get MediaAudioCollection start...");
    getAudiosCollections();
    PCLogControl::outputLog("check time point: Wifi mode: get MediaAudioCollection end...");
}

// ---- Files

bool WifiDevice::sendFile(const QString& hostPath, const QString& devicePath, OBLError* error)
{
    return sendFileFromApkByHttp(hostPath, devicePath, error);
}

bool WifiDevice::sendFile(const QString& hostPath, const QString& devicePath, bool, OBLError* error)
{
    return sendFile(hostPath, devicePath, error);
}

bool WifiDevice::getFile(const QString& hostPath, const QString& devicePath, OBLError* error)
{
    return getFileFromApkByHttp(devicePath, hostPath, error);
}

bool WifiDevice::removeFileAtDevicePath(const QString& devicePath, OBLError* error)
{
    return removeFileFromApkByHttp(devicePath, error);
}

bool WifiDevice::renameFileAtDevicePath(const QString& devicePath, const QString& toName, OBLError* error)
{
    return renameFileFromApkByHttp(devicePath, toName, error);
}

bool WifiDevice::replaceFileAtDevicePath(const QString& devicePath, const QString& withFileAtHostPath,
                                         OBLError* error)
{
    OBLError removeError;
    if (!removeFileAtDevicePath(devicePath, &removeError)) {
        PCLogControl::outputLog("replaceFileAtDevicePath failed,error:(%s)", qUtf8Printable(describe(removeError)));
        setError(error, removeError);
        return false;
    }
    return sendFile(withFileAtHostPath, devicePath, error);
}

std::optional<QStringList> WifiDevice::subpathsOfDirectoryAtDevicePath(const QString& devicePath, OBLError* error)
{
    return subpathsOfDirectoryAtDevicePathFromApkByHttp(devicePath, devicePath, error);
}

std::optional<QStringList> WifiDevice::contentsOfDirectoryAtPath(const QString& devicePath, OBLError* error)
{
    OBLError listError;
    const QStringList contents = contentsOfDirectoryAtPathFromApkByHttp(devicePath, &listError);
    setError(error, listError);
    if (isErrorSet(listError))
        return std::nullopt;
    return contents;
}

bool WifiDevice::itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error)
{
    return isExistFileFromApkByHttp(devicePath, isDirectory, error);
}

bool WifiDevice::fileExistsAtDevicePath(const QString& devicePath, OBLError* error)
{
    bool isDirectory = false;
    return isExistFileFromApkByHttp(devicePath, &isDirectory, error) && !isDirectory;
}

bool WifiDevice::directoryExistsAtDevicePath(const QString& devicePath, OBLError* error)
{
    bool isDirectory = false;
    return isExistFileFromApkByHttp(devicePath, &isDirectory, error) && isDirectory;
}

std::optional<QVariantMap> WifiDevice::attributesOfItemAtDevicePath(const QString& devicePath, OBLError* error)
{
    return attrFileFromApkByHttp(devicePath, error);
}

bool WifiDevice::createDirectoryAtDevicePath(const QString& devicePath, bool, const QVariantMap&, OBLError* error)
{
    return createFolderFromApkByHttp(devicePath, error);
}

bool WifiDevice::refreshDeviceFolder(const QString& devicePath, bool updateParent, OBLError* error)
{
    return refreshDeviceFolderFromApkByHttp(devicePath, updateParent, error);
}

// ---- Playlists

void WifiDevice::updateM3u()
{
    OBLError error;
    RUDURMediaServiceUpdateMediaStoreFromM3U(*this, 90, &error);
    if (isErrorSet(error))
        PCLogControl::outputLog("updateM3u: error: %s", qUtf8Printable(describe(error)));
}

void WifiDevice::removeU3ND()
{
    const std::scoped_lock lock(m_lockStorage);
    for (const PCDeviceStorageInfoPtr& storage : storageInfoList()) {
        if (!storage)
            continue;
        const QString folder = storage->mountPoint() + u'/' + DCPlaylistFile::folderRelativePath;
        const auto entries = contentsOfDirectoryAtPath(folder, nullptr);
        for (const QString& entry : entries.value_or(QStringList())) {
            const QString name = QFileInfo(entry).fileName();
            if (QFileInfo(name).suffix().toLower() == DCPlaylistFile::deletedExtension)
                removeFileAtDevicePath(folder + u'/' + name, nullptr);
        }
    }
}

DevicePlaylistPtr WifiDevice::readPlaylist(const QString& u3nPath, OBLError* error)
{
    clearError(error);
    constexpr qint64 part = 512 * 1024;
    QByteArray content;
    for (qint64 offset = 0;; offset += part) {
        OBLError readError;
        const QByteArray piece = RUDURFileServiceRead(*this, u3nPath, offset, part, 0, &readError);
        if (isErrorSet(readError) || piece.isNull()) {
            PCLogControl::outputLog("read %s failed", qUtf8Printable(u3nPath));
            setError(error, isErrorSet(readError) ? readError : createDCError(45));
            return nullptr;
        }
        content += piece;
        if (piece.size() < part)
            break;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(content);
    return parseU3NContent(text, u3nPath, false, error);
}

std::optional<DevicePlaylistList> WifiDevice::getDevicePlaylists()
{
    const PCDeviceStorageInfoPtr storage = defaultStorage();
    if (!storage) {
        PCLogControl::outputLog("[WifiDevice getDevicePlaylists]: no storage found");
        return std::nullopt;
    }
    OBLError error;
    bool rewritten = false;
    for (int attempt = 0; attempt < 2 && !rewritten; ++attempt) {
        error = OBLError();
        const QString token = requestSyncM3U(&error);
        if (!token.isNull())
            rewritten = waitForSyncM3U(token, &error);
        if (error.domain() == DCDomain && error.code() == 45) {
            PCLogControl::outputLog("[WifiDevice getDevicePlaylists]: device disconnected");
            return std::nullopt;
        }
    }
    if (!rewritten) {
        PCLogControl::outputLog("[WifiDevice getDevicePlaylists]: %s", qUtf8Printable(describe(error)));
        return std::nullopt;
    }
    const QString folder = storage->mountPoint() + u'/' + DCPlaylistFile::folderRelativePath;
    PCLogControl::outputLog("about to list %s", qUtf8Printable(folder));
    OBLError listError;
    const auto entries = contentsOfDirectoryAtPath(folder, &listError);
    if (!entries) {
        PCLogControl::outputLog("[WifiDevice getDevicePlaylists]: %s", qUtf8Printable(describe(listError)));
        return std::nullopt;
    }
    PCLogControl::outputLog("got %d files", int(entries->size()));
    DevicePlaylistList playlists;
    for (const QString& entry : *entries) {
        const QString name = QFileInfo(entry).fileName();
        PCLogControl::outputLog("got file %s", qUtf8Printable(name));
        if (QFileInfo(name).suffix().toLower() != DCPlaylistFile::liveExtension)
            continue;
        OBLError readError;
        const DevicePlaylistPtr playlist = readPlaylist(folder + u'/' + name, &readError);
        if (!playlist) {
            PCLogControl::outputLog("WifiDevice: readPlaylist error: %s", qUtf8Printable(describe(readError)));
            continue;
        }
        PCLogControl::outputLog("get DevicePlaylist: %s", qUtf8Printable(playlist->description()));
        playlists.append(playlist);
    }
    return playlists;
}

QString WifiDevice::playlistFolder() const
{
    const PCDeviceStorageInfoPtr storage = defaultStorage();
    return storage ? storage->mountPoint() + u'/' + DCPlaylistFile::folderRelativePath : QString();
}

bool WifiDevice::uploadPlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    if (!defaultStorage()) {
        setError(error, createDCError(15));
        return false;
    }
    if (!playlist) {
        setError(error, createDCError(27));
        return false;
    }
    const QString name =
        DCPlaylistFile::fileName(playlist->devicePlaylistID(), playlist->hostPlaylistID(), false, error);
    if (name.isNull())
        return false;
    const QString folder =
        playlist->playlistFile().isEmpty() ? playlistFolder() : QFileInfo(playlist->playlistFile()).path();
    const QString path = folder + u'/' + name;
    const QString text = dumpDevicePlaylist(playlist, error);
    if (text.isNull()) {
        PCLogControl::outputLog("Playlist is unuseable.");
        return false;
    }
    PCLogControl::outputLog("u3n========>%s", qUtf8Printable(text));
    if (!playlist->noUpdate()) {
        PCLogControl::outputLog("get file %s info", qUtf8Printable(playlist->playlistFile()));
        OBLError infoError;
        RUDURFileServiceGetFileInfo(*this, playlist->playlistFile(), 0, &infoError);
        if (isErrorSet(infoError)) {
            setError(error, infoError);
            return false;
        }
    }
    OBLError uploadError;
    const bool uploaded = RUDURFileServiceUpload(*this, path, text.toUtf8(), 0, &uploadError);
    if (isErrorSet(uploadError) || !uploaded) {
        if (!isErrorSet(uploadError))
            uploadError = createDCError(45);
        PCLogControl::outputLog("RUDURFileServiceUpload %s failed. error[%s]", qUtf8Printable(path),
                                qUtf8Printable(describe(uploadError)));
        setError(error, uploadError);
        return false;
    }
    return true;
}

bool WifiDevice::writeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    PCLogControl::outputLog("WifiDevice: writeDevicePlaylist");
    clearError(error);
    if (!uploadPlaylist(playlist, error))
        return false;
    if (playlist->noUpdate())
        return true;
    PCLogControl::outputLog("playlist written to %s", qUtf8Printable(playlist->playlistFile()));
    updateM3u();
    PCLogControl::outputLog("try to find the u3n file renamed by apk");
    const QString folder = playlistFolder();
    OBLError listError;
    const QStringList names = contentsOfDirectoryAtPathFromApkByHttp(folder, &listError);
    if (isErrorSet(listError)) {
        PCLogControl::outputLog("[WifiDevice getDevicePlaylists]: list _pavex_sync/__playlists failed");
        setError(error, listError);
        return false;
    }
    for (const QString& name : names)
        PCLogControl::outputLog("[WifiDevice writeDevicePlaylist]: RUDURFileServiceListFiles [%s], count=%d",
                                qUtf8Printable(name), int(names.size()));
    for (const QString& name : names) {
        if (QFileInfo(name).suffix().toLower() != DCPlaylistFile::liveExtension)
            continue;
        const auto fields = DCPlaylistFile::nameFields(name);
        if (!fields || fields->hostPlaylistID != playlist->hostPlaylistID())
            continue;
        playlist->setPlaylistFile(folder + u'/' + name);
        playlist->setDevicePlaylistID(fields->devicePlaylistID);
        PCLogControl::outputLog("playlistfile: %s", qUtf8Printable(playlist->playlistFile()));
        return true;
    }
    // A write the phone did not take up is no success.
    setError(error, createDCError(27));
    return false;
}

bool WifiDevice::writeDevicePlaylistWithOutU3N(const DevicePlaylistPtr& playlist, OBLError* error)
{
    PCLogControl::outputLog("WifiDevice: writeDevicePlaylist");
    clearError(error);
    if (!uploadPlaylist(playlist, error))
        return false;
    if (!playlist->noUpdate())
        PCLogControl::outputLog("playlist written to %s", qUtf8Printable(playlist->playlistFile()));
    return true;
}

bool WifiDevice::addDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    return addDevicePlaylistWithoutM3U(playlist, error);
}

bool WifiDevice::addDevicePlaylistWithoutM3U(const DevicePlaylistPtr& playlist, OBLError* error)
{
    PCLogControl::outputLog("WifiDevice: addDevicePlaylist");
    clearError(error);
    const QString folder = playlistFolder();
    if (folder.isNull()) {
        setError(error, createDCError(15));
        return false;
    }
    if (!playlist) {
        setError(error, createDCError(27));
        return false;
    }
    const QString name =
        DCPlaylistFile::fileName(playlist->devicePlaylistID(), playlist->hostPlaylistID(), false, error);
    if (name.isNull())
        return false;
    PCLogControl::outputLog("get file %s info", qUtf8Printable(folder));
    const QString path = folder + u'/' + name;
    playlist->setPlaylistFile(path);
    const QString text = dumpDevicePlaylist(playlist, error);
    if (text.isNull()) {
        PCLogControl::outputLog("Playlist is unuseable.");
        return false;
    }
    PCLogControl::outputLog("u3n========>%s", qUtf8Printable(text));
    PCLogControl::outputLog("upload %s", qUtf8Printable(path));
    OBLError uploadError;
    const bool uploaded = RUDURFileServiceUpload(*this, path, text.toUtf8(), 0, &uploadError);
    if (isErrorSet(uploadError) || !uploaded) {
        setError(error, isErrorSet(uploadError) ? uploadError : createDCError(45));
        return false;
    }
    PCLogControl::outputLog("playlist written to %s", qUtf8Printable(path));
    playlist->setIsNew(false);
    return true;
}

bool WifiDevice::addDevicePlaylistWithM3U(const DevicePlaylistPtr& playlist, OBLError* error)
{
    const bool added = addDevicePlaylistWithoutM3U(playlist, error);
    updateM3u();
    return added;
}

bool WifiDevice::removeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    clearError(error);
    if (!playlist)
        return false;
    OBLError deleteError;
    RUDURMediaServiceDeletePlaylist(*this, playlist->devicePlaylistID(), 0, &deleteError);
    if (isErrorSet(deleteError)) {
        PCLogControl::outputLog("WifiDevice: removeDevicePlaylist:RUDURMediaServiceDeletePlaylist:code[%d],msg[%s]",
                                deleteError.code(), qUtf8Printable(DCUserData(deleteError).toString()));
        return false;
    }
    removeU3ND();
    return true;
}
