#include "FolderBackedDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DCPlaylistFile.h"
#include "RUDURCalendarsService.h"
#include "RUDURMediaService.h"
#include "DCStubServer.h"
#include "FolderMediaStore.h"
#include "WSCollectionOfPSCalEvent.h"
#include "WSPSCalEvent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTimeZone>
#include <QUrlQuery>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// What the emulated phone leaves to the phone maker's Android application;
// later needs add their rows.
constexpr FolderBackedDevice::UnservedAnswer unservedTable[] = {
    // The maker's gallery: a front of FolderBackedDevice answers these from
    // its FolderGallery instead.
    {"MediaService/getZeltoMediaCollections", "MediaCollectionsZelto.reply.xml"},
    {"MediaService/setCopyFilesIsRunning", "true.reply.txt"},
    {"MediaService/finishCopyFiles", "true.reply.txt"},
    {"MediaService/updateVFolderToCAlbumForMCP", "true.reply.txt"},
    // The backup's contact categories and phone facts.
    {"ContactsService/getBlockedNumber", "blockedNumbers.reply.xml"},
    {"ContactsService/addBlockedNumber", "true.reply.txt"},
    {"ContactsService/prepareForSyncing", "preparationResult.reply.xml"},
    {"ContactsService/endSyncing", "true.reply.txt"},
    {"ContactsService/informSyncedContactIDs", "true.reply.txt"},
    {"DiverseService/checkInstanceIDEmpty", "checkInstanceIDEmpty.reply.txt"},
    // What the PIM plug-ins ask besides: the phone account's contact
    // folders, the size of an asynchronous transfer, the synced events.
    {"ContactsService/getContactFolderInfos", "contactFolderInfos.reply.xml"},
    {"ContactsService/addContactFolderInfos", "true.reply.txt"},
    {"ContactsService/setOperationSizeOfAsyncTransaction", "true.reply.txt"},
    {"CalendarsService/setOperationSizeOfAsyncTransaction", "true.reply.txt"},
    {"CalendarsService/informSyncedEventIDs", "true.reply.txt"},
    {"PlatformService/getNumOfSimCard", "NumOfSimCard.reply.xml"},
    {"AppService/getBasicAppInfos", "BasicAppInfos.reply.xml"},
    // The migration from an iPhone: the application-list step is offered
    // and takes the list. (The screen size, ScreenDimension.reply.xml, is
    // answered only where a test asks for it, answerOnFront: without it the
    // wallpaper is not fitted to a screen.)
    {"AppService/checkShowAppliactionForIphoneTransfer", "true.reply.txt"},
    {"AppService/addBundleIdsForIphoneTransfer", "true.reply.txt"},
};

// An event's change stamp in ms since 1970: the provider's "yyyy-MM-dd
// HH:mm:ss" GMT text, or digits of ms; none for anything else.
std::optional<qint64> eventStampOf(const QString& text)
{
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (time.isValid()) {
        time.setTimeZone(QTimeZone::utc());
        return time.toMSecsSinceEpoch();
    }
    bool digits = false;
    const qint64 ms = text.toLongLong(&digits);
    return digits ? std::optional<qint64>(ms) : std::nullopt;
}

// "Can not map paths between device and host".
constexpr int refusedPathCode = 26;

QString withoutTrailingSlash(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    return trimmed;
}

bool isInside(QStringView path, QStringView folder)
{
    return path.startsWith(folder) && (path.size() == folder.size() || path.at(folder.size()) == u'/');
}

enum class BelowFolder { NoLink, NoFolder, Unsure };

// Walks the components of path below its first folderLength bytes (the
// storage folder), from the folder down, without following links, and
// tells what it saw of the last one. The folder itself is looked at only
// when nothing below it could be: a component found below it proves it.
BelowFolder linkBelowFolder(QByteArray path, qsizetype folderLength, FolderBackedDevice::PathEnd& end)
{
    struct stat status {};
    const auto folderVerdict = [&]() {
        const char kept = path.at(folderLength);
        path[folderLength] = '\0';
        const bool found = ::stat(path.constData(), &status) == 0;
        const int failure = errno;
        path[folderLength] = kept;
        if (found)
            return BelowFolder::NoLink;
        return failure == ENOENT || failure == ENOTDIR ? BelowFolder::NoFolder : BelowFolder::Unsure;
    };
    if (path.size() == folderLength) {
        if (::stat(path.constData(), &status) != 0)
            return errno == ENOENT || errno == ENOTDIR ? BelowFolder::NoFolder : BelowFolder::Unsure;
        end = {true, true, true, status.st_mode};
        return BelowFolder::NoLink;
    }
    char* const bytes = path.data();
    qsizetype componentEnd = folderLength;
    while (componentEnd < path.size()) {
        const bool first = componentEnd == folderLength;
        qsizetype next = path.indexOf('/', componentEnd + 1);
        if (next < 0)
            next = path.size();
        const bool last = next == path.size();
        bytes[next] = '\0';
        const bool found = ::lstat(bytes, &status) == 0;
        const int failure = errno;
        if (!last)
            bytes[next] = '/';
        if (!found) {
            if (first) {
                if (const BelowFolder verdict = folderVerdict(); verdict != BelowFolder::NoLink)
                    return verdict;
            }
            if (failure != ENOENT && failure != ENOTDIR)
                return BelowFolder::Unsure;
            // The path goes no further: nothing is there, nor any link.
            end = {true, false, last, 0};
            return BelowFolder::NoLink;
        }
        if (S_ISLNK(status.st_mode))
            return BelowFolder::Unsure;
        componentEnd = next;
    }
    end = {true, true, true, status.st_mode, status};
    return BelowFolder::NoLink;
}

