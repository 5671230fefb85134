#include "PCAPPUpdateManager.h"

#include "PCDeviceMgr.h"
#include "PCHttpHelper.h"
#include "PCHttpRequest.h"
#include "PCIniReader.h"
#include "PCVersionComparator.h"

#include "DataAES.h"
#include "OBLTaskQueue.h"
#include "PCSettings.h"
#include "QVMessageBox.h"
#include "OBLBundle.h"
#include "OBLError.h"
#include "OBLLocalization.h"
#include "OBLUserDefaults.h"
#include "PCDeviceXml.h"
#include "PCLogControl.h"
#include "PropertyListReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantMap>

#include <minizip/unzip.h>
#include <plist/plist.h>

#include <cstdlib>
#include <optional>
#include <utility>

namespace {

const QString kIniFileName = QStringLiteral("Updateinfo_zelto.ini");
const QString kDownloadedVersionKey = QStringLiteral("DOWNLOADED_UPDATE_VERSION");
const QString kDeviceImageVersionKey = QStringLiteral("DeviceImageVersion");
const QString kReleaseSection = QStringLiteral("Zelto_New_Mac");
const QString kTestSection = QStringLiteral("Zelto_Mac_Test");
const QString kNewestVersion = QStringLiteral("NewestVersion");
const QString kSessionUpdateVersion = QStringLiteral("SessionUpdateVersion");
const QString kTypeKey = QStringLiteral("type");
constexpr qint64 kTestChannelFlag = 2;

// A picture archive larger than this, packed or unpacked, is refused: the
// pictures of every model together stay far below it.
constexpr qint64 kMaximumArchiveBytes = 256LL * 1024 * 1024;

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The version of the pictures on disk; empty when the file is missing or
// cannot be read (then the pictures count as the first version and are
// fetched again).
QString readPictureVersion(const QString& plistPath)
{
    if (!QFileInfo::exists(plistPath))
        return {};
    QString error;
    const std::optional<QVariantMap> root = PropertyListReader::readDictionaryFile(plistPath, &error);
    if (!root) {
        PCLogControl::outputLog("PCAPPUpdateManager picture version not read: %s", qPrintable(error));
        return {};
    }
    const QVariant version = root->value(kDeviceImageVersionKey);
    return version.typeId() == QMetaType::QString ? version.toString() : QString();
}

bool writePictureVersion(const QString& plistPath, const QString& version)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, kDeviceImageVersionKey.toUtf8().constData(), plist_new_string(version.toUtf8().constData()));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    const QByteArray bytes(xml, qsizetype(length));
    std::free(xml);
    plist_free(root);
    return writeAtomically(plistPath, bytes);
}

// An archive entry's path inside the picture folder, or null when it would
// land outside it (absolute, "..", a drive or a back slash).
QString safeEntryPath(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':'))
        return {};
    for (const QString& part : name.split(u'/')) {
        if (part == QLatin1String(".."))
            return {};
    }
    return QDir::cleanPath(name);
}

struct ArchiveEntry
{
    QString path;
    bool folder = false;
};

// The entries of the archive, none when one of them is unsafe or the whole
// would unpack to more than the limit.
std::optional<QList<ArchiveEntry>> checkedEntries(unzFile archive)
{
    QList<ArchiveEntry> entries;
    qint64 total = 0;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        unz_file_info64 info{};
        char name[1024] = {};
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            return std::nullopt;
        const QString raw = QString::fromUtf8(name);
        const QString path = safeEntryPath(raw);
        if (path.isNull()) {
            PCLogControl::outputLog("device image entry refused: %s", qUtf8Printable(raw));
            return std::nullopt;
        }
        total += qint64(info.uncompressed_size);
        if (total > kMaximumArchiveBytes) {
            PCLogControl::outputLog("device image archive refused: too large");
            return std::nullopt;
        }
        entries.append({path, raw.endsWith(u'/')});
    }
    return entries;
}

