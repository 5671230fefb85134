#include "DCServiceFiles.h"

#include "CFileManager.h"
#include "DCDevice.h"
#include "DCError.h"
#include "DCTransferProgress.h"
#include "DeviceMapMedia.h"
#include "NSString_FileType.h"
#include "OBLClock.h"
#include "RUDURFileService.h"
#include "WSCollectionOfDirectoryList_Entry_Sub.h"
#include "WSCollectionOfString.h"
#include "WSDirectoryList_Entry_Sub.h"
#include "WSDirectoryList_Sub.h"
#include "WSFileNames.h"
#include "WSFileAttributes.h"

#include "PCLogControl.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

const QString DCServiceFiles::isFileKey = QStringLiteral("ISFILE");
const QString DCServiceFiles::isDirectoryKey = QStringLiteral("ISDIR");

namespace {

const char* yesNo(bool value)
{
    return value ? "true" : "false";
}

QString described(const OBLError& error)
{
    return isErrorSet(error) ? errorDescription(error) : QStringLiteral("(null)");
}

QString parentOf(const QString& devicePath)
{
    const qsizetype slash = devicePath.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : devicePath.left(slash);
}

bool isMediaFile(const QString& devicePath)
{
    return musicItemP(devicePath) || galleryItemP(devicePath);
}

DeviceMapMediaPtr mapRecordOf(const QString& devicePath, const QVariantMap& attributes)
{
    return DeviceMapMedia::initWithInfo(devicePath, attributes.value(CFileManager::fileSizeKey).toULongLong(),
                                        attributes.value(CFileManager::fileModificationDateKey).toDateTime());
}

QString childPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// A failed call without an error of its own lost the phone's OBL mode.
OBLError failureOf(const OBLError& callError)
{
    return isErrorSet(callError) ? callError : DCErrorWithCode(45);
}

} // namespace

DCServiceFiles::DCServiceFiles(DCDevice& device)
    : m_device(device)
{
}

std::optional<QVariantMap> DCServiceFiles::attributes(const QString& devicePath, OBLError* error)
{
    PCLogControl::outputLog("attrFileFromApkByHttp --> %s", qPrintable(devicePath));
    OBLError callError;
    const auto reply = RUDURFileServiceGetFileAttibutes(m_device, devicePath, 0, &callError);
    PCLogControl::outputLog("attrFileFromApkByHttp <-- ret[%s], error[%s]", yesNo(reply && reply->isExists()),
                            qPrintable(described(callError)));
    if (isErrorSet(callError))
        setError(error, callError);
    if (!reply || !reply->isExists())
        return std::nullopt;
    return QVariantMap{
        {CFileManager::fileSizeKey, QVariant::fromValue<qulonglong>(qMax<qint64>(reply->length(), 0))},
        {CFileManager::fileModificationDateKey,
         QDateTime::fromSecsSinceEpoch(reply->lastModified() / 1000, Qt::UTC)},
        {isFileKey, reply->isFile()},
        {isDirectoryKey, reply->isDirectory()},
    };
}

bool DCServiceFiles::exists(const QString& devicePath, bool* isDirectory)
{
    PCLogControl::outputLog("isExistFileFromApkByHttp --> %s", qPrintable(devicePath));
    OBLError error;
    const auto found = attributes(devicePath, &error);
    if (found && isDirectory)
        *isDirectory = found->value(isDirectoryKey).toBool();
    PCLogControl::outputLog("isExistFileFromApkByHttp <-- ret[%s], error[%s]", yesNo(found.has_value()),
                            qPrintable(described(error)));
    return found.has_value();
}

bool DCServiceFiles::createFolder(const QString& devicePath)
{
    if (exists(devicePath)) {
        PCLogControl::outputLog("createFolderFromApkByHttp --> %s, Exist", qPrintable(devicePath));
        return true;
    }
    PCLogControl::outputLog("createFolderFromApkByHttp --> %s", qPrintable(devicePath));
    OBLError error;
    const bool made = RUDURFileServiceMkdirs(m_device, devicePath, 0, &error) && !isErrorSet(error);
    PCLogControl::outputLog("createFolderFromApkByHttp <-- ret[%s], error[%s]", yesNo(made),
                            qPrintable(described(error)));
    return made;
}