// The descriptor source (minus an errno: a failed open) kept when it is a
// plain file, its status in status: else closed, and minus the errno of the
// failure (EISDIR for what is not a plain file).
int keepIfRegular(int source, struct stat& status)
{
    if (source < 0)
        return -errno;
    const int unreadable = ::fstat(source, &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : EISDIR;
    if (unreadable != 0) {
        ::close(source);
        return -unreadable;
    }
    return source;
}

// Opens the regular file at from for reading, its status in status: the
// descriptor, or minus the errno of the failure.
int openRegularFile(const QByteArray& from, struct stat& status)
{
    return keepIfRegular(::open(from.constData(), O_RDONLY | O_CLOEXEC), status);
}

// The regular file at from, opened for reading when no component of the
// path is a link (the kernel checks that as it opens it; such a path cannot
// leave the folder it names): the descriptor, or minus the errno of the
// failure (ELOOP for a link on the way).
int openRegularFileWithoutLinks(const QByteArray& from, struct stat& status)
{
    open_how how{};
    how.flags = O_RDONLY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    return keepIfRegular(int(::syscall(SYS_openat2, AT_FDCWD, from.constData(), &how, sizeof how)), status);
}

// Moves the source's bytes into target until the source ends, or, for a
// source of a known size, once that size is moved (a file that shrank while
// it was read ends where it ends): 0, or the errno of the failure.
int copyContents(int source, int target, off_t size = 0)
{
    off_t offset = 0;
    for (;;) {
        const ssize_t moved = ::sendfile(target, source, &offset, std::size_t(1) << 30);
        if (moved > 0 && size > 0 && offset >= size)
            return 0;
        if (moved > 0 || (moved < 0 && errno == EINTR))
            continue;
        return moved < 0 ? errno : 0;
    }
}

// Copies the file at from into a new file at to, which it creates (never
// over an existing item) and removes again when the copy fails: 0, or the
// errno of the failure.
int copyToNewFile(const QByteArray& from, const QByteArray& to)
{
    struct stat status {};
    const int source = openRegularFile(from, status);
    if (source < 0)
        return -source;
    const int target = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 0777);
    if (target < 0) {
        const int failure = errno;
        ::close(source);
        return failure;
    }
    int failure = copyContents(source, target);
    ::close(source);
    // A full disk may show only when the file is closed.
    if (::close(target) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
        ::unlink(to.constData());
    return failure;
}

// Copies the regular file at from to to, which it creates or replaces: the
// copy is written with no name and linked to to once whole, so to shows
// either its old contents or the whole copy, and a copy cut short leaves
// nothing behind. The copy keeps the source's modification date, as the
// staged copy (CFileManager::copyItemAtPath) does. 0, or the errno of what
// failed; EEXIST when something is at to already, which the caller
// replaces the staged way.
int copyOpenFileToLinkedFile(int source, const struct stat& status, const QByteArray& to);

int copyToLinkedFile(const QByteArray& from, const QByteArray& to)
{
    struct stat status {};
    const int source = openRegularFile(from, status);
    if (source < 0)
        return -source;
    return copyOpenFileToLinkedFile(source, status, to);
}

// copyToLinkedFile of a source already open, which it closes.
int copyOpenFileToLinkedFile(int source, const struct stat& status, const QByteArray& to)
{
    const qsizetype slash = to.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? to.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    const int target = ::open(folder.constData(), O_WRONLY | O_TMPFILE | O_CLOEXEC, status.st_mode & 0777);
    if (target < 0) {
        const int failure = errno;
        ::close(source);
        return failure;
    }
    int failure = copyContents(source, target, status.st_size);
    ::close(source);
    const timespec times[2] = {{0, UTIME_OMIT}, status.st_mtim};
    if (failure == 0 && ::futimens(target, times) != 0)
        failure = errno;
    if (failure == 0) {
        // The descriptor's own name in /proc links a file opened without one.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) != 0)
            failure = errno;
    }
    // A full disk may show only when the file is closed.
    if (::close(target) != 0 && failure == 0) {
        failure = errno;
        ::unlink(to.constData());
    }
    return failure;
}

// A path below a mount point that needs no cleaning: "" or "/a/b", without
// empty, "." or ".." components.
bool isPlainBelowMount(QStringView rest)
{
    return rest.isEmpty() || CFileManager::isCleanRootedPath(rest);
}

// The phone's own names for its volumes.
struct PhoneAlias
{
    const char* alias;
    const char* volume;
};
constexpr PhoneAlias phoneAliases[] = {
    {"/sdcard", "/storage/emulated/0"},
    {"/mnt/sdcard2", "/storage/sdcard1"},
    {"/mnt/sdcard", "/storage/emulated/0"},
};

QString withoutAlias(const QString& phonePath)
{
    for (const PhoneAlias& row : phoneAliases) {
        const QString alias = QString::fromLatin1(row.alias);
        if (isInside(phonePath, alias))
            return QString::fromLatin1(row.volume) + phonePath.mid(alias.size());
    }
    return phonePath;
}

QByteArray xmlBool(bool value)
{
    return value ? "true" : "false";
}

// The file service's attributes of a path, as the phone's file service
// words them (the emulated phone does not serve them).
QByteArray attributesDocument(const QFileInfo& info)
{
    const bool exists = info.exists();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FileAttributes xmlns=\"urn:pavex:ruv:webservices\">"
           "<canRead>" + xmlBool(exists && info.isReadable()) + "</canRead>"
           "<canWrite>" + xmlBool(exists && info.isWritable()) + "</canWrite>"
           "<isDirectory>" + xmlBool(info.isDir()) + "</isDirectory>"
           "<isExists>" + xmlBool(exists) + "</isExists>"
           "<isFile>" + xmlBool(info.isFile()) + "</isFile>"
           "<isHidden>" + xmlBool(info.fileName().startsWith(u'.')) + "</isHidden>"
           "<lastModified>" + QByteArray::number(exists ? info.lastModified().toMSecsSinceEpoch() : 0)
         + "</lastModified><length>" + QByteArray::number(info.isFile() ? info.size() : 0) + "</length></FileAttributes>";
}

// The volumes of a phone root as its storage manager lists them:
// "<phone path> <state> <primary|secondary> <internal|removable> <description>".
QList<FolderBackedDevice::Storage> phoneVolumes(const QString& phoneRoot)
{
    QStringList lines;
    QFile conf(phoneRoot + QStringLiteral("/data/system/volumes.conf"));
    if (conf.open(QIODevice::ReadOnly | QIODevice::Text))
        lines = QString::fromUtf8(conf.readAll()).split(u'\n');
    else
        lines = {QStringLiteral("/storage/emulated/0 mounted primary internal"),
                 QStringLiteral("/storage/sdcard1 mounted secondary removable")};
    QList<FolderBackedDevice::Storage> volumes;
    bool haveInternal = false;
    bool haveExternal = false;
    for (const QString& line : std::as_const(lines)) {
        const QStringList fields = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (fields.size() < 3 || fields.at(0).startsWith(u'#') || !fields.at(0).startsWith(u'/'))
            continue;
        if (fields.at(1) != QLatin1StringView("mounted") && fields.at(1) != QLatin1StringView("mounted_ro"))
            continue;
        const bool primary = fields.at(2) == QLatin1StringView("primary");
        if ((primary && haveInternal) || (!primary && haveExternal))
            continue;
        (primary ? haveInternal : haveExternal) = true;
        const QString mountPoint = withoutTrailingSlash(fields.at(0));
        volumes.append({primary ? internalStorageKey : externalStorageKey, mountPoint, phoneRoot + mountPoint});
    }
    return volumes;
}

} // namespace