bool unpackArchive(const QString& zipPath, const QString& target)
{
    const QByteArray encoded = QFile::encodeName(zipPath);
    unzFile archive = unzOpen64(encoded.constData());
    if (!archive)
        return false;
    const auto closeArchive = qScopeGuard([&] { unzClose(archive); });
    const std::optional<QList<ArchiveEntry>> entries = checkedEntries(archive);
    if (!entries)
        return false;
    const QDir root(target);
    int index = 0;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive), ++index) {
        if (index >= entries->size())
            return false;
        const ArchiveEntry& entry = entries->at(index);
        const QString destination = root.filePath(entry.path);
        if (entry.folder) {
            QDir().mkpath(destination);
            continue;
        }
        QDir().mkpath(QFileInfo(destination).absolutePath());
        if (unzOpenCurrentFile(archive) != UNZ_OK)
            return false;
        QSaveFile file(destination);
        bool good = file.open(QIODevice::WriteOnly);
        char buffer[64 * 1024];
        qint64 written = 0;
        for (int read = 0; good && (read = unzReadCurrentFile(archive, buffer, sizeof buffer)) != 0;) {
            written += read;
            // The sizes in the directory were checked; the data must keep to them.
            good = read > 0 && written <= kMaximumArchiveBytes && file.write(buffer, read) == read;
        }
        unzCloseCurrentFile(archive);
        if (!good || !file.commit())
            return false;
    }
    return true;
}

} // namespace

APPUpdateDelegate::~APPUpdateDelegate() = default;
void APPUpdateDelegate::newVersionAvaliable(PCAPPUpdateManager*, const QString&) {}
void APPUpdateDelegate::appIsLatestVersion(PCAPPUpdateManager*, const QString&) {}
void APPUpdateDelegate::appUpdateError(PCAPPUpdateManager*, const OBLError&) {}
void APPUpdateDelegate::appStartDownload(PCAPPUpdateManager*) {}
void APPUpdateDelegate::appDownloading(PCAPPUpdateManager*, float) {}
void APPUpdateDelegate::appFinishDownload(PCAPPUpdateManager*) {}

struct PCAPPUpdateManager::State
{
    std::unique_ptr<PCIniReader> iniReader = std::make_unique<PCIniReader>();
    // The one asynchronous download, and the link document of the setup
    // package (fetched beside it).
    std::unique_ptr<PCHttpRequest> httpRequest;
    std::unique_ptr<PCHttpRequest> linkConnection;
    QString lastVersion;
    QString lastVersionSec;
    qint64 currentSize = 0;
    QString appName = QStringLiteral("Orbilo");
    QString currentVersion;
    QString setupFilePath;
    QString iniPath;
    QString fileName;
    QString fileURL;
    float fileSize = 0;
    float downloadProcess = 0;
    QString newestDeviceImageVersion;
    QString deviceImageVersion;
    bool isDownloadingDeviceImage = false;
    std::shared_ptr<QVAppUpdateOp> updateOp;
};

PCAPPUpdateManager::PCAPPUpdateManager() : m_state(std::make_unique<State>())
{
    const QVariantMap info = OBLBundle::mainBundle().infoDictionary();
    m_state->currentVersion = info.value(QStringLiteral("CFBundleVersion")).toString();
    m_downloadFlag.store(PCIniReader::leadingInteger(info.value(QStringLiteral("OBLivingUpdateFlag")).toString()));
    const QString pictures = deviceSupportDir();
    QDir().mkpath(pictures);
    const QString plistPath = QDir(pictures).filePath(QStringLiteral("info.plist"));
    m_state->deviceImageVersion = readPictureVersion(plistPath);
    if (m_state->deviceImageVersion.isEmpty()) {
        m_state->deviceImageVersion = QStringLiteral("0.0.1");
        writePictureVersion(plistPath, m_state->deviceImageVersion);
    }
    QFile::remove(QDir(pictures).filePath(QStringLiteral("temp.zip")));
}

PCAPPUpdateManager::~PCAPPUpdateManager()
{
    endCheckInBackground();
    cancelRequests();
    if (const auto op = updateOp())
        op->setUpdateDelegate(nullptr);
}

