#include "ADBDevice.h"

#include "LogTexts.h"

#include "AdbRunner.h"
#include "DCError.h"
#include "DCHTTPCarrier.h"
#include "RUDURAppService.h"
#include "RUDURDiverseService.h"
#include "RUDURFileService.h"
#include "RUDURPlatformService.h"
#include "USBScanner.h"
#include "WSPSApkInfo.h"
#include "WSPSPlatformInfo.h"
#include "WSScreenLockedState.h"
#include "WSTextConversions.h"

#include "Basilo.h"
#include "OBLClock.h"
#include "OBLNotificationCenter.h"
#include "PCLogControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace std::chrono_literals;

const QString ADBDevice::AndroidPackage = QStringLiteral("com.pavex.android.zelto.sync");
const QString ADBDevice::RuvPackage = QStringLiteral("RuvZeltoSync");
const QString ADBDevice::AndroidServiceAction = QStringLiteral("com.pavex.android.pavexconnect.INIT_SERVICE");
const QString ADBDevice::RuvServiceAction = QStringLiteral("com.pavex.ruv.pavexconnect.START_SERVER");
const QString ADBDevice::SyncToolAction = QStringLiteral("com.zelto.intent.action.START_PAVEXSYNCTOOL");
const QString ADBDevice::AndroidServiceSocket = QStringLiteral("localabstract:pavexsyncupserver");
const QString ADBDevice::RuvServiceSocket = QStringLiteral("localabstract:pavex_sync_ruv_server");

namespace {

const QString DORELISTENSOCKET = QStringLiteral("DORELISTENSOCKET");
const char* const InconsistentCertificates = "INSTALL_PARSE_FAILED_INCONSISTENT_CERTIFICATES";
constexpr int installTimeout = 20;
constexpr int uploadTimeout = 120;

bool isConnectionFailure(const OBLError& error)
{
    return error.domain() == DCHTTPCarrier::errorDomain && error.code() == DCHTTPCarrier::ErrorCannotConnectToHost;
}

void sleepSeconds(double seconds)
{
    OBLClock::current()->sleepFor(std::chrono::duration_cast<OBLClock::Duration>(std::chrono::duration<double>(seconds)));
}

// D/N.E -> D/N<suffix>
QString siblingPackage(const QString& path, const char* suffix)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QLatin1String(suffix));
}

QVariantMap modelOf(const QVariantMap& catalogue, quint32 pid)
{
    return USBScanner::catalogueEntry(catalogue, pid).value(QStringLiteral("model")).toMap();
}

} // namespace

ADBDevice::ADBDevice(const QString& deviceID, quint32 locationID, double timestamp)
    : m_deviceID(deviceID), m_locationID(locationID)
{
    setDeviceUUID(Basilo::getMD5(deviceID));
    setTimestamp(timestamp);
}

ADBDevice::~ADBDevice() = default;

QVariantMap ADBDevice::deviceDict() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_deviceDict;
}

void ADBDevice::setDeviceDict(const QVariantMap& dict)
{
    const std::scoped_lock lock(m_fieldsLock);
    m_deviceDict = dict;
}

QString ADBDevice::serialNumber() const
{
    const std::scoped_lock lock(m_fieldsLock);
    return m_serialNumber;
}

void ADBDevice::setSerialNumber(const QString& serial)
{
    const std::scoped_lock lock(m_fieldsLock);
    m_serialNumber = serial;
}

QString ADBDevice::executeAdbTask(const QStringList& args, int timeout, OBLError* error) const
{
    return USBScanner::executeAdbTask(QStringList{QStringLiteral("-s"), m_deviceID} + args, timeout, error);
}