std::span<const FolderBackedDevice::UnservedAnswer> FolderBackedDevice::unservedAnswers()
{
    return unservedTable;
}

FolderBackedDevice::FolderBackedDevice() = default;

FolderBackedDevice::~FolderBackedDevice()
{
    detach();
}

void FolderBackedDevice::setIdentity(const QString& uuid, const QString& model, const QString& name)
{
    setDeviceUUID(uuid);
    setDeviceModel(model);
    setDeviceName(name);
}

void FolderBackedDevice::setStorages(const QList<Storage>& storages)
{
    {
        const std::scoped_lock lock(m_lock);
        m_storages = storages;
        for (Storage& storage : m_storages) {
            storage.mountPoint = withoutTrailingSlash(storage.mountPoint);
            storage.folder = withoutTrailingSlash(QDir::cleanPath(QDir(storage.folder).absolutePath()));
        }
    }
    refreshSizes();
}

QList<FolderBackedDevice::Storage> FolderBackedDevice::storages() const
{
    const std::scoped_lock lock(m_lock);
    return m_storages;
}

void FolderBackedDevice::refreshSizes()
{
    const CFileManager files;
    QList<PCDeviceStorageInfoPtr> records;
    PCDeviceStorageInfoPtr internal;
    PCDeviceStorageInfoPtr external;
    for (const Storage& storage : storages()) {
        quint64 size = storage.size;
        quint64 freeSize = storage.freeSize;
        // Storages given without sizes are measured on their file system.
        if (size == 0) {
            if (const auto figures = files.attributesOfFileSystemForPath(storage.folder, nullptr)) {
                size = figures->value(CFileManager::fileSystemSizeKey).toULongLong();
                freeSize = figures->value(CFileManager::fileSystemFreeSizeKey).toULongLong();
            }
        }
        const auto record = std::make_shared<PCDeviceStorageInfo>(storage.mountPoint, storage.type, size, freeSize);
        records.append(record);
        if (!internal && storage.type == internalStorageKey)
            internal = record;
        if (!external && storage.type == externalStorageKey)
            external = record;
    }
    setInternalStorage(internal);
    setExternalStorage(external);
    setDefaultStorage(internal ? internal : records.value(0));
    setStorageInfoList(records);
}

QString FolderBackedDevice::hostPathOf(const QString& devicePath, OBLError* error) const
{
    PathEnd end;
    return resolve(devicePath, error, end);
}

