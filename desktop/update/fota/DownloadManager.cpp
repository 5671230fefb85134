#include "DownloadManager.h"

#include "CheckinManager.h"
#include "FOTAClient.h"
#include "FOTAError.h"
#include "FOTAHttp.h"
#include "FOTAServiceSettings.h"
#include "FOTAStepDelegates.h"
#include "FlashRomManager.h"
#include "PCLogControl.h"
#include "PropertyListReader.h"
#include "ReportManager.h"
#include "TestManager.h"
#include "WQDeviceManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <curl/curl.h>
#include <plist/plist.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const QString recordName = QStringLiteral("deviceFiles.plist");
const QString partialSuffix = QStringLiteral(".temp");
const QString updateAction = QStringLiteral("android.server.checkin.FOTA_UPDATE");

constexpr int statusDownloading = 3;
constexpr int statusDownloaded = 4;
constexpr int statusFailed = 5;
constexpr int statusUpdateAvailable = 20;
constexpr int statusRepairAvailable = 30;

constexpr long requestTimeoutSeconds = 30;
constexpr int attemptsAfterTimeOut = 5;
constexpr int restartsAfter471 = 10;
constexpr int restartsAfter472 = 3;
// Large blocks: a firmware package is hundreds of megabytes.
constexpr long receiveBufferBytes = 512 * 1024;

QString masked(const QString& key)
{
    return FOTAServiceSettings::masked(key);
}

// A package name from the service names a file in the working folder: a
// bare name only, never a path out of it.
bool isBareName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0)) && name != QStringLiteral(".") && !name.contains(QStringLiteral(".."));
}

// A missing file counts as removed.
bool removeFile(const QString& path)
{
    return !QFileInfo::exists(path) || QFile::remove(path);
}

qint64 volumeAvailable(const QString& folder, qint64* total = nullptr, qint64* free = nullptr)
{
    struct statvfs volume{};
    if (statvfs(QFile::encodeName(folder).constData(), &volume) != 0)
        return 0;
    const qint64 block = qint64(volume.f_frsize ? volume.f_frsize : volume.f_bsize);
    if (total)
        *total = block * qint64(volume.f_blocks);
    if (free)
        *free = block * qint64(volume.f_bfree);
    return block * qint64(volume.f_bavail);
}

plist_t plistOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (value.toLongLong() >= 0)
            return plist_new_uint(uint64_t(value.toLongLong()));
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::Double:
        return plist_new_real(value.toDouble());
    default:
        return plist_new_string(value.toString().toUtf8().constData());
    }
}

// What the record keeps of a value: texts and numbers; anything else is
// nothing.
QVariant recordValueOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value;
    default:
        return {};
    }
}

struct PlistDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

struct CurlDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

// One running transfer, as registered under its phone's key. Released by
// the step itself or by a pause from another thread: the transfer's
// callbacks then end it at their next call.
struct DownloadRequest
{
    QString key;
    std::atomic<bool> released{false};
};

struct DownloadManager::Private
{
    QString supportDir;
    std::atomic<qint64> hasDownloadedSize{0};
    std::atomic<qint64> totalSize{0};
    // The most the last offer's size may stand for; -1 while no offer gave
    // one. It bounds a reply that announces no length of its own.
    std::atomic<qint64> offerCeiling{-1};
    std::atomic<bool> hDownloadEvent{false};
    std::atomic<bool> retryForSec{false};
    // Set by the reply's head after 471/472 below the limit; the preparing
    // loop starts again once the transfer has returned.
    std::atomic<bool> restartRequested{false};

    mutable std::mutex mutex;
    QMap<QString, std::shared_ptr<DownloadRequest>> requestDictionary;
    QMap<QString, int> hasRetryFor471;
    QMap<QString, int> hasRetryFor472;
    QVariantMap downloadFiles;
    QSet<QString> requestForRepair;
    Neighbours neighbours;

    Neighbours current() const
    {
        const std::scoped_lock lock(mutex);
        return neighbours;
    }
};