bool ADBDevice::forwardPort(int* local, int remote)
{
    if (!local || *local <= 0 || remote <= 0 || *local >= localPortLimit)
        return false;
    QString remoteSide = QStringLiteral("tcp:%1").arg(remote);
    if (remote == serviceRemotePort)
        remoteSide = m_isRUVDevice ? RuvServiceSocket : AndroidServiceSocket;
    USBScanner* const owner = scanner();
    OBLError error;
    for (;;) {
        error = OBLError();
        const QString output = executeAdbTask({QStringLiteral("forward"), QStringLiteral("tcp:%1").arg(*local),
                                               remoteSide},
                                              0, &error);
        PCLogControl::outputLog("try to forwardPort. localPort[%d], remotePort[%d], reasult[%s]", *local, remote,
                                qUtf8Printable(output));
        if (!isErrorSet(error) || output.isEmpty())
            break;
        if (!owner || !AdbRunner::isPortBusy(output))
            break;
        // A port another program holds is never handed out again.
        owner->portTable().insertAvailablePort(*local, LocalPortTable::portConflictToken);
        const int next = owner->portTable().allocPort(*local, m_deviceID);
        PCLogControl::outputLog("forwardPort failed. oldport[%d], newport[%d]", *local, next);
        *local = next;
        if (next >= localPortLimit)
            break;
    }
    if (isErrorSet(error)) {
        USBScanner::killADBProcess();
        PCLogControl::outputLog("kill adb process after forward failed. error: %s", qUtf8Printable(errorOrNull(error)));
        return false;
    }
    if (owner)
        owner->portTable().insertAvailablePort(*local, QStringLiteral("%1:%2").arg(m_deviceID).arg(*local));
    return true;
}

bool ADBDevice::forward9088(int* local)
{
    int port = local && *local > 0 ? *local : m_forwardPort.load();
    if (port <= 0)
        return false;
    if (!forwardPort(&port, serviceRemotePort))
        return false;
    PCLogControl::outputLog("ADBDevice:forward9088,return yes");
    setDeviceAddress(port);
    m_forwardPort = port;
    if (local)
        *local = port;
    return true;
}

bool ADBDevice::getOsType()
{
    m_isRUVDevice = deviceIsRuv();
    PCLogControl::outputLog("ADBDevice:deviceIsRuv:the deivce package is %s", m_isRUVDevice ? "pkg" : "apk");
    return m_isRUVDevice;
}

bool ADBDevice::deviceIsRuv()
{
    if (m_isAcmDevice)
        return false;
    QString output;
    for (int run = 1; run <= 5; ++run) {
        OBLError error;
        output = executeAdbTask({QStringLiteral("shell"), QStringLiteral("getprop"), QStringLiteral("ro.build.type.os")},
                                0, &error);
        if (!isErrorSet(error))
            break;
        PCLogControl::outputLog("deviceIsRuv retry [%d] ", run);
    }
    return output.toLower().contains(QLatin1String("ruv"));
}

bool ADBDevice::deviceIsRuv(OBLError* error)
{
    if (m_isAcmDevice)
        return false;
    QString output;
    OBLError last;
    for (int run = 1; run <= 5; ++run) {
        last = OBLError();
        output = executeAdbTask({QStringLiteral("shell"), QStringLiteral("getprop"), QStringLiteral("ro.build.type.os")},
                                0, &last);
        if (run >= 2 && m_isRealAcmDevice && !m_isAcmDevice && AdbRunner::isDeviceNotFound(output)) {
            PCLogControl::outputLog("deviceIsRuv: l: %d", run);
            last = OBLError(QStringLiteral("404"), 404);
            break;
        }
        PCLogControl::outputLog("deviceIsRuv retry [%d] ", run);
        if (!isErrorSet(last) || output.trimmed().isEmpty())
            break;
    }
    setError(error, last);
    if (isErrorSet(last))
        return false;
    return output.toLower().contains(QLatin1String("ruv"));
}

void ADBDevice::judgeACM(bool judge)
{
    if (!judge) {
        m_isAcmDevice = false;
        return;
    }
    const bool supportACM = modelOf(deviceDict(), m_pid).value(QStringLiteral("supportACM")).toString() == "1";
    m_isAcmDevice = supportACM;
    m_isRealAcmDevice = supportACM;
}

std::optional<QStringList> ADBDevice::getMid_Cid()
{
    QStringList answers;
    for (const char* property : {"ro.mid", "ro.cid"}) {
        OBLError error;
        const QString output =
            executeAdbTask({QStringLiteral("shell"), QStringLiteral("getprop"), QString::fromLatin1(property)}, 0, &error);
        if (isErrorSet(error))
            return std::nullopt;
        answers << output;
    }
    return answers;
}

QString ADBDevice::getApkVersion(OBLError* error)
{
    clearError(error);
    std::shared_ptr<WSPSApkInfo> answer;
    OBLError last;
    bool attempted = false;
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (USBScanner::getCurrentPluginTimespan() != timestamp())
            break; // another plug has begun
        attempted = true;
        last = OBLError();
        answer = RUDURPlatformServiceGetApkVersion(*this, 5, &last);
        if (isErrorSet(last))
            continue;
        sleepSeconds(1);
        break;
    }
    if (isErrorSet(last)) {
        PCLogControl::outputLog("getApkVersion error %s", qUtf8Printable(errorOrNull(last)));
        setError(error, last);
        return {};
    }
    if (!attempted || !answer)
        return {};
    PCLogControl::outputLog("got apk version %s", qUtf8Printable(answer->android_version()));
    return answer->android_version();
}