QString FolderBackedDevice::joinBelowStorage(const QString& devicePath, QString& folder) const
{
    qsizetype mountLength = -1;
    {
        const std::scoped_lock lock(m_lock);
        for (const Storage& storage : m_storages) {
            if (!storage.mountPoint.startsWith(u'/') || !isInside(devicePath, storage.mountPoint))
                continue;
            if (storage.mountPoint.size() > mountLength) {
                mountLength = storage.mountPoint.size();
                folder = storage.folder;
            }
        }
    }
    if (mountLength < 0)
        return QString();
    const QStringView rest = QStringView(devicePath).mid(mountLength);
    if (isPlainBelowMount(rest)) {
        QString hostPath = folder;
        hostPath += rest;
        return hostPath;
    }
    QStringList parts;
    for (const QStringView part : rest.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u'.')
            continue;
        if (part == QLatin1StringView("..")) {
            if (parts.isEmpty())
                return QString();
            parts.removeLast();
            continue;
        }
        parts.append(part.toString());
    }
    return parts.isEmpty() ? folder : folder + u'/' + parts.join(u'/');
}

QString FolderBackedDevice::resolve(const QString& devicePath, OBLError* error, PathEnd& end) const
{
    clearError(error);
    end = {};
    const auto refuse = [&] {
        setError(error, DCErrorWithCode(refusedPathCode, QVariant(devicePath)));
        return QString();
    };
    QString folder;
    const QString hostPath = joinBelowStorage(devicePath, folder);
    if (hostPath.isNull())
        return refuse();
    // A link below the folder may lead out of it: what exists of the path
    // must resolve inside the folder. A path with no link below the folder
    // stays inside it; lstat tells that without resolving every component.
    switch (linkBelowFolder(QFile::encodeName(hostPath), QFile::encodeName(folder).size(), end)) {
    case BelowFolder::NoLink:
        return hostPath;
    case BelowFolder::NoFolder:
        return refuse();
    case BelowFolder::Unsure:
        break;
    }
    end = {};
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    if (realFolder.isEmpty())
        return refuse();
    const QStringList parts = hostPath.mid(folder.size() + 1).split(u'/', Qt::SkipEmptyParts);
    for (qsizetype depth = parts.size(); depth > 0; --depth) {
        const QFileInfo existing(folder + u'/' + parts.mid(0, depth).join(u'/'));
        if (!existing.exists())
            continue;
        if (!isInside(existing.canonicalFilePath(), realFolder))
            return refuse();
        break;
    }
    return hostPath;
}

bool FolderBackedDevice::isStorageFolder(const QString& hostPath) const
{
    const std::scoped_lock lock(m_lock);
    for (const Storage& storage : m_storages) {
        if (storage.folder == hostPath)
            return true;
    }
    return false;
}

bool FolderBackedDevice::attach(const QString& phoneRoot, int bridgePort, QString* failure)
{
    const QString root = withoutTrailingSlash(QDir(phoneRoot).absolutePath());
    const QList<Storage> volumes = phoneVolumes(root);
    if (volumes.isEmpty()) {
        if (failure)
            *failure = QStringLiteral("no mounted volume in the phone root ") + root;
        return false;
    }
    detach();
    setStorages(volumes);
    auto front = std::make_unique<DCStubServer>();
    if (!serveUnserved(*front, true, failure))
        return false;
    front->serveHandler("FileService/getFileAttibutes", [this](const DCStubRequest& request) {
        const QString phonePath = QUrlQuery(QString::fromUtf8(request.query)).queryItemValue(
            QStringLiteral("path"), QUrl::FullyDecoded);
        const QString hostPath = hostPathOf(withoutAlias(phonePath));
        return DCStubReply::ok(attributesDocument(QFileInfo(hostPath.isNull() ? QString() : hostPath)));
    });
    serveUnservedHandlers(*front, bridgePort);
    // The media store's plain-text queries, from the folders.
    FolderMediaStore::serveOn(*front, [this] {
        QList<FolderMediaStore::Volume> volumes;
        for (const Storage& storage : storages())
            volumes.append({storage.mountPoint, storage.folder});
        return volumes;
    }, [this] {
        FolderMediaStore::GalleryRows rows;
        for (const FolderGallery::MediaRow& row : m_gallery.mediaRows())
            rows.insert(row.path.toLower(), {row.id, row.vfolder});
        return rows;
    });
    front->relayTo(bridgePort);
    setDeviceAddress(front->baseURL());
    {
        const std::scoped_lock lock(m_lock);
        m_front = std::move(front);
    }
    setIsInOBL(true);
    return true;
}