namespace {

// What the transfer's callbacks share with the step (the step's thread).
struct Transfer
{
    DownloadManager* manager = nullptr;
    std::shared_ptr<DownloadRequest> request;
    CURL* handle = nullptr;
    QString key;
    QString partial;
    int fd = -1;
    qint64 resumedFrom = 0;
    long status = 0;
    bool headDone = false;
    bool stoppedByHead = false;
    bool writeFailed = false;
    // What the reply's head allows of its body, what came of it, and what
    // the partial file held before it.
    qint64 bodyLimit = -1;
    qint64 bodyBytes = 0;
    qint64 kept = 0;
    bool oversized = false;
    int lastPercent = -1;
};

} // namespace

DownloadManager::DownloadManager() : d(std::make_unique<Private>())
{
    d->supportDir = FOTAClient::workingFolder();
    // A file on disk, read by the bounded reader: a damaged record is
    // logged and counts as no record.
    const QString recordPath = QDir(d->supportDir).filePath(recordName);
    if (!QFileInfo::exists(recordPath))
        return;
    QString error;
    const std::optional<QVariantMap> root = PropertyListReader::readDictionaryFile(recordPath, &error);
    if (!root) {
        PCLogControl::outputLog("DownloadManager download record not read: %s", qPrintable(error));
        return;
    }
    for (auto it = root->cbegin(); it != root->cend(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantList)
            continue;
        QVariantList entry;
        for (const QVariant& value : it.value().toList())
            entry.append(recordValueOf(value));
        if (!entry.isEmpty() && isBareName(entry.first().toString()))
            d->downloadFiles.insert(WQDeviceManager::textKey(it.key()), entry);
    }
}

DownloadManager::~DownloadManager() = default;

qint64 DownloadManager::hasDownloadedSize() const
{
    return d->hasDownloadedSize.load();
}

qint64 DownloadManager::totalSize() const
{
    return d->totalSize.load();
}

void DownloadManager::setNeighbours(Neighbours neighbours)
{
    const std::scoped_lock lock(d->mutex);
    d->neighbours = std::move(neighbours);
}

QVariantMap DownloadManager::downloadFiles() const
{
    const std::scoped_lock lock(d->mutex);
    // A copy of its own: the caller reads it on another thread while this
    // manager changes its table, and a shared copy would leave the two
    // deciding about one tree without the lock.
    QVariantMap copy = d->downloadFiles;
    copy.detach();
    return copy;
}

void DownloadManager::setStatus(int status, const QString& forDevice)
{
    const Neighbours neighbours = d->current();
    if (neighbours.setStatus)
        neighbours.setStatus(status, forDevice);
    else
        FOTAClient::sharedFOTAClient()->getDeviceManager()->setStatus(status, forDevice);
}

namespace {

int statusOf(const DownloadManager::Neighbours& neighbours, const QString& key)
{
    if (neighbours.status)
        return neighbours.status(key);
    return FOTAClient::sharedFOTAClient()->getDeviceManager()->getStatusForDevice(key);
}

void report(const DownloadManager::Neighbours& neighbours, const QString& key, bool upgrade, const QString& status,
            int tag)
{
    if (neighbours.report)
        neighbours.report(key, upgrade, status, tag);
    else
        FOTAClient::sharedFOTAClient()->getReportManager()->reportProcess(key, upgrade, status, tag);
}

} // namespace

bool DownloadManager::process(const QString& key)
{
    try {
        const int status = statusOf(d->current(), key);
        if (status != statusUpdateAvailable && status != statusRepairAvailable) {
            PCLogControl::outputLog("download process exit becuase invalid status(%d).", status);
            return false;
        }
        cancelled.store(false);
        d->retryForSec.store(false);
        set_devSN(key);
        const bool done = startDownloadRomForDevice(key, FOTAClient::sharedFOTAClient()->isUpdateMode());
        if (!done || cancelled.load())
            setStatus(statusFailed, key);
        return done;
    } catch (const std::exception& error) {
        PCLogControl::outputLogFormat(0, "download process failed: %s", error.what());
    } catch (...) {
        PCLogControl::outputLogFormat(0, "download process failed");
    }
    setStatus(statusFailed, key);
    return false;
}