void PCAPPUpdateManager::cancelRequests()
{
    std::unique_ptr<PCHttpRequest> request;
    std::unique_ptr<PCHttpRequest> link;
    {
        const std::scoped_lock lock(m_lock);
        request = std::move(m_state->httpRequest);
        link = std::move(m_state->linkConnection);
    }
    // Destroyed outside the lock: each clears its callbacks, then joins.
    if (request)
        request->clearDelegatesAndCancel();
    if (link)
        link->clearDelegatesAndCancel();
}

QString PCAPPUpdateManager::updateAddress()
{
    return OBLUserDefaults::objectForKey(QStringLiteral("OBLUpdateAddress")).toString();
}

QString PCAPPUpdateManager::updateCheckAddress()
{
    const QString base = updateAddress();
    if (base.isEmpty())
        return {};
    QUrl address(base);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("OEM"), QStringLiteral("Zelto"));
    query.addQueryItem(QStringLiteral("InternalName"), QStringLiteral("Information"));
    address.setQuery(query);
    return address.toString();
}

OBLError PCAPPUpdateManager::managerError()
{
    return OBLError(errorDomain, errorCode,
                    {{OBLError::localizedDescriptionKey, text("LiveUpdate_latest_link_error_info")}});
}

QString PCAPPUpdateManager::updateCacheDirectory()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(path);
    return path;
}

QString PCAPPUpdateManager::pathForDataFile(const QString& name)
{
    return QDir(updateCacheDirectory()).filePath(name);
}

QString PCAPPUpdateManager::deviceSupportDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Zelto_DeviceImage");
}

QString PCAPPUpdateManager::lastVersion() const
{
    const std::scoped_lock lock(m_lock);
    return m_isNeedUpdate.load() ? m_state->lastVersion : m_state->currentVersion;
}

#define PC_STATE_ACCESSOR(Type, getter, field)                                                                         \
    Type PCAPPUpdateManager::getter() const                                                                            \
    {                                                                                                                  \
        const std::scoped_lock lock(m_lock);                                                                           \
        return m_state->field;                                                                                         \
    }
PC_STATE_ACCESSOR(QString, appName, appName)
PC_STATE_ACCESSOR(QString, currentVersion, currentVersion)
PC_STATE_ACCESSOR(QString, setupFilePath, setupFilePath)
PC_STATE_ACCESSOR(QString, mIniPath, iniPath)
PC_STATE_ACCESSOR(QString, mFileName, fileName)
PC_STATE_ACCESSOR(QString, mFileURL, fileURL)
PC_STATE_ACCESSOR(float, mFileSize, fileSize)
PC_STATE_ACCESSOR(float, mDownloadProcess, downloadProcess)
PC_STATE_ACCESSOR(QString, deviceImageVersion, deviceImageVersion)
PC_STATE_ACCESSOR(bool, isDownloadingDeviceImage, isDownloadingDeviceImage)
PC_STATE_ACCESSOR(std::shared_ptr<QVAppUpdateOp>, updateOp, updateOp)
#undef PC_STATE_ACCESSOR

void PCAPPUpdateManager::setAppName(const QString& name)
{
    const std::scoped_lock lock(m_lock);
    m_state->appName = name;
}

void PCAPPUpdateManager::setCurrentVersion(const QString& version)
{
    const std::scoped_lock lock(m_lock);
    m_state->currentVersion = version;
}

float PCAPPUpdateManager::getAppDownloadProcess() const
{
    return mDownloadProcess() * 100;
}

void PCAPPUpdateManager::startCheckInBackground(const QString& address)
{
    if (address.isEmpty())
        return;
    bool idle = false;
    if (!m_isChecking.compare_exchange_strong(idle, true))
        return;
    // The thread of the previous check has ended its check already: this
    // waits at most for its last steps.
    if (m_checkThread.joinable())
        m_checkThread.join();
    m_checkThread = std::thread([this, address] { runCheck(address); });
}

void PCAPPUpdateManager::endCheckInBackground()
{
    m_closing.store(true);
    if (m_checkThread.joinable())
        m_checkThread.join();
    m_closing.store(false);
}

void PCAPPUpdateManager::startCheck(const QString& address)
{
    if (address.isEmpty())
        return;
    bool idle = false;
    if (!m_isChecking.compare_exchange_strong(idle, true))
        return;
    runCheck(address);
}