void FolderBackedDevice::serveUnservedHandlers(DCStubServer& front, int bridgePort)
{
    // The events changed since a stamp: the phone's whole list of the
    // calendar without those stamped earlier. An event whose stamp cannot be
    // read counts as changed.
    front.serveHandler("CalendarsService/getAllEventsEx", [bridgePort](const DCStubRequest& request) {
        const QUrlQuery query(QString::fromUtf8(request.query));
        const qint64 calendar = query.queryItemValue(QStringLiteral("calendarID")).toLongLong();
        const bool metadataOnly = query.queryItemValue(QStringLiteral("metadataOnly")) == QLatin1String("true");
        const std::optional<qint64> since =
            eventStampOf(query.queryItemValue(QStringLiteral("lastUpdateSince"), QUrl::FullyDecoded));
        DCDevice phone(QStringLiteral("http://127.0.0.1:%1").arg(bridgePort));
        phone.setInOBL();
        OBLError error;
        const auto events = RUDURCalendarsServiceGetAllEvents(phone, calendar, metadataOnly, 0, &error);
        if (!events)
            return DCStubReply::withStatus(500, "the phone's events could not be read");
        if (since) {
            QList<std::shared_ptr<WSPSCalEvent>> changed;
            for (const auto& event : events->items().value_or(QList<std::shared_ptr<WSPSCalEvent>>())) {
                const std::optional<qint64> stamp = event ? eventStampOf(event->lastUpdatetime()) : std::nullopt;
                if (event && (!stamp || *stamp >= *since))
                    changed.append(event);
            }
            events->setItems(changed);
        }
        return DCStubReply::ok(events->toXMLDocument(QStringLiteral("PSEventsList")));
    });
}

bool FolderBackedDevice::serveUnserved(DCStubServer& front, bool relaying, QString* failure)
{
    // An emulated phone behind the front answers its own media query.
    const QStringList galleryPaths = FolderGallery::methodPaths(!relaying);
    for (const UnservedAnswer& answer : unservedAnswers()) {
        if (galleryPaths.contains(QLatin1StringView(answer.path)))
            continue;
        if (!front.serveFixture(QByteArray(answer.path), QString::fromLatin1(answer.fixture))) {
            if (failure)
                *failure = QStringLiteral("no golden document ") + QString::fromLatin1(answer.fixture);
            return false;
        }
    }
    m_gallery.serveOn(front, !relaying);
    return true;
}

bool FolderBackedDevice::openFront(QString* failure)
{
    detach();
    auto front = std::make_unique<DCStubServer>();
    if (!serveUnserved(*front, false, failure))
        return false;
    front->setDefaultReply(DCStubReply::withStatus(404, "not served"));
    setDeviceAddress(front->baseURL());
    {
        const std::scoped_lock lock(m_lock);
        m_front = std::move(front);
    }
    setIsInOBL(true);
    return true;
}

void FolderBackedDevice::detach()
{
    setIsInOBL(false);
    std::unique_ptr<DCStubServer> front;
    {
        const std::scoped_lock lock(m_lock);
        front.swap(m_front);
    }
    // Closed outside the lock: its threads may still be answering.
    front.reset();
}

QList<DCStubRequest> FolderBackedDevice::frontRequests() const
{
    const std::scoped_lock lock(m_lock);
    return m_front ? m_front->requests() : QList<DCStubRequest>();
}

bool FolderBackedDevice::answerOnFront(const QByteArray& path, const QString& fixtureName)
{
    const std::scoped_lock lock(m_lock);
    return m_front && m_front->serveFixture(path, fixtureName);
}

bool FolderBackedDevice::answerOnFront(const QByteArray& path, std::function<DCStubReply(const DCStubRequest&)> handler)
{
    const std::scoped_lock lock(m_lock);
    if (!m_front)
        return false;
    m_front->serveHandler(path, std::move(handler));
    return true;
}

void FolderBackedDevice::passToPhone(const QByteArray& path)
{
    const std::scoped_lock lock(m_lock);
    if (m_front)
        m_front->stopServing(path);
}

std::optional<QList<PCDeviceStorageInfoPtr>> FolderBackedDevice::deviceStorageInfos()
{
    return storageInfoList();
}

std::optional<QList<PCDeviceStorageInfoPtr>> FolderBackedDevice::getExistStorage()
{
    return storageInfoList();
}

bool FolderBackedDevice::getDeviceStorageInfos()
{
    refreshSizes();
    return true;
}

bool FolderBackedDevice::updateDeviceStorageSize()
{
    refreshSizes();
    return true;
}

bool FolderBackedDevice::copyIn(const QString& hostPath, const QString& devicePath, bool replace, OBLError* error)
{
    PathEnd end;
    const QString target = resolve(devicePath, error, end);
    if (target.isNull())
        return false;
    const CFileManager files;
    bool isDirectory = false;
    if (!files.fileExistsAtPath(hostPath, &isDirectory) || isDirectory) {
        setError(error, CFileManager::fileError(hostPath, isDirectory ? EISDIR : ENOENT, true));
        return false;
    }
    struct stat targetStatus {};
    const bool replacing =
        end.known ? end.exists : ::lstat(QFile::encodeName(target).constData(), &targetStatus) == 0;
    if (!replace && replacing && files.fileExistsAtPath(target)) {
        setError(error, CFileManager::fileError(target, EEXIST, false));
        return false;
    }
    if (isStorageFolder(target)) {
        setError(error, CFileManager::fileError(target, EISDIR, false));
        return false;
    }
    const QString parent = QFileInfo(target).path();
    if (!(end.known ? end.parentExists : files.fileExistsAtPath(parent))
        && !files.createDirectoryAtPath(parent, true, {}, error))
        return false;
    // Staging keeps a replaced file whole until its successor is complete;
    // with nothing to replace, the file is written in place, as the device
    // object that sends it under a temporary name of its own expects.
    if (!replacing) {
        const int failure = copyToNewFile(QFile::encodeName(hostPath), QFile::encodeName(target));
        if (failure == 0)
            return true;
        // Something took the name meanwhile: it is replaced the staged way.
        if (failure != EEXIST) {
            setError(error, CFileManager::fileError(target, failure, false));
            return false;
        }
    }
    return files.copyItemAtPath(hostPath, target, error);
}