bool ADBDevice::getIsDeviceOwner(OBLError* error)
{
    OBLError last;
    const QString answer = RUDURPlatformServiceIsDeviceOwner(*this, 5, &last);
    if (isErrorSet(last)) {
        PCLogControl::outputLog("getIsDeviceOwner error %s", qUtf8Printable(errorOrNull(last)));
        setError(error, last);
        return false;
    }
    clearError(error);
    return answer == QLatin1String("true");
}

QString ADBDevice::packageName() const
{
    return m_isRUVDevice ? RuvPackage : AndroidPackage;
}

int ADBDevice::isApkInstalled(OBLError* error)
{
    clearError(error);
    if (m_isAcmDevice)
        return 1;
    OBLError last;
    const QString output =
        executeAdbTask({QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("path"), packageName()}, 0, &last);
    if (isErrorSet(last)) {
        // `pm path` of a package the phone lacks exits 1 without a word.
        if (last.domain() == DCDomain && last.code() == 4 && output.trimmed().isEmpty())
            return 0;
        setError(error, last);
        return -1;
    }
    if (output.startsWith(QLatin1String("package:/system")))
        return 1;
    if (output.startsWith(QLatin1String("package:")))
        return 2;
    return 0;
}

QString ADBDevice::runUntil(const QStringList& args, const QStringList& accepted, OBLError* error)
{
    QString output;
    for (int run = 1; run <= 5; ++run) {
        *error = OBLError();
        output = executeAdbTask(args, 0, error);
        for (const QString& word : accepted) {
            if (output.contains(word))
                return output;
        }
        if (run < 5)
            sleepSeconds(1);
    }
    return output;
}

bool ADBDevice::startAndroidZeltoSync(OBLError* error)
{
    if (m_isAcmDevice) {
        if (!openApkFromMtp())
            return false;
        if (gestaltSystemVersionMinor == 11)
            automountFromMtpOn1011();
        return true;
    }
    clearError(error);
    const QStringList started{QStringLiteral("Starting"), QStringLiteral("Broadcasting")};
    OBLError last;
    runUntil({QStringLiteral("shell"), QStringLiteral("am"), QStringLiteral("startservice"), QStringLiteral("-a"),
              m_isRUVDevice ? RuvServiceAction : AndroidServiceAction},
             started, &last);
    if (isErrorSet(last)) {
        setError(error, last);
        return false;
    }
    runUntil({QStringLiteral("shell"), QStringLiteral("am"), QStringLiteral("broadcast"), QStringLiteral("-a"),
              SyncToolAction},
             started, &last);
    if (isErrorSet(last)) {
        setError(error, last);
        return false;
    }
    int port = m_forwardPort;
    return forward9088(&port);
}

QString ADBDevice::packagePath(bool dashR) const
{
    USBScanner* const owner = scanner();
    if (!owner)
        return {};
    if (m_isRUVDevice)
        return owner->localPKGPath();
    return dashR ? owner->localAPKPath() : owner->localAPKPath2();
}

bool ADBDevice::installPackage(const QString& path, OBLError* error)
{
    executeAdbTask({QStringLiteral("install"), QStringLiteral("-r"), path}, installTimeout, error);
    return !isErrorSet(*error);
}

bool ADBDevice::installAndroidZeltoSyncWithDashR(bool dashR, OBLError* error)
{
    clearError(error);
    PCLogControl::outputLog("installing apk");
    const QString path = packagePath(dashR);
    OBLError last;
    for (int attempt = 0; attempt < 3; ++attempt) {
        last = OBLError();
        if (m_isAcmDevice) {
            sendApkByAcm(path, &last);
        } else if (m_bIsOdmDevice) {
            installPackage(siblingPackage(path, "_zeltoOdm.apk"), &last);
        } else {
            bool signedOtherwise = true;
            if (dashR) {
                const QString output =
                    executeAdbTask({QStringLiteral("install"), QStringLiteral("-r"), path}, installTimeout, &last);
                signedOtherwise = output.contains(QLatin1String(InconsistentCertificates));
                if (signedOtherwise)
                    last = OBLError();
            }
            if (signedOtherwise) {
                const QString output = executeAdbTask(
                    {QStringLiteral("install"), QStringLiteral("-r"), siblingPackage(path, "_zeltoDebug.apk")},
                    installTimeout, &last);
                if (output.contains(QLatin1String(InconsistentCertificates))) {
                    last = OBLError();
                    installPackage(siblingPackage(path, "_zeltoRelease.apk"), &last);
                }
            }
        }
        if (!isErrorSet(last))
            return startAndroidZeltoSync(error);
    }
    setError(error, last);
    return false;
}