bool DownloadManager::cancell()
{
    cancelled.store(true);
    d->hDownloadEvent.store(false);
    const QString key = _devSN();
    if (!key.isEmpty())
        pauseDownloadRomForDevice(key);
    return true;
}

qint64 DownloadManager::promptSizeBytes(const QString& promptSize)
{
    const QStringList parts = promptSize.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return -1;
    bool ok = false;
    const double number = QString(parts.first()).remove(QLatin1Char(',')).toDouble(&ok);
    if (!ok || number < 0)
        return -1;
    double factor = 1;
    if (parts.size() > 1) {
        const QString unit = parts.at(1).toUpper();
        if (unit == QStringLiteral("KB"))
            factor = 1024.0;
        else if (unit == QStringLiteral("MB"))
            factor = 1048576.0;
        else if (unit == QStringLiteral("GB"))
            factor = 1073741824.0;
    }
    return qint64(number * factor);
}

qint64 DownloadManager::promptSizeCeiling(const QString& promptSize)
{
    const qint64 bytes = promptSizeBytes(promptSize);
    if (bytes < 0)
        return -1;
    const QString number = promptSize.simplified().section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(','));
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(number.size() - point - 1);
    const double factor = double(promptSizeBytes(QStringLiteral("1 ") + promptSize.simplified().section(QLatin1Char(' '), 1, 1)));
    return qint64(std::ceil((number.toDouble() + std::pow(10.0, -decimals)) * factor));
}

QString DownloadManager::getSecurityToken(bool secure, const QString& timeSec)
{
    if (!secure || timeSec.size() < 3)
        return {};
    return FOTAServiceSettings::rotate(timeSec + timeSec);
}

bool DownloadManager::startDownloadRomForDevice(const QString& key, bool upgrade)
{
    bool answer = false;
    // A 471/472 head asks for a new check-in and another start; that runs
    // here, after the transfer that met it has returned.
    do {
        d->restartRequested.store(false);
        if (cancelled.load())
            return answer;
        const QString localPackage = FOTAClient::sharedFOTAClient()->getTestManager()->getConfigureImgFile(key);
        if (!localPackage.isEmpty())
            return getDataFromUrl({}, localPackage, {}, {}, key);
        if (key.isEmpty()) {
            setM_lastError(FOTAError::errorWithCode(FOTAError::NoDevice));
            return false;
        }
        CheckinManager* checkin = FOTAClient::sharedFOTAClient()->getCheckinManager();
        if (d->retryForSec.load())
            checkin->process(key);

        const QVariantMap reply = checkin->checkinRespProperties();
        const QVariantList intents = reply.value(QStringLiteral("intent")).toList();
        const QVariantMap intent = intents.isEmpty() ? QVariantMap() : intents.first().toMap();
        if (!reply.contains(QStringLiteral("stats_ok"))
            || intent.value(QStringLiteral("action")).toString() != updateAction) {
            PCLogControl::outputLog("cannot get rom url for %s", qPrintable(masked(key)));
            setM_lastError(FOTAError::errorWithCode(FOTAError::NoUpdate));
            return false;
        }
        const QVariantMap extras = [&] {
            const QVariantList list = intent.value(QStringLiteral("extra")).toList();
            QVariantMap first;
            // The first of each name counts.
            for (const QVariant& item : list) {
                const QVariantMap extra = item.toMap();
                const QString name = extra.value(QStringLiteral("name")).toString();
                if (!first.contains(name))
                    first.insert(name, extra.value(QStringLiteral("value")));
            }
            return first;
        }();
        if (upgrade && extras.contains(QStringLiteral("promptMessage"))) {
            const QStringList offered =
                extras.value(QStringLiteral("promptMessage")).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QStringList installed =
                FOTAClient::sharedFOTAClient()->getDeviceManager()->getDevice(key).value(QStringLiteral("Version"))
                    .toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!offered.isEmpty() && !installed.isEmpty() && offered.last() == installed.first()) {
                setM_lastError(FOTAError::errorWithCode(FOTAError::NoUpdate));
                return false;
            }
        }
        const QString url = intent.value(QStringLiteral("data_uri")).toString();
        const QString fileName = intent.value(QStringLiteral("pkgFileName")).toString();
        const QVariant imageID = intent.value(QStringLiteral("imageId"));
        if (!isBareName(fileName)) {
            PCLogControl::outputLogFormat(0, "download refused: the package name is not a bare file name");
            setM_lastError(FOTAError::errorWithCode(FOTAError::NoUpdate));
            return false;
        }
        if (extras.contains(QStringLiteral("promptSize"))) {
            const QString promptSize = extras.value(QStringLiteral("promptSize")).toString();
            const qint64 size = promptSizeBytes(promptSize);
            if (size >= 0) {
                d->totalSize.store(size);
                d->offerCeiling.store(promptSizeCeiling(promptSize));
            }
        }
        if (!upgrade) {
            const std::scoped_lock lock(d->mutex);
            d->requestForRepair.insert(key);
        }
        const QVariant secure = intent.value(QStringLiteral("secure_uri"));
        const bool isSecure = secure.typeId() == QMetaType::QString
            ? secure.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0
            : secure.toBool();
        const QString token = getSecurityToken(isSecure, reply.value(QStringLiteral("time_msec")).toString());
        answer = getDataFromUrl(url, fileName, imageID, token, key);
    } while (d->restartRequested.load());
    return answer;
}