void PCAPPUpdateManager::runCheck(const QString& address)
{
    m_isCheckComplete.store(false);
    const QString iniPath = pathForDataFile(kIniFileName);
    {
        const std::scoped_lock lock(m_lock);
        m_state->iniPath = iniPath;
    }
    if (QFileInfo::exists(iniPath)) {
        QFile::remove(iniPath);
        const std::scoped_lock lock(m_lock);
        m_state->iniReader = std::make_unique<PCIniReader>();
    }
    OBLError error;
    const std::optional<QByteArray> body =
        PCHttpHelper::getHtml(address, {}, QStringLiteral("get"), false, {}, {}, &error, &m_closing);
    if (body)
        writeAtomically(iniPath, AESEncryptWithPassphrase(*body, QString::fromLatin1(kUpdateInfoObfuscationKey)));
    evaluate(iniPath);
}

bool PCAPPUpdateManager::decideTestChannel(const PCIniReader& ini, QString* newest) const
{
    *newest = ini.get(kNewestVersion, kTestSection);
    const QString installed = currentVersion();
    if (newest->isEmpty() || installed.isEmpty() || !PCVersionComparator::isNewVersion(installed, *newest))
        return false;
    const QString path = ini.get(kSessionUpdateVersion, kTestSection);
    return !path.isEmpty() && !ini.get(*newest, path).isEmpty();
}

bool PCAPPUpdateManager::decideReleaseChannel(const PCIniReader& ini, QString* newest, QString* setupSection) const
{
    *newest = ini.get(kNewestVersion, kReleaseSection);
    if (ini.getInt(QStringLiteral("TestFlag"), kReleaseSection) != m_downloadFlag.load())
        return false;
    const QString path = ini.get(kSessionUpdateVersion, kReleaseSection);
    if (path.isEmpty())
        return false;
    // No comparison here: the upgrade path alone lists the versions offered
    // an update.
    *setupSection = ini.get(currentVersion(), path);
    return !setupSection->isEmpty();
}

void PCAPPUpdateManager::evaluate(const QString& iniPath)
{
    PCIniReader ini;
    const bool usable = QFileInfo::exists(iniPath) && ini.parseFile(iniPath) && ini.getSection(QStringLiteral("Zelto"));
    if (!usable) {
        m_isNeedUpdate.store(false);
        m_isChecking.store(false);
        m_isCheckComplete.store(true);
        if (APPUpdateDelegate* target = delegate())
            target->appUpdateError(this, managerError());
        return;
    }
    const bool testChannel = m_downloadFlag.load() == kTestChannelFlag;
    QString newest;
    QString setupSection;
    const bool needed = testChannel ? decideTestChannel(ini, &newest) : decideReleaseChannel(ini, &newest, &setupSection);
    {
        const std::scoped_lock lock(m_lock);
        *m_state->iniReader = ini;
        m_state->lastVersion = newest;
        m_state->lastVersionSec = setupSection;
    }
    m_isNeedUpdate.store(needed);
    if (!needed) {
        updateDeviceConfig(ini, testChannel);
        updateDeviceImage(ini, testChannel);
    }
    if (APPUpdateDelegate* target = delegate()) {
        if (needed)
            target->newVersionAvaliable(this, newest);
        else
            target->appIsLatestVersion(this, newest);
    }
    m_isChecking.store(false);
    m_isCheckComplete.store(true);
}