bool FolderBackedDevice::sendFile(const QString& hostPath, const QString& devicePath, OBLError* error)
{
    clearError(error);
    if (serviceRoad())
        return sendOverService(hostPath, devicePath, true, error);
    return copyIn(hostPath, devicePath, true, error);
}

bool FolderBackedDevice::sendOverService(const QString& hostPath, const QString& devicePath, bool replace,
                                         OBLError* error)
{
    if (hostPathOf(devicePath, error).isNull())
        return false;
    if (!replace && isExistFileFromApkByHttp(devicePath, nullptr, nullptr)) {
        setError(error, CFileManager::fileError(devicePath, EEXIST, false));
        return false;
    }
    return sendFileFromApkByHttp(hostPath, devicePath, error);
}

bool FolderBackedDevice::sendFile(const QString& hostPath, const QString& devicePath, bool isOverWrite,
                                  OBLError* error)
{
    clearError(error);
    if (serviceRoad())
        return sendOverService(hostPath, devicePath, isOverWrite, error);
    return copyIn(hostPath, devicePath, isOverWrite, error);
}

bool FolderBackedDevice::replaceFileAtDevicePath(const QString& devicePath, const QString& withFileAtHostPath,
                                                 OBLError* error)
{
    clearError(error);
    if (serviceRoad())
        return sendOverService(withFileAtHostPath, devicePath, true, error);
    return copyIn(withFileAtHostPath, devicePath, true, error);
}

bool FolderBackedDevice::getFile(const QString& hostPath, const QString& devicePath, OBLError* error)
{
    // A plain file with no link anywhere on its path, into a free name:
    // opened and checked in one step. Anything else, and every failure,
    // takes the road below, which tells what failed.
    if (!serviceRoad()) {
        QString folder;
        const QString source = joinBelowStorage(devicePath, folder);
        struct stat status {};
        const int opened = source.isNull() ? -EINVAL : openRegularFileWithoutLinks(QFile::encodeName(source), status);
        if (opened >= 0 && copyOpenFileToLinkedFile(opened, status, QFile::encodeName(hostPath)) == 0) {
            clearError(error);
            return true;
        }
    }
    PathEnd end;
    const QString source = resolve(devicePath, error, end);
    if (source.isNull())
        return false;
    if (serviceRoad())
        return getFileFromApkByHttp(devicePath, hostPath, error);
    const CFileManager files;
    bool isDirectory = false;
    const bool exists = end.known ? end.exists : files.fileExistsAtPath(source, &isDirectory);
    if (end.known)
        isDirectory = S_ISDIR(end.mode);
    if (!exists || isDirectory) {
        setError(error, CFileManager::fileError(source, isDirectory ? EISDIR : ENOENT, true));
        return false;
    }
    // A plain file, as a phone reads it out: one read into one new file.
    // Anything else (a link, a name taken already, a file system without
    // unnamed files) takes the staged copy, which also tells what failed.
    if (end.known && S_ISREG(end.mode) && copyToLinkedFile(QFile::encodeName(source), QFile::encodeName(hostPath)) == 0)
        return true;
    return files.copyItemAtPath(source, hostPath, error);
}

bool FolderBackedDevice::removeFileAtDevicePath(const QString& devicePath, OBLError* error)
{
    const QString target = hostPathOf(devicePath, error);
    if (target.isNull())
        return false;
    if (isStorageFolder(target)) {
        setError(error, CFileManager::fileError(target, EBUSY, false));
        return false;
    }
    if (serviceRoad()) {
        if (removeFileFromApkByHttp(devicePath, error))
            return true;
        setError(error, CFileManager::fileError(target, ENOENT, false));
        return false;
    }
    return CFileManager().removeItemAtPath(target, error);
}

bool FolderBackedDevice::renameFileAtDevicePath(const QString& devicePath, const QString& toName, OBLError* error)
{
    const QString source = hostPathOf(devicePath, error);
    if (source.isNull())
        return false;
    // A new name, not a path: it stays in its folder.
    if (toName.isEmpty() || toName.contains(u'/') || toName == u'.' || toName == QLatin1StringView("..")) {
        setError(error, DCErrorWithCode(refusedPathCode, QVariant(toName)));
        return false;
    }
    if (serviceRoad()) {
        if (!isStorageFolder(source) && renameFileFromApkByHttp(devicePath, toName, error))
            return true;
        setError(error, CFileManager::fileError(source, ENOENT, false));
        return false;
    }
    const QString target = QFileInfo(source).path() + u'/' + toName;
    // A taken name first, then a missing source.
    const auto refuse = [&](int failure) {
        setError(error, CFileManager::fileError(source, QFileInfo::exists(target)   ? EEXIST
                                                        : QFileInfo::exists(source) ? failure
                                                                                    : ENOENT,
                                                false));
        return false;
    };
    if (isStorageFolder(source))
        return refuse(ENOENT);
    // Never over an existing item; the check and the move are one step.
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    int moved = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // A file system that cannot keep the name free in the same step.
    if (moved != 0 && errno == EINVAL && !QFileInfo::exists(target))
        moved = ::rename(from.constData(), to.constData());
    if (moved != 0)
        return refuse(errno);
    return true;
}