namespace {

size_t onHeader(char* data, size_t size, size_t count, void* userData);
size_t onBody(char* data, size_t size, size_t count, void* userData);
int onProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

} // namespace

bool DownloadManager::getDataFromUrl(const QString& url, const QString& fileName, const QVariant& imageID,
                                     const QString& token, const QString& forDevice)
{
    const QString key = forDevice;
    const bool localTest = !FOTAClient::sharedFOTAClient()->getTestManager()->getConfigureImgFile(key).isEmpty();
    if (localTest && QFileInfo::exists(fileName)) {
        PCLogControl::outputLog("File which %s is already downloaded!", qPrintable(masked(key)));
        setStatus(statusDownloaded, key);
        return true;
    }
    FOTAClient::sharedFOTAClient()->getFlashManager()->removeTmpRomZipForDevice(key);
    PCLogControl::outputLog("Start to get rom from  %s", qPrintable(url));
    if (url.isEmpty())
        return false;
    if (!isBareName(fileName)) {
        setM_lastError(FOTAError::errorWithCode(FOTAError::NoUpdate));
        return false;
    }
    const QString destination = QDir(d->supportDir).filePath(fileName);
    const QString partial = destination + partialSuffix;

    QString recorded;
    {
        const std::scoped_lock lock(d->mutex);
        recorded = d->downloadFiles.value(key).toList().value(0).toString();
    }
    if (!recorded.isEmpty() && recorded != fileName)
        deleteDownloadRomForDevice(key, false);
    {
        QVariantList entry{fileName};
        if (imageID.isValid() && !imageID.isNull())
            entry.append(imageID);
        const std::scoped_lock lock(d->mutex);
        d->downloadFiles.insert(key, entry);
        PlistPtr root(plist_new_dict());
        for (auto it = d->downloadFiles.cbegin(); it != d->downloadFiles.cend(); ++it) {
            plist_t list = plist_new_array();
            for (const QVariant& item : it.value().toList())
                plist_array_append_item(list, plistOf(item));
            plist_dict_set_item(root.get(), WQDeviceManager::keyText(it.key()).toUtf8().constData(), list);
        }
        char* xml = nullptr;
        uint32_t length = 0;
        plist_to_xml(root.get(), &xml, &length);
        QSaveFile record(QDir(d->supportDir).filePath(recordName));
        if (!xml || !record.open(QIODevice::WriteOnly) || record.write(xml, qint64(length)) != qint64(length)
            || !record.commit())
            PCLogControl::outputLogFormat(0, "cannot write %s", qPrintable(recordName));
        free(xml);
    }

    if (QFileInfo::exists(destination)) {
        PCLogControl::outputLog("File which %s is already downloaded!", qPrintable(masked(key)));
        setStatus(statusDownloaded, key);
        return true;
    }

    const Neighbours neighbours = d->current();
    const qint64 received = QFileInfo(partial).size();
    d->hasDownloadedSize.store(received);
    qint64 volumeTotal = 0;
    qint64 volumeFree = 0;
    qint64 available = volumeAvailable(d->supportDir, &volumeTotal, &volumeFree);
    if (neighbours.availableBytes)
        available = neighbours.availableBytes(d->supportDir);
    PCLogControl::outputLog("totalSize:%lld,freeSize:%lld,availSize:%lld. hasDownloadedSize:%lld",
                            static_cast<long long>(volumeTotal), static_cast<long long>(volumeFree),
                            static_cast<long long>(available), static_cast<long long>(received));
    const qint64 size = d->totalSize.load();
    if (!(available > 3 * size - received)) {
        const qint64 needed = 2 * size - received;
        PCLogControl::outputLog("Has not enought space to download! %lld is needed, but only %lld left",
                                static_cast<long long>(needed), static_cast<long long>(available));
        setM_lastError(FOTAError::errorWithCode(FOTAError::NoEnoughStorage, {{QStringLiteral("STORAGESIZE"), needed}}));
        if (FOTADownloadDelegate* receiver = delegate())
            receiver->canGoOnWithError(key, FOTAError::NoEnoughStorage);
        return false;
    }

    const bool upgradeFlag = [&] {
        const std::scoped_lock lock(d->mutex);
        return !d->requestForRepair.contains(key);
    }();
    int timeOuts = 0;
    for (;;) {
        auto request = std::make_shared<DownloadRequest>();
        request->key = key;
        {
            const std::scoped_lock lock(d->mutex);
            d->requestDictionary.insert(key, request);
        }
        d->hDownloadEvent.store(false);

        Transfer transfer;
        transfer.manager = this;
        transfer.request = request;
        transfer.key = key;
        transfer.partial = partial;
        transfer.fd = ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (transfer.fd < 0) {
            PCLogControl::outputLogFormat(0, "cannot open %s", qPrintable(partial));
            failTransfer(request, key, upgradeFlag, -1);
            return true;
        }
        transfer.resumedFrom = QFileInfo(partial).size();

        std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
        transfer.handle = handle.get();
        std::unique_ptr<curl_slist, ListDeleter> headers;
        if (!handle || !FOTAHttp::configure(handle.get(), url)) {
            ::close(transfer.fd);
            PCLogControl::outputLogFormat(0, "download refused: %s", qPrintable(url));
            releaseRequest(request);
            return false;
        }
        if (!token.isEmpty()) {
            const QByteArray line = "zelto1s: " + token.toUtf8();
            headers.reset(curl_slist_append(nullptr, line.constData()));
            curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers.get());
        }
        curl_easy_setopt(handle.get(), CURLOPT_CONNECTTIMEOUT, requestTimeoutSeconds);
        // The time-out is one of silence, not of the whole transfer.
        curl_easy_setopt(handle.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle.get(), CURLOPT_LOW_SPEED_TIME, requestTimeoutSeconds);
        curl_easy_setopt(handle.get(), CURLOPT_BUFFERSIZE, receiveBufferBytes);
        curl_easy_setopt(handle.get(), CURLOPT_RESUME_FROM_LARGE, curl_off_t(transfer.resumedFrom));
        curl_easy_setopt(handle.get(), CURLOPT_HEADERFUNCTION, &onHeader);
        curl_easy_setopt(handle.get(), CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &onBody);
        curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(handle.get(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle.get(), CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(handle.get(), CURLOPT_XFERINFODATA, &transfer);

        const CURLcode code = curl_easy_perform(handle.get());
        const bool closed = ::close(transfer.fd) == 0;
        curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &transfer.status);
        PCLogControl::outputLog("download status code %d", int(transfer.status));
        if (transfer.status >= 400 && transfer.status != 471 && transfer.status != 472)
            PCLogControl::outputLogFormat(0, "checkin return code %d", int(transfer.status));

        if (transfer.oversized) {
            // What came of this reply goes: a server that sends more than it
            // announced sends no package this step trusts.
            PCLogControl::outputLogFormat(0, "download failed: the reply brought more than its %lld bytes",
                                          static_cast<long long>(transfer.bodyLimit));
            if (!QFile::resize(partial, transfer.kept))
                QFile::remove(partial);
            failTransfer(request, key, upgradeFlag, -1);
            return true;
        }
        if (transfer.stoppedByHead || request->released.load())
            return true;
        if (code == CURLE_OK && closed && !transfer.writeFailed && transfer.status < 400) {
            finishTransfer(request, key, partial, destination, upgradeFlag);
            return true;
        }
        if (code == CURLE_OPERATION_TIMEDOUT && timeOuts < attemptsAfterTimeOut) {
            ++timeOuts;
            releaseRequest(request);
            continue;
        }
        PCLogControl::outputLogFormat(0, "download failed: %s", curl_easy_strerror(code));
        failTransfer(request, key, upgradeFlag, -1);
        return true;
    }
}