bool ADBDevice::isApkAlive(OBLError* error)
{
    OBLError last;
    const QString answer = RUDURDiverseServiceAlive_get(*this, 5, &last);
    setError(error, last);
    return !isErrorSet(last) && answer == QLatin1String("true");
}

bool ADBDevice::waitApkToLive(int count, OBLError* error)
{
    PCLogControl::outputLog("waiting for apk alive...");
    OBLError last;
    bool alive = isApkAlive(&last);
    for (int retries = 0; !alive && retries < count; ++retries) {
        if ((last.domain() == DCDomain && last.code() == 45) || isConnectionFailure(last)) {
            PCLogControl::outputLog("waitApkToLive: error[%s]", qUtf8Printable(errorOrNull(last)));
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

qint64 ADBDevice::getVersionNumberByString(const QString& version)
{
    if (version.isNull())
        return 0;
    const QStringList parts = normaliseValuesFromArray(version.split('.'));
    qint64 number = 0;
    qint64 weight = 1;
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        number += parts[i].toLongLong() * weight;
        weight *= 1000;
    }
    return number;
}

int ADBDevice::isDeviceNewest(const QString& local, const QString& device)
{
    if (local.isNull() || device.isNull())
        return 1;
    PCLogControl::outputLog("Call isDeviceNewest function:local version[%s] and device's[%s].", qUtf8Printable(local),
                            qUtf8Printable(device));
    const QStringList localParts = local.split('.', Qt::SkipEmptyParts);
    const QStringList deviceParts = device.split('.');
    if (localParts.isEmpty())
        return 0;
    const qsizetype common = qMin(localParts.size(), deviceParts.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int l = QString(localParts[i]).remove(QLatin1String("main")).toInt();
        const int d = QString(deviceParts[i]).remove(QLatin1String("main")).toInt();
        if (d > l)
            return -1;
        if (d < l)
            return i == 0 ? -2 : 1;
    }
    return 0;
}

QStringList ADBDevice::normaliseValuesFromArray(const QStringList& parts)
{
    QStringList normalised = parts;
    while (normalised.size() < 3)
        normalised << QStringLiteral("0");
    return normalised;
}

bool ADBDevice::prepareApkForConnection(OBLError* error)
{
    if (m_isAPKPrepared) {
        PCLogControl::outputLog("apk is prepared, skip it");
        if (needUnplugNotify())
            setUnMountInit();
        return true;
    }
    PCLogControl::outputLog("prepareApkForConnection");
    clearError(error);
    OBLError last;
    // A phone without the application has nothing that could answer the
    // version query, whose attempts wait for the application to start: the
    // package manager's answer decides, and the application is installed
    // at once.
    OBLError probe;
    const bool absent = !m_isAcmDevice && isApkInstalled(&probe) == 0;
    if (absent)
        PCLogControl::outputLog("the application is not installed: no version to ask for");
    QString dev = absent ? QString() : getApkVersion(&last);
    const bool major1 = dev.isNull() || dev.split('.').value(0) == QLatin1String("1");

    const QStringList devParts = dev.split('.', Qt::SkipEmptyParts);
    if (!devParts.isEmpty()) {
        const int first = devParts.value(0).toInt();
        const int second = devParts.value(1).toInt();
        const int third = devParts.value(2).toInt();
        const bool atLeast207 = first >= 3 || (first == 2 && second >= 1) || (first == 2 && second == 0 && third >= 7);
        if (atLeast207) {
            OBLError ownerError;
            if (!getIsDeviceOwner(&ownerError)) {
                PCLogControl::outputLog("getIsDeviceOwner.. false. error[%s]", qUtf8Printable(errorOrNull(ownerError)));
                setError(error, isErrorSet(ownerError) ? ownerError : DCErrorWithCode(55));
                return false;
            }
        }
    }

    m_isSpecialVersion = dev.startsWith(QLatin1String("2.0.23.0"));
    USBScanner* const owner = scanner();
    QString local;
    if (owner)
        local = m_isRUVDevice ? owner->localPKGVersion() : (major1 ? owner->localAPKVersion() : owner->localAPKVersion2());

    PCLogControl::outputLog("checking if apk installed...");
    last = OBLError();
    const int installed = isApkInstalled(&last);
    if (installed < 0) {
        PCLogControl::outputLog("checking if apk installed... failed. error[%s]", qUtf8Printable(errorOrNull(last)));
        setError(error, DCErrorWithCode(29));
        return false;
    }
    if (installed == 0) {
        PCLogControl::outputLog("not installed yet, try installing...");
        if (!installAndroidZeltoSyncWithDashR(major1, &last)) {
            PCLogControl::outputLog("install failed");
            setError(error, last);
            return false;
        }
    }

    PCLogControl::outputLog("checking device's apk version...");
    last = OBLError();
    dev = getApkVersion(&last);
    if (USBScanner::getCurrentPluginTimespan() != timestamp()) {
        PCLogControl::outputLog("prepareApkForConnection: anoher plug in");
        return false;
    }
    if (m_isAcmDevice && dev.isNull()) {
        PCLogControl::outputLog("ACM Device, but has no apk installed.");
        setError(error, last);
        return false;
    }
    if (isConnectionFailure(last)) {
        setError(error, last);
        return false;
    }

    if (dev.isNull()) {
        PCLogControl::outputLog("can not get version, retrying...");
        startAndroidZeltoSync(&last);
        last = OBLError();
        if (waitApkToLive(10, &last)) {
            dev = getApkVersion(&last);
            if (isConnectionFailure(last)) {
                setError(error, last);
                return false;
            }
        } else {
            PCLogControl::outputLog("apk not alive when get version. error[%s]", qUtf8Printable(errorOrNull(last)));
            if (isConnectionFailure(last)) {
                setError(error, last);
                return false;
            }
        }
    }

    if (!judgeScreenLock() && !needUnplugNotify() && !defaultStorage())
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(SHOW_NO_STORAGE_MESSAGE, PCDevicePtr(shared_from_this())));

    // The mass-storage kinds release the phone's volumes for the desktop here.
    if (m_isRealAcmDevice && m_pid != 2011 && m_pid != 2010)
        waitACMMountPC();
    else
        setWaitMountPC_OK();
    setUnMountInit();

    int r = isDeviceNewest(local, dev);
    if (dev.isNull() || r == 1) {
        bool keep = false;
        if (r == 1) {
            OBLError infoError;
            const auto info = RUDURPlatformServiceGetPlatformInfo(*this, 0, &infoError);
            keep = info && info->android_os_Build_VERSION_RELEASE() == QLatin1String("6.0")
                   && dev == QLatin1String("2.0.34.0");
        }
        if (keep) {
            m_isAPKPrepared = true;
            return true;
        }
        for (int pass = 0; pass < 3; ++pass) {
            PCLogControl::outputLog("local version[%s] is newer than device's[%s], need install apk.",
                                    qUtf8Printable(local), qUtf8Printable(dev));
            last = OBLError();
            if (!installAndroidZeltoSyncWithDashR(major1, &last)) {
                PCLogControl::outputLog("failed to reinstall apk");
                setError(error, last);
                return false;
            }
            if (!waitApkToLive(10, &last)) {
                PCLogControl::outputLog("apk not alive");
                setError(error, last);
                return false;
            }
            QString fresh = dev;
            for (int read = 0; read < 28 && fresh == dev; ++read) {
                if (read > 0)
                    sleepSeconds(0.5);
                fresh = getApkVersion(&last);
            }
            if (fresh != dev) {
                dev = fresh;
                r = isDeviceNewest(local, dev);
                break;
            }
            PCLogControl::outputLog("new remoteVersion:%s,old remoteVersion:%s,begin retry.", qUtf8Printable(fresh),
                                    qUtf8Printable(dev));
        }
    }
    if (r == -1) {
        PCLogControl::outputLog("local version[%s] is not newer than device's[%s], need update app.",
                                qUtf8Printable(local), qUtf8Printable(dev));
        setError(error, DCErrorWithCode(29));
        return false;
    }

    bool prepared = false;
    if (dev.isNull()) {
        PCLogControl::outputLog("fail to get version, give up");
    } else if (r == 0) {
        PCLogControl::outputLog("local version is the same as the device's, it's ok. local version[%s], device's[%s]",
                                qUtf8Printable(local), qUtf8Printable(dev));
        prepared = true;
    } else if (r == -2) {
        PCLogControl::outputLog("local version[%s] main id is not same as device's[%s], not need update apk.",
                                qUtf8Printable(local), qUtf8Printable(dev));
        prepared = true;
    } else {
        PCLogControl::outputLog("local version[%s] is newer than device's[%s], prepare failed.", qUtf8Printable(local),
                                qUtf8Printable(dev));
    }
    setError(error, last);
    if (prepared)
        m_isAPKPrepared = true;
    return prepared;
}

bool ADBDevice::judgeScreenLock()
{
    if (m_isRUVDevice)
        return false;
    std::shared_ptr<WSScreenLockedState> state;
    for (int call = 0; call < 3; ++call) {
        OBLError error;
        state = RUDURDiverseServiceIsScreenLocked(*this, 5, &error);
        if (!isErrorSet(error))
            break;
    }
    if (!state) {
        PCLogControl::outputLog("WSScreenLockedState isLock is nil");
        return false;
    }
    const bool locked = WSTextConversions::boolValue(state->content());
    PCLogControl::outputLog("WSScreenLockedState content: %s", yesNo(locked));
    if (!locked)
        return false;
    m_isScreenLock = true;
    PCLogControl::outputLog("WSScreenLockedState isLock is yse");
    OBLNotificationCenter::defaultCenter()->post(SHOW_SC_MESSAGE);
    return true;
}

bool ADBDevice::sendApkByAcm(const QString& path, OBLError* error)
{
    bool entered = false;
    QString mountPoint;
    if (answersInitApkUpgrade()) {
        mountPoint = initApkUpgrade(&entered);
        PCLogControl::outputLog("sendApkByAcm:mountPoint:%s", qUtf8Printable(mountPoint));
        if (mountPoint.isEmpty()) {
            PCLogControl::outputLog("sendApkByAcm:can't find mountPoint");
            return false;
        }
    }

    int kind = 0;
    if (const auto info = RUDURPlatformServiceGetPlatformInfo(*this, 5, nullptr)) {
        const QString tags = info->android_os_Build_TAGS();
        PCLogControl::outputLog("sendApkByAcm:%s", qUtf8Printable(tags));
        kind = tags == QLatin1String("test-keys") ? 1 : tags == QLatin1String("release-keys") ? 2 : 0;
    }

    const QString folder = mountPoint.isEmpty() ? QStringLiteral("/sdcard/Android/data") : mountPoint;
    const QString plainName = folder + QStringLiteral("/AndroidZeltoSync.apk");
    const QString debugName = folder + QStringLiteral("/AndroidZeltoSync1.apk");
    const QString releaseName = folder + QStringLiteral("/AndroidZeltoSync2.apk");
    const QString odmName = folder + QStringLiteral("/AndroidZeltoSync_odm.apk");
    PCLogControl::outputLog("%s", qUtf8Printable(plainName));

    auto readIfThere = [](const QString& file) -> std::optional<QByteArray> {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return f.readAll();
    };
    std::optional<QByteArray> plain = readIfThere(path);
    if (!plain)
        plain = readIfThere(QFileInfo(path).dir().filePath(QStringLiteral("AndroidZeltoSync.apk")));
    const std::optional<QByteArray> debug = readIfThere(siblingPackage(path, "_zeltoDebug.apk"));
    const std::optional<QByteArray> release = readIfThere(siblingPackage(path, "_zeltoRelease.apk"));
    const std::optional<QByteArray> odm = readIfThere(siblingPackage(path, "_zeltoOdm.apk"));

    OBLError last;
    bool upgraded = false;
    auto upgradeFrom = [&](const QString& name) {
        OBLError upgradeError;
        const QString answer = RUDURAppServiceUpgradeMyself(*this, name, 0, &upgradeError);
        PCLogControl::outputLog("upgrademyself[%s] result[%s]", qUtf8Printable(name), qUtf8Printable(answer));
        if (isErrorSet(upgradeError)) {
            PCLogControl::outputLog("sendApkByAcm: upgrademyself: error: %s", qUtf8Printable(errorOrNull(upgradeError)));
            last = upgradeError;
        }
        return answer == QLatin1String("true") && !isErrorSet(upgradeError);
    };
    auto upload = [&](const QByteArray& data, const QString& name, quint32 timeout) {
        OBLError uploadError;
        RUDURFileServiceUploadEx(*this, name, data, timeout, &uploadError);
        if (isErrorSet(uploadError))
            last = uploadError;
        return !isErrorSet(uploadError);
    };

    bool plainDone = false, debugDone = false, releaseDone = false;
    bool refused = false;
    for (int pass = 0; pass < 5 && !upgraded && !refused; ++pass) {
        last = OBLError();
        if (m_bIsOdmDevice) {
            PCLogControl::outputLog("sendApkByAcm:ZELTO_ODM[%s]", qUtf8Printable(odmName));
            if (!odm || !upload(*odm, odmName, uploadTimeout))
                continue;
            upgraded = upgradeFrom(odmName);
            refused = !upgraded;
            continue;
        }
        quint32 timeout = uploadTimeout;
        OBLError versionError;
        const auto version = RUDURPlatformServiceGetApkVersion(*this, 4, &versionError);
        const bool special = version && version->android_version().startsWith(QLatin1String("1.8.0.24"));
        if (m_isSpecialVersion) {
            PCLogControl::outputLog("isSpecialVersion timeout=600,%s", qUtf8Printable(plainName));
            timeout = 600;
        }
        if (special) {
            PCLogControl::outputLog("sendApkByAcm:1.8.0.24,speical");
            plainDone = debugDone = true;
        } else {
            if (plain && !plainDone) {
                PCLogControl::outputLog("sendApkByAcm:PAVEX_APK[%s]", qUtf8Printable(plainName));
                if (!upload(*plain, plainName, timeout))
                    continue;
                plainDone = true;
            }
            if (!debugDone && kind != 2 && debug) {
                PCLogControl::outputLog("sendApkByAcm:ZELTO_Debug[%s]", qUtf8Printable(debugName));
                if (!upload(*debug, debugName, timeout))
                    continue;
                debugDone = true;
            }
        }
        if (!releaseDone && release && kind != 1) {
            PCLogControl::outputLog("sendApkByAcm:ZELTO_Release[%s]", qUtf8Printable(releaseName));
            if (!upload(*release, releaseName, timeout))
                continue;
            // Done once it reached the phone, whatever the plain package does.
            releaseDone = true;
        }
        if (!plainDone)
            continue;
        if (plainDone && (debugDone || releaseDone)) {
            upgraded = upgradeFrom(special ? releaseName : plainName);
            refused = !upgraded;
        }
    }
    if (isErrorSet(last)) {
        PCLogControl::outputLog("sendApkByAcm: error: %s", qUtf8Printable(errorOrNull(last)));
        setError(error, last);
        return false;
    }
    // Nothing reached the phone (no package, or the phone never took one):
    // the application is not available, whatever the passes said.
    if (!upgraded) {
        setError(error, DCErrorWithCode(29));
        return false;
    }
    sleepSeconds(3);
    if (entered)
        initApkUpgradeEnd();
    return true;
}

void ADBDevice::doSpecialAction()
{
    PCLogControl::outputLog("doSpecialAction start %s,%d", qUtf8Printable(m_deviceID), int(m_isSpecialVersion.load()));
    if (!m_isSpecialVersion)
        return;
    PCLogControl::outputLog("doSpecialAction isSpecialVersion");
    if (!answersInitApkUpgrade())
        return;
    bool entered = false;
    const QString mountPoint = initApkUpgrade(&entered);
    PCLogControl::outputLog("sendApkByAcm:mountPoint:%s", qUtf8Printable(mountPoint));
    if (mountPoint.isEmpty()) {
        PCLogControl::outputLog("sendApkByAcm:can't find mountPoint");
        return;
    }
    for (const char* name : {"/ZELTO_READ_ACM_DATA_FILE", "/ZELTO_WRITE_ACM_DATA_FILE"}) {
        OBLError error;
        RUDURFileServiceDelete(*this, mountPoint + QLatin1String(name), 30, &error);
        if (isErrorSet(error))
            PCLogControl::outputLog("doSpecialAction Error:%s", qUtf8Printable(errorOrNull(error)));
    }
}

bool ADBDevice::fixup(OBLError* error)
{
    OBLNotificationCenter::defaultCenter()->post(DORELISTENSOCKET);
    PCLogControl::outputLog("ADBDevice %s: fixing up...", qUtf8Printable(m_deviceID));
    if (!isInOBL()) {
        setError(error, DCErrorWithCode(45));
        return false;
    }
    cleanUp();
    return startAndroidZeltoSync(error);
}

bool ADBDevice::fixup2(OBLError* error)
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(DORELISTENSOCKET, true));
    PCLogControl::outputLog("ADBDevice %s: fixing up...", qUtf8Printable(m_deviceID));
    if (!isInOBL()) {
        setError(error, DCErrorWithCode(45));
        return false;
    }
    return startAndroidZeltoSync(error);
}