std::optional<QStringList> FolderBackedDevice::subpathsOfDirectoryAtDevicePath(const QString& devicePath,
                                                                               OBLError* error)
{
    const QString folder = hostPathOf(devicePath, error);
    if (folder.isNull())
        return std::nullopt;
    if (serviceRoad())
        return subpathsOfDirectoryAtDevicePathFromApkByHttp(devicePath, devicePath, error);
    return CFileManager().subpathsOfDirectoryAtPath(folder, error);
}

std::optional<QStringList> FolderBackedDevice::contentsOfDirectoryAtPath(const QString& devicePath, OBLError* error)
{
    const QString folder = hostPathOf(devicePath, error);
    if (folder.isNull())
        return std::nullopt;
    if (serviceRoad())
        return contentsOfDirectoryAtPathFromApkByHttp(devicePath, error);
    return CFileManager().contentsOfDirectoryAtPath(folder, error);
}

bool FolderBackedDevice::itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error)
{
    PathEnd end;
    const QString path = resolve(devicePath, error, end);
    if (path.isNull())
        return false;
    if (serviceRoad())
        return isExistFileFromApkByHttp(devicePath, isDirectory, error);
    if (!end.known)
        return CFileManager().fileExistsAtPath(path, isDirectory);
    if (end.exists && isDirectory)
        *isDirectory = S_ISDIR(end.mode);
    return end.exists;
}

// The other primitives are called by their own names here, never through
// the object: a scripted device would log and script them a second time.
bool FolderBackedDevice::fileExistsAtDevicePath(const QString& devicePath, OBLError* error)
{
    return FolderBackedDevice::itemExistsAtDevicePath(devicePath, nullptr, error);
}

bool FolderBackedDevice::directoryExistsAtDevicePath(const QString& devicePath, OBLError* error)
{
    bool isDirectory = false;
    return FolderBackedDevice::itemExistsAtDevicePath(devicePath, &isDirectory, error) && isDirectory;
}

std::optional<QVariantMap> FolderBackedDevice::attributesOfItemAtDevicePath(const QString& devicePath,
                                                                           OBLError* error)
{
    PathEnd end;
    const QString path = resolve(devicePath, error, end);
    if (path.isNull())
        return std::nullopt;
    if (serviceRoad())
        return attrFileFromApkByHttp(devicePath, error);
    if (end.known && end.exists && end.status.st_mode != 0)
        return CFileManager::attributesOfStatus(end.status);
    return CFileManager().attributesOfItemAtPath(path, error);
}

bool FolderBackedDevice::createDirectoryAtDevicePath(const QString& devicePath, bool withIntermediateDirectories,
                                                     const QVariantMap& attributes, OBLError* error)
{
    const QString path = hostPathOf(devicePath, error);
    if (path.isNull())
        return false;
    if (serviceRoad())
        return createFolderFromApkByHttp(devicePath, error);
    return CFileManager().createDirectoryAtPath(path, withIntermediateDirectories, attributes, error);
}

bool FolderBackedDevice::refreshDeviceFolder(const QString&, bool, OBLError* error)
{
    clearError(error);
    return true;
}

bool FolderBackedDevice::_isPathDir(const QString& devicePath, OBLError* error)
{
    return FolderBackedDevice::directoryExistsAtDevicePath(devicePath, error);
}

QString FolderBackedDevice::playlistFolder() const
{
    const QList<Storage> all = storages();
    if (all.isEmpty())
        return QString();
    // The default storage is the first internal one, else the first.
    auto chosen = std::find_if(all.begin(), all.end(), [](const Storage& storage) {
        return storage.type == internalStorageKey;
    });
    const Storage& storage = chosen != all.end() ? *chosen : all.first();
    return storage.mountPoint + u'/' + DCPlaylistFile::folderRelativePath;
}

QStringList FolderBackedDevice::playlistFiles(const QString& folder, const QString& extension) const
{
    const QString hostFolder = hostPathOf(folder);
    if (hostFolder.isNull())
        return {};
    QStringList files;
    const QStringList names = QDir(hostFolder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (QFileInfo(name).suffix().compare(extension, Qt::CaseInsensitive) == 0)
            files.append(folder + u'/' + name);
    }
    return files;
}

namespace {

// The text of a playlist file, or nothing when it cannot be read as UTF-8.
std::optional<QString> playlistText(const QString& hostPath)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<DevicePlaylistList> FolderBackedDevice::getDevicePlaylists()
{
    if (isInOBL()) {
        OBLError error;
        const QString token = requestSyncM3U(&error);
        if (token.isNull())
            return std::nullopt;
        // Without the rewrite the files as they stand are read.
        if (!waitForSyncM3U(token, &error) && error.code() != 14)
            return std::nullopt;
    }
    const QString folder = playlistFolder();
    if (folder.isNull())
        return std::nullopt;
    DevicePlaylistList playlists;
    for (const QString& path : playlistFiles(folder, DCPlaylistFile::liveExtension)) {
        const std::optional<QString> text = playlistText(hostPathOf(path));
        if (!text)
            continue;
        OBLError error;
        if (DevicePlaylistPtr playlist = parseU3NContent(*text, path, false, &error))
            playlists.append(playlist);
    }
    return playlists;
}

bool FolderBackedDevice::storePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    clearError(error);
    if (!playlist)
        return false;
    const QString name =
        DCPlaylistFile::fileName(playlist->devicePlaylistID(), playlist->hostPlaylistID(), false, error);
    if (name.isNull())
        return false;
    const QString text = dumpDevicePlaylist(playlist, error);
    if (text.isNull())
        return false;