bool DCServiceFiles::rename(const QString& devicePath, const QString& toName)
{
    const auto before = attributes(devicePath);
    const QString target = childPath(parentOf(devicePath), toName);
    PCLogControl::outputLog("renameFileFromApkByHttp %s --> %s", qPrintable(devicePath), qPrintable(target));
    OBLError error;
    const bool renamed = RUDURFileServiceRename(m_device, devicePath, target, 0, &error) && !isErrorSet(error);
    PCLogControl::outputLog("renameFileFromApkByHttp <-- ret[%s], error[%s]", yesNo(renamed),
                            qPrintable(described(error)));
    if (!renamed)
        return false;
    if (const auto after = attributes(target); after && before)
        m_device.updateMediaFileCollection(mapRecordOf(devicePath, *before), mapRecordOf(target, *after), 3);
    if (isMediaFile(target))
        m_device.notifyDeviceScanMedia(target);
    return true;
}

bool DCServiceFiles::remove(const QString& devicePath)
{
    PCLogControl::outputLog("removeFileFromApkByHttp --> %s", qPrintable(devicePath));
    OBLError error;
    const bool removed = RUDURFileServiceDelete(m_device, devicePath, 0, &error) && !isErrorSet(error);
    PCLogControl::outputLog("removeFileFromApkByHttp <-- ret[%s], error[%s]", yesNo(removed),
                            qPrintable(described(error)));
    m_device.updateMediaFileCollection(DeviceMapMedia::initWithInfo(devicePath, 0, QDateTime()), nullptr, 2);
    if (isMediaFile(devicePath))
        m_device.notifyDeviceScanMedia(devicePath);
    return removed;
}

std::optional<QStringList> DCServiceFiles::subpaths(const QString& root, const QString& current, OBLError* error)
{
    PCLogControl::outputLog("subpathsOfDirectoryAtDevicePathFromApkByHttp --> %s", qPrintable(current));
    OBLError callError;
    const auto listing = RUDURFileServiceListDirectory_Sub(m_device, current, 0, &callError);
    if (isErrorSet(callError))
        setError(error, callError);
    const auto entries = listing && listing->files() ? listing->files()->files() : std::nullopt;
    PCLogControl::outputLog("subpathsOfDirectoryAtDevicePathFromApkByHttp <-- ret[%s], error[%s]",
                            yesNo(entries.has_value()), qPrintable(described(callError)));
    if (!entries)
        return std::nullopt;
    // The root is taken off the front once; the same text deeper in a path stays.
    const QString below = current.startsWith(root) ? current.mid(root.size()) : current;
    QStringList paths;
    for (const auto& entry : *entries) {
        if (!entry)
            continue;
        const QString name = entry->content();
        paths.append(below.isEmpty() ? name : childPath(below, name));
        if (entry->isDir()) {
            if (const auto deeper = subpaths(root, childPath(current, name), error))
                paths.append(*deeper);
        }
    }
    return paths;
}

QStringList DCServiceFiles::contents(const QString& folder, OBLError* error)
{
    PCLogControl::outputLog("contentsOfDirectoryAtPathFromApkByHttp --> %s", qPrintable(folder));
    OBLError callError;
    const auto listing = RUDURFileServiceListFiles(m_device, folder, 0, &callError);
    if (isErrorSet(callError))
        setError(error, callError);
    QStringList names;
    if (listing && listing->files())
        names = listing->files()->parts().value_or(QStringList());
    PCLogControl::outputLog("contentsOfDirectoryAtPathFromApkByHttp <-- ret[%s], error[%s]",
                            qPrintable(names.join(u',')), qPrintable(described(callError)));
    return names;
}

bool DCServiceFiles::getFile(const QString& devicePath, const QString& hostPath, OBLError* error)
{
    clearError(error);
    PCLogControl::outputLog("getFileFromApkByHttp %s --> %s", qPrintable(devicePath), qPrintable(hostPath));
    QSaveFile file(hostPath);
    bool fetched = file.open(QIODevice::WriteOnly);
    if (!fetched)
        setError(error, OBLError(CFileManager::errorDomain, 513));
    fetched = fetched && getFileSplit(devicePath, file, error);
    PCLogControl::outputLog("getFileFromApkByHttp <-- ret[%s], error[%s]", yesNo(fetched),
                            qPrintable(described(error ? *error : OBLError())));
    if (!fetched) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, OBLError(CFileManager::errorDomain, 513));
        return false;
    }
    return true;
}

bool DCServiceFiles::getFileSplit(const QString& devicePath, QFileDevice& into, OBLError* error)
{
    const auto found = attributes(devicePath, error);
    if (!found)
        return false;
    const qint64 size = qint64(found->value(CFileManager::fileSizeKey).toULongLong());
    qint64 offset = 0;
    do {
        OBLError callError;
        const QByteArray part = RUDURFileServiceRead(m_device, devicePath, offset, readPartSize, 0, &callError);
        if (isErrorSet(callError) || (part.isEmpty() && offset < size)) {
            // An empty part before the end would never advance: the file
            // shrank or the phone failed without saying so.
            setError(error, isErrorSet(callError) ? callError : DCErrorWithCode(25));
            return false;
        }
        if (into.write(part) != part.size()) {
            setError(error, OBLError(CFileManager::errorDomain, 512));
            return false;
        }
        offset += part.size();
    } while (offset < size);
    return true;
}