namespace {

// The head of the final reply (after any 1xx) decides the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* userData)
{
    auto* transfer = static_cast<Transfer*>(userData);
    const size_t length = size * count;
    const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
    if (!line.isEmpty() || transfer->headDone)
        return length;
    long status = 0;
    curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200)
        return length;
    transfer->headDone = true;
    transfer->status = status;
    curl_off_t announced = -1;
    curl_easy_getinfo(transfer->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    DownloadManager::ReplyHead head;
    head.status = status;
    head.announced = qint64(announced);
    head.resumedFrom = transfer->resumedFrom;
    curl_header* range = nullptr;
    if (curl_easy_header(transfer->handle, "Content-Range", 0, CURLH_HEADER, -1, &range) == CURLHE_OK && range
        && range->value)
        head.contentRange = QByteArray(range->value).trimmed();
    if (transfer->manager->onReplyHead(transfer->request, transfer->key, head, transfer->partial, &transfer->bodyLimit,
                                       &transfer->kept))
        return length;
    transfer->stoppedByHead = true;
    return 0;
}

size_t onBody(char* data, size_t size, size_t count, void* userData)
{
    auto* transfer = static_cast<Transfer*>(userData);
    const size_t length = size * count;
    if (transfer->request->released.load())
        return 0;
    if (transfer->bodyLimit >= 0 && transfer->bodyBytes + qint64(length) > transfer->bodyLimit) {
        transfer->oversized = true;
        return 0;
    }
    transfer->bodyBytes += qint64(length);
    size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(transfer->fd, data + written, length - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            transfer->writeFailed = true;
            return 0;
        }
        written += size_t(n);
    }
    transfer->manager->onBytesReceived(transfer->key, qint64(length), transfer->lastPercent);
    return length;
}

int onProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer*>(userData)->request->released.load() ? 1 : 0;
}

} // namespace

namespace {

// "bytes <first>-<last>/<whole or *>" of a partial answer; false for any
// other form.
bool parseContentRange(const QByteArray& text, qint64* first, qint64* last, qint64* whole)
{
    const QByteArray value = text.simplified();
    if (!value.startsWith("bytes "))
        return false;
    const QByteArray range = value.mid(6);
    const qsizetype dash = range.indexOf('-');
    const qsizetype slash = range.indexOf('/');
    if (dash <= 0 || slash <= dash + 1)
        return false;
    bool okFirst = false;
    bool okLast = false;
    *first = range.left(dash).toLongLong(&okFirst);
    *last = range.mid(dash + 1, slash - dash - 1).toLongLong(&okLast);
    const QByteArray wholeText = range.mid(slash + 1);
    bool okWhole = true;
    *whole = wholeText == "*" ? -1 : wholeText.toLongLong(&okWhole);
    return okFirst && okLast && okWhole && *first >= 0 && *last >= *first;
}

} // namespace

bool DownloadManager::onReplyHead(const std::shared_ptr<DownloadRequest>& request, const QString& key,
                                  const ReplyHead& head, const QString& partial, qint64* bodyLimit, qint64* kept)
{
    const long status = head.status;
    const qint64 announced = head.announced;
    const qint64 resumedFrom = head.resumedFrom;
    PCLogControl::outputLog("rq: download status code %d", int(status));
    const Neighbours neighbours = d->current();
    const bool upgrade = [&] {
        const std::scoped_lock lock(d->mutex);
        return !d->requestForRepair.contains(key);
    }();
    if (status == 471 || status == 472) {
        d->retryForSec.store(true);
        releaseRequest(request);
        const int limit = status == 471 ? restartsAfter471 : restartsAfter472;
        bool again = false;
        {
            const std::scoped_lock lock(d->mutex);
            int& counter = status == 471 ? d->hasRetryFor471[key] : d->hasRetryFor472[key];
            if (counter < limit) {
                ++counter;
                again = true;
            }
        }
        if (again) {
            d->restartRequested.store(true);
        } else {
            setStatus(statusFailed, key);
            report(neighbours, key, upgrade, QStringLiteral("Download fail"), -2);
        }
        return false;
    }
    if (status >= 400) {
        releaseRequest(request);
        setStatus(statusFailed, key);
        report(neighbours, key, upgrade, QStringLiteral("Download fail"), -3);
        return false;
    }
    // A redirect or any other head that carries no package: nothing of it
    // may go into the partial file, and the step must not end as complete.
    if (status < 200 || status >= 300) {
        releaseRequest(request);
        setStatus(statusFailed, key);
        report(neighbours, key, upgrade, QStringLiteral("Download fail"), -1);
        return false;
    }
    const auto refuse = [&](const char* why) {
        PCLogControl::outputLogFormat(0, "download refused: %s", why);
        releaseRequest(request);
        setStatus(statusFailed, key);
        report(neighbours, key, upgrade, QStringLiteral("Download fail"), -1);
        return false;
    };
    // A partial answer is appended to the partial file only when it is the
    // rest asked for: from the partial file's end to the package's.
    qint64 limit = announced;
    if (status == 206) {
        qint64 first = 0;
        qint64 last = 0;
        qint64 whole = 0;
        if (!parseContentRange(head.contentRange, &first, &last, &whole) || first != resumedFrom
            || (whole >= 0 && last != whole - 1) || (announced >= 0 && announced != last - first + 1))
            return refuse("the partial answer is not the range asked for");
        limit = last - first + 1;
    }
    // A server that ignores the range sends the whole package again: what
    // the partial file held would otherwise be counted twice.
    qint64 resumed = resumedFrom;
    if (resumedFrom > 0 && status != 206) {
        if (!QFile::resize(partial, 0))
            return false;
        resumed = 0;
    }
    // A reply without a length of its own may bring what the offer's size
    // stands for, no more; one of no known size at all is not taken.
    if (limit < 0) {
        const qint64 ceiling = d->offerCeiling.load();
        if (ceiling < 0)
            return refuse("the reply announces no size");
        limit = std::max<qint64>(ceiling - resumed, 0);
    }
    *bodyLimit = limit;
    *kept = resumed;
    // Started.
    d->hDownloadEvent.store(true);
    if (resumed == 0)
        reportProgress(1, key);
    d->hasDownloadedSize.store(0);
    setStatus(statusDownloading, key);
    // Size announced (for a resumed transfer the size of the rest).
    if (announced > 0) {
        PCLogControl::outputLog("Download totalSize changed from %lld to %lld !",
                                static_cast<long long>(d->totalSize.load()), static_cast<long long>(announced));
        d->totalSize.store(announced);
    }
    return true;
}

