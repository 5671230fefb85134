// Importing media from the phone into host folders: the host folder the
// caller names and, when the photo application is set up, its
// automatic-import folder.
#include "PCDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DeviceMediaImportDelegate.h"
#include "NSString_FileType.h"
#include "PCDeviceMediaSupport.h"
#include "OBLSharedDefaults.h"
#include "PCMediaPath.h"

#include "PCLogControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

namespace {

// The user default that names the photo application's preference file (a
// property list holding "RootDirectory"). Absent, the import's second bit
// only logs that it found no preference file.
const QString photoPreferenceFileKey = QStringLiteral("PhotoApplicationPreferenceFile");

QString photoPreferenceFile()
{
    return OBLSharedDefaults::objectForKey(photoPreferenceFileKey).toString();
}

// The text under "RootDirectory" of an XML property list's top dictionary.
QString rootDirectoryOf(const QString& preferenceFile)
{
    QFile file(preferenceFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QXmlStreamReader reader(&file);
    int depth = 0;
    bool rootKeyRead = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            --depth;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        ++depth;
        // plist > dict > key/string
        if (depth != 3)
            continue;
        if (reader.name() == QLatin1StringView("key")) {
            rootKeyRead = reader.readElementText() == QLatin1StringView("RootDirectory");
            --depth;
        } else if (rootKeyRead) {
            const QString value = reader.name() == QLatin1StringView("string") ? reader.readElementText() : QString();
            return value;
        }
    }
    return QString();
}

QString expandedTilde(const QString& path)
{
    if (path == u'~')
        return QDir::homePath();
    if (path.startsWith(QLatin1StringView("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

// A name taken from the phone may become one host file in the folder, no
// more: no way up, no empty or current-folder name, no NUL.
bool isSafeHostName(const QString& name)
{
    return !name.isEmpty() && name != u'.' && name != QLatin1StringView("..") && !name.contains(u'/')
           && !name.contains(QChar(u'\0'));
}

// folder/name when it stays inside folder.
QString hostPathBelow(const QString& folder, const QString& name, OBLError* error)
{
    const QString path = QDir::cleanPath(PCJoinPath(folder, name));
    const QString base = QDir::cleanPath(folder);
    if (!isSafeHostName(name) || !path.startsWith(base + u'/')) {
        setError(error, CFileManager::fileError(PCJoinPath(folder, name), EINVAL, false));
        return QString();
    }
    return path;
}

QDateTime hostFileTime(const QString& hostPath)
{
    return QFileInfo(hostPath).lastModified();
}

} // namespace

// The file arrives whole or not at all: a run killed or failing mid-fetch
// leaves at hostPath what was there, or nothing. A transport that lands its
// fetches whole fetches straight to a free target. Otherwise, and over an
// item already there, the file arrives under a temporary name beside the
// target and replaces it by a rename, which fails on a folder and replaces a
// link itself rather than write through it.
static bool fetchInto(PCDevice& device, const QString& hostPath, const QString& devicePath, OBLError* error)
{
    OBLError fetchError;
    const auto failed = [&] {
        setError(error, isErrorSet(fetchError) ? fetchError : createDCError(51));
        return false;
    };
    struct stat status {};
    if (device.getFileLandsWhole() && ::lstat(QFile::encodeName(hostPath).constData(), &status) != 0
        && errno == ENOENT) {
        if (!device.getFile(hostPath, devicePath, &fetchError))
            return failed();
        return true;
    }

    const QString folder = PCParentPath(hostPath);
    const QString partName = device.getValidFileNameInParentPath(
        QStringLiteral(".%1.part").arg(PCLastComponent(hostPath)), QStringLiteral("_"), folder);
    const QString partPath = PCJoinPath(folder, partName);
    if (!device.getFile(partPath, devicePath, &fetchError)) {
        QFile::remove(partPath);
        return failed();
    }
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(hostPath).constData()) != 0) {
        const int cause = errno;
        QFile::remove(partPath);
        setError(error, CFileManager::fileError(hostPath, cause, false));
        return false;
    }
    return true;
}

namespace {

// The photo application's automatic-import folder for this phone, when it
// is set up; else why not. Looked up once per import, not per file: the
// lookup reads the user defaults and the preference file.
struct PhotoImportFolder
{
    QString folder;
    QString failure;
};

PhotoImportFolder photoImportFolderOf(PCDevice& device)
{
    PhotoImportFolder found;
    const QString preferenceFile = photoPreferenceFile();
    if (preferenceFile.isEmpty() || !QFileInfo(preferenceFile).isFile()) {
        found.failure = QStringLiteral("Cannot find the preference file of iphoto: %1").arg(preferenceFile);
    } else if (const QString root = rootDirectoryOf(preferenceFile); root.isEmpty()) {
        found.failure = QStringLiteral("Cannot find the RootDirectory of iphoto: %1").arg(preferenceFile);
    } else {
        const QString uuid = device.deviceUUID();
        const QString folder = PCJoinPath(PCJoinPath(expandedTilde(root), QStringLiteral("Auto Import")), uuid);
        if (isSafeHostName(uuid) && device.fileExistsAt(folder, true, nullptr))
            found.folder = folder;
        else
            found.failure = QStringLiteral("Cannot find the auto import folder of iphoto: %1").arg(folder);
    }
    return found;
}

} // namespace

static void importOneMedia(PCDevice& device, const PCDeviceMediaPtr& media, const QString& toPath, int importOp,
                           const PhotoImportFolder& photoImport, DeviceMediaImportDelegate* delegate,
                           OBLError* pending)
{
    const QString devicePath = media->deviceMediaPath();
    if (media->hostMediaPath().isEmpty()) {
        const QString name = PCLastComponent(devicePath);
        if (!isSafeHostName(name)) {
            setError(pending, CFileManager::fileError(PCJoinPath(toPath, name), EINVAL, false));
            PCLogControl::outputLog("importMedia: illegal file name %s", qPrintable(devicePath));
            return;
        }
        const QString hostPath = hostPathBelow(toPath, device.getUniqueFileNameInParentPath(name, toPath), pending);
        if (hostPath.isEmpty())
            return;
        media->setHostMediaPath(hostPath);
    }
    const QString hostPath = media->hostMediaPath();
    const QString hostName = PCLastComponent(hostPath);
    const QDateTime deviceTime = media->deviceMediaModifiedDate();

    const QString& photoFolder = photoImport.folder;
    const QString& photoFailure = photoImport.failure;

    bool copied = true;
    QStringList fetched;
    if (importOp & PCDevice::importOpCopy) {
        bool needCopy = true;
        if (!photoFolder.isEmpty()) {
            const QString inPhotoFolder = PCJoinPath(photoFolder, hostName);
            if (QFileInfo(inPhotoFolder).isFile()) {
                needCopy = false;
                if (hostFileTime(inPhotoFolder) >= deviceTime)
                    PCLogControl::outputLog("already in Auto Import Dir, no need sync.");
            }
        }
        PCLogControl::outputLog("needSync:%s", needCopy ? "true" : "false");
        if (!needCopy) {
            copied = false;
        } else if (fetchInto(device, hostPath, devicePath, pending)) {
            fetched.append(hostPath);
            if (device.needUpdateModifiedDate())
                media->setHostMediaModifiedDate(hostFileTime(hostPath));
        } else {
            return;
        }
    }
    if (importOp & PCDevice::importOpPhotoApplication) {
        if (photoFolder.isEmpty()) {
            PCLogControl::outputLog("%s", qPrintable(photoFailure));
        } else {
            QString target = PCJoinPath(photoFolder, hostName);
            if (QFileInfo::exists(target)
                && delegate->answers(DeviceMediaImportDelegate::Method::selectLocalIPhoto)) {
                const double known = delegate->selectLocalIPhoto(target);
                if (known > 0 && QDateTime::fromMSecsSinceEpoch(qint64(known * 1000)) >= deviceTime) {
                    copied = false;
                } else {
                    QString base;
                    QString extension;
                    PCSplitExtension(hostName, &base, &extension);
                    for (qint64 number = 1; QFileInfo::exists(target); ++number) {
                        const QString numbered = extension.isEmpty()
                                                     ? QStringLiteral("%1_%2").arg(base).arg(number)
                                                     : QStringLiteral("%1_%2.%3").arg(base).arg(number).arg(extension);
                        target = PCJoinPath(photoFolder, numbered);
                    }
                }
            }
            PCLogControl::outputLog("needSync:%s", copied ? "true" : "false");
            if (copied) {
                if (!fetchInto(device, target, devicePath, pending))
                    return;
                fetched.append(target);
                if (device.needUpdateModifiedDate())
                    media->setHostMediaModifiedDate(hostFileTime(target));
                if (delegate->answers(DeviceMediaImportDelegate::Method::insertLocalIPhotolocalFilePath))
                    delegate->insertLocalIPhotolocalFilePath(target, deviceTime, devicePath, deviceTime);
            }
        }
    }
    // The phone's file goes only once this run holds a whole copy of it.
    if ((importOp & PCDevice::importOpDeleteOnDevice) && copied && !fetched.isEmpty()) {
        const bool whole = std::all_of(fetched.cbegin(), fetched.cend(), [&](const QString& copy) {
            return quint64(QFileInfo(copy).size()) == media->size();
        });
        if (whole) {
            PCLogControl::outputLog("Remove device media file importMedia %s", qPrintable(devicePath));
            device.removeFileAtDevicePath(devicePath, nullptr);
        }
    }
}

bool PCDevice::importMedia(const QStringList& devicePaths, int ofType, const QVariant&, const QString& toPath,
                           qint64 totalSteps, qint64 fromStep, int importOp, DeviceMediaImportDelegate* delegate,
                           const QVariant& userData)
{
    if (!delegate)
        return false;
    delegate->mediaImportingDidStart(shared_from_this(), userData);
    const PCMediaCollectionPtr collection = PCMediaCollectionOfType(*this, ofType);
    OBLError pending;
    const PhotoImportFolder photoImport = photoImportFolderOf(*this);
    for (qsizetype i = 0; i < devicePaths.size() && !isErrorSet(pending); ++i) {
        const QString& devicePath = devicePaths.at(i);
        const qint64 current = fromStep + i;
        auto media = std::make_shared<PCDeviceMedia>();
        media->setType(ofType);
        media->setDeviceMediaPath(devicePath);
        const auto facts = PCMediaFactsOf(*this, collection, devicePath, &pending);
        if (!facts) {
            PCLogControl::outputLog("importMedia: get attribute %s error: %s", qPrintable(devicePath),
                                    qPrintable(errorDescription(pending)));
            delegate->imported(media, current, totalSteps, pending, userData);
            break;
        }
        media->setDeviceMediaModifiedDate(facts->modified);
        media->setSize(facts->size);
        if (!delegate->importing(media, current, totalSteps, userData)) {
            pending = createDCError(1);
            PCLogControl::outputLog("importMedia: importing %s error: %s", qPrintable(devicePath),
                                    qPrintable(errorDescription(pending)));
            break;
        }
        if (media->isInDB()) {
            PCLogControl::outputLog("importMedia: media is in DB already");
            delegate->imported(media, current, totalSteps, OBLError(), userData);
            continue;
        }
        if (devicePath.size() >= mediaPathLimit) {
            PCLogControl::outputLog("skip long path file in importMedia. path=%s", qPrintable(devicePath));
            delegate->imported(media, current, totalSteps, OBLError(), userData);
            continue;
        }
        importOneMedia(*this, media, toPath, importOp, photoImport, delegate, &pending);
        delegate->imported(media, current, totalSteps, pending, userData);
    }
    delegate->mediaImportingFinished(pending, userData);
    return !isErrorSet(pending);
}

bool PCDevice::importMedia(int mediaType, const QString& toPath, int importOp, const QVariant& fromStorage,
                           DeviceMediaImportDelegate* delegate, const QVariant& userData)
{
    if (!available() || !fileExistsAt(toPath, true, nullptr))
        return false;
    bool allImported = true;
    for (const PCDeviceStorageInfoPtr& storage : storageInfoList()) {
        if (!storage)
            continue;
        if (mediaType == kPCFileTypeGallery) {
            const QString dcim = PCJoinPath(storage->mountPoint(), QStringLiteral("DCIM"));
            PCLogControl::outputLog("importMedia: refresh DCIM path[%s]", qPrintable(dcim));
            OBLError refreshError;
            if (!refreshDeviceFolder(dcim, true, &refreshError))
                PCLogControl::outputLog("importMedia: refresh DCIM path[%s] failed. error[%s]", qPrintable(dcim),
                                        qPrintable(errorDescription(refreshError)));
        }
        if (!available())
            return false;
        const auto paths = findMediasToImport(mediaType, storage);
        if (!paths)
            return false;
        if (!importMedia(*paths, mediaType, fromStorage, toPath, paths->size(), 1, importOp, delegate, userData))
            allImported = false;
    }
    return allImported;
}
