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

#include <QCryptographicHash>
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

// The file's digest by the offer's kind; empty when the offer names none
// or the file cannot be read.
QByteArray digestOf(const QString& path, const FOTADownloadReply::Offer& offer)
{
    if (offer.digest.isEmpty())
        return {};
    QFile file(path);
    QCryptographicHash hash(offer.algorithm);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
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
    // What the offer being fetched says of its package: its size bounds
    // what a reply may bring, and with its digest tells a complete package.
    FOTADownloadReply::Offer offer;

    Neighbours current() const
    {
        const std::scoped_lock lock(mutex);
        return neighbours;
    }
    FOTADownloadReply::Offer currentOffer() const
    {
        const std::scoped_lock lock(mutex);
        return offer;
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
    // What the reply's head allows of its body (and what of the partial
    // file stays before it), and what came of it.
    FOTADownloadReply::Plan plan;
    qint64 bodyBytes = 0;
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
            d->downloadFiles.insert(WQDeviceManager::serialOfStored(it.key()), entry);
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
    return FOTADownloadReply::promptSizeBytes(promptSize);
}

qint64 DownloadManager::promptSizeCeiling(const QString& promptSize)
{
    return FOTADownloadReply::promptSizeCeiling(promptSize);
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
        QString why;
        const std::optional<FOTADownloadReply::Offer> offer = FOTADownloadReply::offerOf(intent, &why);
        if (!offer) {
            PCLogControl::outputLogFormat(0, "download refused: %s", qPrintable(why));
            setM_lastError(FOTAError::errorWithCode(FOTAError::NoUpdate));
            return false;
        }
        {
            const std::scoped_lock lock(d->mutex);
            d->offer = *offer;
        }
        if (extras.contains(QStringLiteral("promptSize"))) {
            const qint64 size = promptSizeBytes(extras.value(QStringLiteral("promptSize")).toString());
            if (size >= 0)
                d->totalSize.store(size);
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
            plist_dict_set_item(root.get(), WQDeviceManager::storedKey(it.key()).toUtf8().constData(), list);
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
        // A package an earlier run left counts only when it is the offered
        // one: anything else would go on to be flashed as if it were.
        const FOTADownloadReply::Offer offer = d->currentOffer();
        const qint64 size = QFileInfo(destination).size();
        const FOTADownloadReply::Verdict verdict =
            FOTADownloadReply::judgeFile(size, offer, offer.fits(size) ? digestOf(destination, offer) : QByteArray());
        if (verdict == FOTADownloadReply::Verdict::Complete) {
            PCLogControl::outputLog("File which %s is already downloaded!", qPrintable(masked(key)));
            setStatus(statusDownloaded, key);
            return true;
        }
        PCLogControl::outputLogFormat(0, "download: the package on disk is %s (%lld bytes); fetched again",
                                      FOTADownloadReply::textOf(verdict), static_cast<long long>(size));
        if (!QFile::remove(destination)) {
            PCLogControl::outputLogFormat(0, "cannot remove the package on disk");
            return false;
        }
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
                                          static_cast<long long>(transfer.plan.bodyLimit));
            if (!QFile::resize(partial, transfer.plan.kept))
                QFile::remove(partial);
            failTransfer(request, key, upgradeFlag, -1);
            return true;
        }
        if (transfer.stoppedByHead || request->released.load())
            return true;
        if (code == CURLE_OK && closed && !transfer.writeFailed && transfer.status < 400) {
            // A reply may end well by HTTP's count and still not bring the
            // package: only the offered size (and digest) is done.
            const FOTADownloadReply::Offer offer = d->currentOffer();
            const qint64 size = transfer.plan.kept + transfer.bodyBytes;
            FOTADownloadReply::Verdict verdict = FOTADownloadReply::judge(
                transfer.plan, transfer.bodyBytes, offer, offer.fits(size) ? digestOf(partial, offer) : QByteArray());
            if (QFileInfo(partial).size() != size)
                verdict = FOTADownloadReply::Verdict::WrongSize;
            if (verdict == FOTADownloadReply::Verdict::Complete) {
                finishTransfer(request, key, partial, destination, upgradeFlag);
                return true;
            }
            PCLogControl::outputLogFormat(0, "download failed: the package is %s (%lld bytes)",
                                          FOTADownloadReply::textOf(verdict), static_cast<long long>(size));
            // What came of a reply cut short stays for the next transfer to
            // resume after; bytes that cannot become the package go.
            if (verdict != FOTADownloadReply::Verdict::Short)
                QFile::remove(partial);
            failTransfer(request, key, upgradeFlag, -1);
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
    if (transfer->manager->onReplyHead(transfer->request, transfer->key, head, transfer->partial, &transfer->plan))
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
    if (!transfer->plan.takes(transfer->bodyBytes, qint64(length))) {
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

bool DownloadManager::onReplyHead(const std::shared_ptr<DownloadRequest>& request, const QString& key,
                                  const ReplyHead& head, const QString& partial, FOTADownloadReply::Plan* plan)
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
    FOTADownloadReply::Plan accepted = FOTADownloadReply::plan(head, d->currentOffer());
    // The whole package again in answer to a range: the partial file starts
    // over.
    if (accepted.accepted && accepted.kept == 0 && resumedFrom > 0 && !QFile::resize(partial, 0)) {
        accepted.accepted = false;
        accepted.refusal = QStringLiteral("the partial file cannot start over");
    }
    if (!accepted.accepted) {
        PCLogControl::outputLogFormat(0, "download refused: %s", qPrintable(accepted.refusal));
        releaseRequest(request);
        setStatus(statusFailed, key);
        report(neighbours, key, upgrade, QStringLiteral("Download fail"), -1);
        return false;
    }
    *plan = accepted;
    const qint64 resumed = accepted.kept;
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