void PCAPPUpdateManager::updateDeviceConfig(const PCIniReader& ini, bool testChannel)
{
    const QString section = testChannel ? QStringLiteral("Mac Device Config Test") : QStringLiteral("Mac Device Config");
    const QString newest = ini.get(kNewestVersion, section);
    const QString current = PCDeviceMgr::sharedPCDeviceMgr()->currentVersionOfDeviceFile();
    PCLogControl::outputLog("new:%s,cur:%s", qUtf8Printable(newest), qUtf8Printable(current));
    if (newest.isEmpty() || PCVersionComparator::getVersionComparatorProduct(newest) <=
                                PCVersionComparator::getVersionComparatorProduct(current))
        return;
    if (!testChannel && ini.getInt(QStringLiteral("TestFlag"), kReleaseSection) != m_downloadFlag.load())
        return;
    const QString path = ini.get(kSessionUpdateVersion, section);
    const QString catalogueSection = path.isEmpty() ? QString() : ini.get(newest, path);
    const QString link = catalogueSection.isEmpty() ? QString() : ini.get(QStringLiteral("URL"), catalogueSection);
    if (link.isEmpty())
        return;
    const QString address = PCHttpHelper::getText(link.trimmed(), &m_closing).trimmed();
    const QString catalogue = address.isEmpty() ? QString() : PCHttpHelper::getText(address, &m_closing);
    const QString target = PCDeviceXml::overlayCatalogPath();
    PCLogControl::outputLog("download device.xml to path: %s", qUtf8Printable(target));
    const QByteArray bytes = catalogue.toUtf8();
    // Only a catalogue that reads replaces the one in use; the previous
    // overlay stays beside it as ".bak".
    QString parseError;
    if (!bytes.isEmpty() && PCDeviceXml::parse(bytes, &parseError)) {
        PCLogControl::outputLog("download device.xml result: %s", qUtf8Printable(catalogue));
        const QString previous = target + QStringLiteral(".bak");
        if (QFileInfo::exists(target)) {
            QFile::remove(previous);
            QFile::copy(target, previous);
        }
        const QByteArray sealed =
            PCDeviceXml::isPlain(bytes) ? AESEncryptWithPassphrase(bytes, PCDeviceXml::passphrase()) : bytes;
        if (!writeAtomically(target, sealed))
            return;
        PCDeviceXml::sharedPCDeviceXml()->reload();
        deviceConfigFileUpdated();
        return;
    }
    PCLogControl::outputLog("download device.xml error");
    if (!parseError.isEmpty())
        PCLogControl::outputLog("load device.xml failed: %s", qUtf8Printable(parseError));
    // Without any catalogue at all the backup copy stands in.
    if (QFileInfo::exists(target) || QFileInfo::exists(PCDeviceXml::catalogPath()))
        return;
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (QFile::copy(PCDeviceXml::backupPath(), target)) {
        PCDeviceXml::sharedPCDeviceXml()->reload();
        deviceConfigFileUpdated();
    }
}

void PCAPPUpdateManager::updateDeviceImage(const PCIniReader& ini, bool testChannel)
{
    const QString section = testChannel ? QStringLiteral("Mac_Device_Image_Test") : QStringLiteral("Mac_Device_Image");
    const QString newest = ini.get(kNewestVersion, section);
    QString url;
    {
        const std::scoped_lock lock(m_lock);
        const QString installed = m_state->deviceImageVersion;
        if (newest.isEmpty() || installed.isEmpty() || m_state->isDownloadingDeviceImage ||
            PCVersionComparator::getVersionComparatorProduct(installed) >=
                PCVersionComparator::getVersionComparatorProduct(newest))
            return;
        m_state->isDownloadingDeviceImage = true;
        m_state->newestDeviceImageVersion = newest;
        url = ini.get(QStringLiteral("URL"), section).trimmed();
    }
    downloadFile(url, {}, QStringLiteral("macimage"));
}

void PCAPPUpdateManager::downloadFile(const QString& url, const QString& destination, const QString& kind)
{
    auto request = std::make_unique<PCHttpRequest>(url, destination, QVariantMap{{kTypeKey, kind}});
    if (kind == QLatin1String("zip"))
        request->setMaximumSize(kMaximumArchiveBytes);
    request->setCallbacks({
        [this](const QVariantMap& info, const QString& body) { requestFinished(info, body); },
        [this](const QVariantMap& info, qint64 bytes) { requestReceived(info, bytes); },
        [this](const QVariantMap& info, const OBLError& error) { requestFailed(info, error); },
    });
    std::unique_ptr<PCHttpRequest> previous;
    {
        const std::scoped_lock lock(m_lock);
        previous = std::exchange(m_state->httpRequest, std::move(request));
        m_state->httpRequest->startAsynchronous();
    }
    if (previous)
        previous->clearDelegatesAndCancel();
}