bool DCServiceFiles::sendFile(const QString& hostPath, const QString& devicePath, OBLError* error)
{
    clearError(error);
    if (!exists(parentOf(devicePath)) && !createFolder(parentOf(devicePath))) {
        PCLogControl::outputLog("createFolderFromApkByHttp in sendFileFromApkByHttp nok");
        return false;
    }
    PCLogControl::outputLog("RUDURFileServiceCreateAlways in sendFileFromApkByHttp --> %s", qPrintable(devicePath));
    OBLError createError;
    const bool created = RUDURFileServiceCreateAlways(m_device, devicePath, 0, &createError);
    PCLogControl::outputLog("RUDURFileServiceCreateAlways in sendFileFromApkByHttp <-- %s, ret[%s], error[%s]",
                            qPrintable(devicePath), yesNo(created), qPrintable(described(createError)));
    if (!created || isErrorSet(createError)) {
        setError(error, failureOf(createError));
        return false;
    }
    PCLogControl::outputLog("sendFileFromApkByHttp %s --> %s", qPrintable(hostPath), qPrintable(devicePath));
    const bool sent = sendFileSplit(devicePath, hostPath, error);
    PCLogControl::outputLog("sendFileFromApkByHttp <-- ret[%s], error[%s]", yesNo(sent),
                            qPrintable(described(error ? *error : OBLError())));
    if (!sent)
        return false;
    if (exists(devicePath)) {
        const QFileInfo host(hostPath);
        if (!host.path().contains(QStringLiteral("/.")) && host.exists())
            m_device.updateMediaFileCollection(
                nullptr,
                DeviceMapMedia::initWithInfo_h(hostPath, devicePath, quint64(host.size()),
                                               OBLClock::current()->wallTime()),
                1);
        if (isMediaFile(devicePath))
            m_device.notifyDeviceScanMedia(devicePath);
    }
    return true;
}

bool DCServiceFiles::sendFileSplit(const QString& devicePath, const QString& hostPath, OBLError* error)
{
    QFile from(hostPath);
    if (!from.open(QIODevice::ReadOnly)) {
        setError(error, OBLError(CFileManager::errorDomain, 260));
        return false;
    }
    PCLogControl::outputLog("sendFileFromApkByHttpSplit --> %s totalLength:%lld", qPrintable(devicePath),
                            from.size());
    qint64 sent = 0;
    if (writeParts(devicePath, from, &sent, error)) {
        PCLogControl::outputLog("sendFileFromApkByHttpSplit <-- Success");
        return true;
    }
    // A failed write may have landed in part: start over on an empty file.
    OBLError createError;
    const bool emptied = RUDURFileServiceCreateAlways(m_device, devicePath, 0, &createError)
                         && !isErrorSet(createError) && from.seek(0);
    qint64 resent = 0;
    if (emptied && writeParts(devicePath, from, &resent, error)) {
        clearError(error);
        PCLogControl::outputLog("sendFileFromApkByHttpSplit <-- Success");
        return true;
    }
    if (!emptied)
        setError(error, failureOf(createError));
    PCLogControl::outputLog("sendFileFromApkByHttpSplit failed, Already Send Length [%lld].",
                            emptied ? resent : sent);
    return false;
}

bool DCServiceFiles::writeParts(const QString& devicePath, QFile& from, qint64* sent, OBLError* error)
{
    // One buffer serves every part: a fresh 10 MiB block per part would be
    // faulted in page by page each time. An empty file still costs one
    // (empty) write, as the phone expects.
    QByteArray part("", 0);
    do {
        const qint64 wanted = qBound<qint64>(0, from.size() - from.pos(), writePartSize);
        part.resize(qsizetype(wanted));
        if (wanted > 0 && from.read(part.data(), wanted) != wanted) {
            setError(error, OBLError(CFileManager::errorDomain, 256));
            return false;
        }
        OBLError callError;
        const bool written = RUDURFileServiceWrite(m_device, devicePath, true, part, 0, &callError);
        if (!written || isErrorSet(callError)) {
            setError(error, failureOf(callError));
            return false;
        }
        *sent += part.size();
        DCTransferProgress::report(*sent, from.size());
    } while (from.pos() < from.size());
    return true;
}