void DownloadManager::onBytesReceived(const QString& key, qint64 bytes, int& lastPercent)
{
    const qint64 downloaded = d->hasDownloadedSize.fetch_add(bytes) + bytes;
    PCLogControl::outputLog("From %s received %lld bytes, total downloaded %lld!", qPrintable(masked(key)),
                            static_cast<long long>(bytes), static_cast<long long>(downloaded));
    const qint64 size = d->totalSize.load();
    if (size == 0)
        return;
    const int percent = int(downloaded * 100 / size);
    // Each percent once: the report waits for the main thread.
    if (percent >= 2 && percent != lastPercent) {
        lastPercent = percent;
        reportProgress(percent, key);
    }
}

void DownloadManager::reportProgress(int percent, const QString& key)
{
    if (FOTADownloadDelegate* receiver = delegate())
        receiver->updateDownloadProgress(percent, key);
}

void DownloadManager::finishTransfer(const std::shared_ptr<DownloadRequest>& request, const QString& key,
                                     const QString& partial, const QString& destination, bool upgrade)
{
    reportProgress(100, key);
    releaseRequest(request);
    if (!QFile::rename(partial, destination)) {
        PCLogControl::outputLogFormat(0, "cannot move the package into place");
        setStatus(statusFailed, key);
        report(d->current(), key, upgrade, QStringLiteral("Download fail"), -1);
    } else {
        setStatus(statusDownloaded, key);
    }
    d->hDownloadEvent.store(false);
}