void PCAPPUpdateManager::requestFinished(const QVariantMap& info, const QString& body)
{
    const QString kind = info.value(kTypeKey).toString();
    if (kind == QLatin1String("macimage")) {
        downloadFile(body.trimmed(), QDir(deviceSupportDir()).filePath(QStringLiteral("temp.zip")),
                     QStringLiteral("zip"));
    } else if (kind == QLatin1String("zip")) {
        unpackDeviceImages();
    } else if (kind == QLatin1String("app")) {
        PCLogControl::outputLog("AppUpdate:requestFinished");
        m_isDownloadComplete.store(true);
        m_status.store(StatusIdle);
        if (APPUpdateDelegate* target = delegate())
            target->appFinishDownload(this);
        OBLUserDefaults::setObject(kDownloadedVersionKey, lastVersion());
        OBLUserDefaults::synchronize();
    }
}

void PCAPPUpdateManager::unpackDeviceImages()
{
    const QDir pictures(deviceSupportDir());
    const QString zipPath = pictures.filePath(QStringLiteral("temp.zip"));
    if (!QFileInfo::exists(zipPath))
        return;
    const bool unpacked = unpackArchive(zipPath, pictures.filePath(QStringLiteral("image")));
    QFile::remove(zipPath);
    const std::scoped_lock lock(m_lock);
    // A refused archive leaves the installed version, so a later check asks again.
    if (unpacked && writePictureVersion(pictures.filePath(QStringLiteral("info.plist")),
                                        m_state->newestDeviceImageVersion))
        m_state->deviceImageVersion = m_state->newestDeviceImageVersion;
    m_state->isDownloadingDeviceImage = false;
}

void PCAPPUpdateManager::requestReceived(const QVariantMap& info, qint64 bytes)
{
    if (info.value(kTypeKey).toString() != QLatin1String("app"))
        return;
    float progress = 0;
    {
        const std::scoped_lock lock(m_lock);
        if (m_state->fileSize <= 0)
            return;
        m_state->currentSize += bytes;
        m_state->downloadProcess = float(double(m_state->currentSize) / double(m_state->fileSize));
        progress = m_state->downloadProcess;
    }
    if (APPUpdateDelegate* target = delegate())
        target->appDownloading(this, progress);
}

void PCAPPUpdateManager::requestFailed(const QVariantMap&, const OBLError&)
{
    m_status.store(StatusFailed);
    if (APPUpdateDelegate* target = delegate())
        target->appUpdateError(this, managerError());
}

void PCAPPUpdateManager::setUpdateStatus(int status)
{
    m_status.store(status);
    if (status == StatusStart)
        startDownload();
    else if (status == StatusStop || status == StatusIdle)
        stopDownload();
}

void PCAPPUpdateManager::startDownload()
{
    PCLogControl::outputLog("AppUpdate:startDownload");
    if (!m_isCheckComplete.load())
        return;
    const QString version = lastVersion();
    const QString downloaded = pathForDataFile(QStringLiteral("setup_%1_zelto.zip").arg(version));
    if (OBLUserDefaults::objectForKey(kDownloadedVersionKey).toString() == version && QFileInfo::exists(downloaded)) {
        PCLogControl::outputLog("AppUpdate:%s", qUtf8Printable(downloaded));
        updateApp(downloaded);
        return;
    }
    m_isDownloadComplete.store(false);
    QString link;
    {
        const std::scoped_lock lock(m_lock);
        m_state->currentSize = 0;
        const PCIniReader& ini = *m_state->iniReader;
        const QString section = !m_state->lastVersionSec.isEmpty()
                                    ? m_state->lastVersionSec
                                    : QStringLiteral("Mac_v%1_setup").arg(ini.get(kNewestVersion, kReleaseSection));
        m_state->fileName = ini.get(QStringLiteral("Name"), section);
        m_state->fileURL = ini.get(QStringLiteral("URL"), section);
        m_state->fileSize = float(ini.getInt(QStringLiteral("ByteSize"), section));
        m_state->setupFilePath = pathForDataFile(QFileInfo(m_state->fileName).fileName());
        link = m_state->fileURL.trimmed();
    }
    auto connection = std::make_unique<PCHttpRequest>(link, QString(), QVariantMap{{kTypeKey, QStringLiteral("link")}});
    connection->setCallbacks({
        [this](const QVariantMap&, const QString& body) { linkFinished(body); },
        {},
        [this](const QVariantMap&, const OBLError& error) {
            if (APPUpdateDelegate* target = delegate())
                target->appUpdateError(this, error);
        },
    });
    std::unique_ptr<PCHttpRequest> previous;
    {
        const std::scoped_lock lock(m_lock);
        previous = std::exchange(m_state->linkConnection, std::move(connection));
        m_state->linkConnection->startAsynchronous();
    }
    if (previous)
        previous->clearDelegatesAndCancel();
}