    const QString oldFile = playlist->playlistFile();
    const QString folder = oldFile.isEmpty() ? playlistFolder() : oldFile.left(oldFile.lastIndexOf(u'/'));
    const QString target = folder + u'/' + name;
    const QString hostTarget = hostPathOf(target, error);
    if (hostTarget.isNull() || !QDir().mkpath(QFileInfo(hostTarget).path()))
        return false;
    // Another file of that name that does not parse is kept, not overwritten.
    if (target != oldFile && QFileInfo::exists(hostTarget)) {
        const std::optional<QString> existing = playlistText(hostTarget);
        OBLError ignored;
        if (!existing || !DCPlaylistFile::parse(*this, *existing, target, false, &ignored)) {
            setError(error, DCErrorWithCode(21));
            return false;
        }
    }
    QSaveFile file(hostTarget);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        setError(error, CFileManager::fileError(hostTarget, EIO, false));
        return false;
    }
    if (!oldFile.isEmpty() && oldFile != target) {
        const QString hostOld = hostPathOf(oldFile);
        if (!hostOld.isNull())
            QFile::remove(hostOld);
    }
    playlist->setPlaylistFile(target);
    playlist->setIsNew(false);

    if (!isInOBL())
        return true;
    OBLError importError;
    if (!RUDURMediaServiceUpdateMediaStoreFromM3U(*this, 90, &importError) || isErrorSet(importError)) {
        setError(error, isErrorSet(importError) ? importError : DCErrorWithCode(45));
        return false;
    }
    // The phone renamed the file with its id and date: find it by the host id.
    for (const QString& path : playlistFiles(folder, DCPlaylistFile::liveExtension)) {
        const auto fields = DCPlaylistFile::nameFields(path);
        if (fields && fields->hostPlaylistID == playlist->hostPlaylistID()) {
            playlist->setPlaylistFile(path);
            playlist->setDevicePlaylistID(fields->devicePlaylistID);
            playlist->setDeviceLastModifiedDate(fields->deviceLastModifiedDate);
            break;
        }
    }
    return true;
}

bool FolderBackedDevice::addDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    return storePlaylist(playlist, error);
}

bool FolderBackedDevice::writeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    return storePlaylist(playlist, error);
}

bool FolderBackedDevice::addDevicePlaylistWithM3U(const DevicePlaylistPtr& playlist, OBLError* error)
{
    return storePlaylist(playlist, error);
}

bool FolderBackedDevice::writeDevicePlaylistWithOutU3N(const DevicePlaylistPtr& playlist, OBLError* error)
{
    return storePlaylist(playlist, error);
}

bool FolderBackedDevice::removeDevicePlaylist(const DevicePlaylistPtr& playlist, OBLError* error)
{
    clearError(error);
    if (!playlist)
        return false;
    if (isInOBL()) {
        OBLError deleteError;
        const bool deleted = RUDURMediaServiceDeletePlaylist(*this, playlist->devicePlaylistID(), 0, &deleteError);
        if (!deleted || isErrorSet(deleteError)) {
            setError(error, isErrorSet(deleteError) ? deleteError : DCErrorWithCode(45));
            return false;
        }
        playlist->setIsDeleted(true);
        return true;
    }
    const QString name =
        DCPlaylistFile::fileName(playlist->devicePlaylistID(), playlist->hostPlaylistID(), true, error);
    if (name.isNull())
        return false;
    const QString oldFile = playlist->playlistFile();
    const QString folder = oldFile.isEmpty() ? playlistFolder() : oldFile.left(oldFile.lastIndexOf(u'/'));
    const QString hostTarget = hostPathOf(folder + u'/' + name, error);
    if (hostTarget.isNull())
        return false;
    const QString hostOld = oldFile.isEmpty() ? QString() : hostPathOf(oldFile);
    bool marked = false;
    if (!hostOld.isNull() && QFileInfo::exists(hostOld)) {
        marked = ::rename(QFile::encodeName(hostOld).constData(), QFile::encodeName(hostTarget).constData()) == 0;
    } else {
        QDir().mkpath(QFileInfo(hostTarget).path());
        QFile empty(hostTarget);
        marked = empty.open(QIODevice::WriteOnly);
    }
    if (!marked) {
        setError(error, CFileManager::fileError(hostTarget, errno ? errno : EIO, false));
        return false;
    }
    playlist->setPlaylistFile(folder + u'/' + name);
    playlist->setIsDeleted(true);
    return true;
}

void FolderBackedDevice::deviceMounted()
{
    for (const Storage& storage : storages()) {
        const QString folder = storage.mountPoint + u'/' + DCPlaylistFile::folderRelativePath;
        for (const QString& path : playlistFiles(folder, DCPlaylistFile::deletedExtension)) {
            const QString hostPath = hostPathOf(path);
            if (!hostPath.isNull())
                QFile::remove(hostPath);
        }
    }
}