void DownloadManager::failTransfer(const std::shared_ptr<DownloadRequest>& request, const QString& key, bool upgrade,
                                   int tag)
{
    releaseRequest(request);
    setStatus(statusFailed, key);
    report(d->current(), key, upgrade, QStringLiteral("Download fail"), tag);
    d->hDownloadEvent.store(false);
}

void DownloadManager::releaseRequest(const std::shared_ptr<DownloadRequest>& request)
{
    if (!request)
        return;
    {
        const std::scoped_lock lock(d->mutex);
        const auto it = d->requestDictionary.find(request->key);
        if (it != d->requestDictionary.end() && it.value() == request) {
            d->requestDictionary.erase(it);
            d->requestForRepair.remove(request->key);
        }
    }
    request->released.store(true);
}

bool DownloadManager::pauseDownloadRomForDevice(const QString& key)
{
    if (key.isEmpty()) {
        setM_lastError(FOTAError::errorWithCode(FOTAError::NoDevice));
        return false;
    }
    const Neighbours neighbours = d->current();
    std::shared_ptr<DownloadRequest> request;
    bool repair = false;
    {
        const std::scoped_lock lock(d->mutex);
        request = d->requestDictionary.value(key);
        repair = d->requestForRepair.contains(key);
    }
    if (statusOf(neighbours, key) == statusDownloading) {
        setStatus(repair ? statusRepairAvailable : statusUpdateAvailable, key);
        report(neighbours, key, !repair, QStringLiteral("Download cancel"), 0);
    }
    releaseRequest(request);
    return true;
}

bool DownloadManager::deleteDownloadRomForDevice(const QString& key, bool force)
{
    pauseDownloadRomForDevice(key);
    QString fileName;
    {
        const std::scoped_lock lock(d->mutex);
        fileName = d->downloadFiles.value(key).toList().value(0).toString();
        if (fileName.isEmpty())
            return true;
        d->downloadFiles.remove(key);
        if (!force) {
            for (const QVariant& entry : std::as_const(d->downloadFiles)) {
                if (entry.toList().value(0).toString() == fileName)
                    return true;
            }
        }
    }
    if (!isBareName(fileName))
        return false;
    const QString destination = QDir(d->supportDir).filePath(fileName);
    const bool package = removeFile(destination);
    const bool partial = removeFile(destination + partialSuffix);
    return package && partial;
}

QString DownloadManager::getDownloadPathForDevice(const QString& key)
{
    const QString localPackage = FOTAClient::sharedFOTAClient()->getTestManager()->getConfigureImgFile(key);
    if (!localPackage.isEmpty())
        return localPackage;
    if (key.isEmpty()) {
        setM_lastError(FOTAError::errorWithCode(FOTAError::NoDevice));
        return {};
    }
    const std::scoped_lock lock(d->mutex);
    const QString fileName = d->downloadFiles.value(key).toList().value(0).toString();
    if (!isBareName(fileName))
        return {};
    return QDir(d->supportDir).filePath(fileName);
}