void PCAPPUpdateManager::linkFinished(const QString& body)
{
    const QString address = body.trimmed();
    // Only the address's last name is taken, so the package stays in the cache folder.
    const QString name = QFileInfo(QUrl(address).path()).fileName();
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String(".")) {
        m_status.store(StatusFailed);
        if (APPUpdateDelegate* target = delegate())
            target->appUpdateError(this, managerError());
        return;
    }
    const QString destination = pathForDataFile(name);
    {
        const std::scoped_lock lock(m_lock);
        m_state->setupFilePath = destination;
    }
    downloadFile(address, destination, QStringLiteral("app"));
    if (APPUpdateDelegate* target = delegate())
        target->appStartDownload(this);
}

void PCAPPUpdateManager::updateApp(const QString&)
{
    // The package is handed on by the updater program, not from here.
}

void PCAPPUpdateManager::stopDownload()
{
    std::unique_ptr<PCHttpRequest> request;
    {
        const std::scoped_lock lock(m_lock);
        request = std::move(m_state->httpRequest);
    }
    if (request)
        request->clearDelegatesAndCancel();
}

void PCAPPUpdateManager::deviceConfigFileUpdated()
{
    PCDeviceMgr::launchOBLMonitor(true);
    PCDeviceMgr::sharedPCDeviceMgr()->restartDeviceMonitoring();
}

void PCAPPUpdateManager::appStartDownload()
{
    auto op = std::make_shared<QVAppUpdateOp>(this, text("IDS_Update_Downloading"));
    std::shared_ptr<QVAppUpdateOp> previous;
    {
        const std::scoped_lock lock(m_lock);
        previous = std::exchange(m_state->updateOp, op);
    }
    if (previous)
        previous->setUpdateDelegate(nullptr);
    op->setUuid(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(op));
}

void PCAPPUpdateManager::appDownloading(float progress)
{
    if (const auto op = updateOp())
        op->setProcess(progress);
}

void PCAPPUpdateManager::appFinishDownload()
{
    std::shared_ptr<QVAppUpdateOp> op;
    {
        const std::scoped_lock lock(m_lock);
        op = std::move(m_state->updateOp);
    }
    if (op) {
        op->finishProgressBar();
        op->setUpdateDelegate(nullptr);
    }
    const QString message =
        text("LiveUpdate_downloaded_info").replace(QLatin1String("%@"), appName());
    if (ShowMessageBox(text("LIVEUPDATE_APPLICATION_NAME"), 3, message) == 0)
        PCSettings::setLastDownloadVersion(lastVersion());
}

void PCAPPUpdateManager::appUpdateError(const OBLError& error)
{
    if (!isBackground())
        ShowMessageBox(text("LIVEUPDATE_APPLICATION_NAME"), 1, error.localizedDescription());
    std::shared_ptr<QVAppUpdateOp> op;
    {
        const std::scoped_lock lock(m_lock);
        op = std::move(m_state->updateOp);
    }
    if (op) {
        op->finishProgressBar();
        op->setUpdateDelegate(nullptr);
    }
}

void PCAPPUpdateManager::updateTaskThread(QVAppUpdateOp&) {}

void PCAPPUpdateManager::updateOpCancel() {}