bool ADBDevice::setupDevice()
{
    if (m_isDeviceSetup) {
        PCLogControl::outputLog("Device has setup, skip it.");
        return true;
    }
    if (!DCDevice::setupDevice())
        return false;
    const bool fetched = fetchDeviceInfo();
    if (fetched)
        m_isDeviceSetup = true;
    return fetched;
}

void ADBDevice::enableDevice(double time)
{
    const std::scoped_lock lock(m_lock);
    if (time > timestamp()) {
        PCLogControl::outputLog("ADBDevice: enableDevice");
        setTimestamp(time);
        setAvailable(true);
    }
}

void ADBDevice::disableDevice(double time, bool)
{
    PCLogControl::outputLog("ADBDevice: disableDevice");
    const std::scoped_lock lock(m_lock);
    if (time > timestamp()) {
        setTimestamp(time);
        setAvailable(false);
        setIsInOBL(false);
        setCachedDevicePlaylists(std::nullopt);
        setStorageInfoList({});
        setInternalStorage(nullptr);
        setExternalStorage(nullptr);
        forgetBaseInfo();
    }
}

std::optional<QVariantMap> ADBDevice::getDeviceModel()
{
    PCLogControl::outputLog("ADBDevice: getDeviceModel: begin");
    QVariantMap model;
    model.insert(QStringLiteral("WQPhone"), isWQPhone(m_pid, {}, {}) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    if (!deviceName().isEmpty()) {
        model.insert(QStringLiteral("DeviceModel"), deviceName());
        return model;
    }
    if (m_isAcmDevice) {
        model.insert(QStringLiteral("DeviceModel"), QStringLiteral("Zelto Device"));
        return model;
    }
    QString name;
    OBLError error;
    for (int run = 0; run < 10; ++run) {
        if (run > 0)
            sleepSeconds(0.5);
        error = OBLError();
        const QString output =
            executeAdbTask({QStringLiteral("shell"), QStringLiteral("getprop"), QStringLiteral("ro.product.model")}, 0,
                           &error);
        if (!isErrorSet(error)) {
            name = output.trimmed();
            break;
        }
    }
    if (isErrorSet(error))
        PCLogControl::outputLog("ADBDevice: getDeviceModel: error:%s", qUtf8Printable(errorOrNull(error)));
    model.insert(QStringLiteral("DeviceModel"), name.isNull() ? QStringLiteral("") : name);
    PCLogControl::outputLog("ADBDevice: getDeviceModel: end");
    return model;
}

bool ADBDevice::isWQPhone(quint32 pid, const QString&, const QString&) const
{
    USBScanner* const owner = scanner();
    if (!owner)
        return false;
    return modelOf(owner->getDeviceXmlDict(), pid).value(QStringLiteral("supportFOTA")).toString() == "1";
}

void ADBDevice::setDeviceAddress(int port)
{
    DCDevice::setDeviceAddress(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

int ADBDevice::deviceOwnSocket(int) const
{
    return 0;
}

#define ADB_NOT_IMPLEMENTED(name)                                                                                      \
    void ADBDevice::name()                                                                                             \
    {                                                                                                                  \
        PCLogControl::outputLog("ADBDevice: " #name " not implemented");                                               \
    }

bool ADBDevice::doForwarding()
{
    PCLogControl::outputLog("ADBDevice: doForwarding not implemented");
    return false;
}
ADB_NOT_IMPLEMENTED(startFDHandler)
ADB_NOT_IMPLEMENTED(stopFDHandler)
ADB_NOT_IMPLEMENTED(readyToSync)
ADB_NOT_IMPLEMENTED(releaseDevicePorts)
ADB_NOT_IMPLEMENTED(releaseDeviceHandler)
ADB_NOT_IMPLEMENTED(releaseLibmtp)
ADB_NOT_IMPLEMENTED(releaseOnlyLibmtp)
#undef ADB_NOT_IMPLEMENTED

void ADBDevice::cleanUp()
{ }

QString ADBDevice::initApkUpgrade(bool* entered)
{
    if (entered)
        *entered = false;
    return {};
}

void ADBDevice::initApkUpgradeEnd()
{ }

size_t ADBDevice::hash() const
{
    return qHash(m_deviceID);
}
