#include "BREFile.h"

#include "BARCopyReport.h"
#include "BREDelegate.h"
#include "BRERestorePlan.h"
#include "CFileManager.h"
#include "DCDevice.h"
#include "OBLError.h"
#include "PCDeviceStorageInfo.h"
#include "PCLogControl.h"
#include "SyncDirectory.h"
#include "WSVersion.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>

#include <sys/stat.h>

namespace NSString_FileTypeBRE {
namespace {

// The extension after the last dot of the last component; a leading dot
// starts a name, not an extension.
QString breExtension(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= slash + 1)
        return {};
    return path.mid(dot + 1);
}

template<std::size_t N>
bool breHasExtension(const QString& path, const std::array<const char*, N>& extensions)
{
    const QString extension = breExtension(path);
    if (extension.isEmpty())
        return false;
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* known) {
        return extension.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
    });
}

constexpr std::array<const char*, 8> galleryExtensions{"jpg", "jpeg", "bmp", "gif", "png", "3gp", "3g2", "mp4"};
constexpr std::array<const char*, 5> photoExtensions{"jpg", "jpeg", "bmp", "gif", "png"};
constexpr std::array<const char*, 3> videoExtensions{"3gp", "3g2", "mp4"};
constexpr std::array<const char*, 5> musicExtensions{"m4a", "mp3", "wav", "wave", "aac"};
constexpr std::array<const char*, 8> documentExtensions{"txt", "pdf", "doc", "docx", "ppt", "pptx", "xls", "xlsx"};

} // namespace

bool galleryItemP(const QString& path)
{
    return breHasExtension(path, galleryExtensions);
}

bool photoItemP(const QString& path)
{
    return breHasExtension(path, photoExtensions);
}

bool videoItemP(const QString& path)
{
    return breHasExtension(path, videoExtensions);
}

bool musicItemP(const QString& path)
{
    return breHasExtension(path, musicExtensions);
}

bool documentItemP(const QString& path)
{
    return breHasExtension(path, documentExtensions);
}

bool itemIsOftypeEx(const QString& path, int mediaType)
{
    switch (mediaType) {
    case 1: return galleryItemP(path);
    case 2: return musicItemP(path);
    case 3: return documentItemP(path);
    case 4: return galleryItemP(path) || musicItemP(path) || documentItemP(path);
    default: return false;
    }
}

int typeOfItemEx(const QString& path)
{
    if (galleryItemP(path))
        return 1;
    if (musicItemP(path))
        return 2;
    if (documentItemP(path))
        return 3;
    return 0;
}

} // namespace NSString_FileTypeBRE

namespace {

QString breLastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString breJoin(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Whether the path is the entry or lies below it (both compared in lower case).
bool breUnder(const QString& path, const QString& entry)
{
    return path == entry || (path.startsWith(entry) && (entry.endsWith(u'/') || path.at(entry.size()) == u'/'));
}

// A row's path as the table compares it (its column folds only A-Z).
QString breRowPathKey(const QString& path)
{
    QString key = path;
    for (QChar& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return key;
}

bool breRemoveHostItem(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace

const QString BREFile::excludeFileName = QStringLiteral("backup.xml");
const QString BREFile::versionText = QStringLiteral("0.1");

BREFile::BREFile(const QString& jobId, std::shared_ptr<DCDevice> device) : BRE(jobId), m_device(std::move(device))
{
    m_devVersion = m_device ? m_device->deviceVeldraVersion().toDouble() : 0;

    // A job id that is no plain folder name gives no file area: every step
    // then fails instead of reaching outside the backup root.
    const QString phoneFolder = SyncDirectory::syncUUIDDirectory(jobId);
    if (!phoneFolder.isEmpty()) {
        m_BRESupportDir = phoneFolder + QStringLiteral("/File");
        m_tempTargetFolder = m_BRESupportDir + QStringLiteral("/fileBackup");
        m_lastTargetFolder = m_BRESupportDir + QStringLiteral("/files");
        for (const QString& folder : {m_BRESupportDir, m_tempTargetFolder, m_lastTargetFolder}) {
            if (!QFileInfo(folder).isDir())
                QDir().mkpath(folder);
        }
        m_db = BREDatabase::initWithPath(m_BRESupportDir + QStringLiteral("/backup.db"));
    }
    if (m_db) {
        const QString version = m_db->getVersion();
        if (version.isNull() || version != versionText) {
            WSVersion row;
            row.setVersion(versionText);
            row.setVerDesc(QStringLiteral("backupRestore init version"));
            m_db->addVersion(row);
        }
    }
    getExcludeSettings();
}

BREFile::~BREFile()
{
    // The notice thread calls into this worker: it ends first.
    m_copyTimer.reset();
}

bool BREFile::start()
{
    PCLogControl::outputLog("BRE start enter");
    if (m_status != statusIdle) {
        PCLogControl::outputLog("the engine is running!");
        return false;
    }
    m_totalSize = 0;
    m_totalNum = 0;
    m_copyNum = 0;
    if (m_db) {
        m_job = m_db->getJob(m_jobId);
        if (!m_job) {
            m_job = std::make_shared<WSJob>();
            m_job->setJobId(m_jobId);
            m_db->addJob(*m_job);
        }
        m_job->setStatus(m_cancel ? 0 : 1);
        m_db->modifyJob(*m_job);
    }
    PCLogControl::outputLog("BRE start leave");
    return true;
}

void BREFile::cancel()
{
    PCLogControl::outputLog("the bakup/restore opration had been cancelled.");
    // Only the flag: the job's in-memory status is the worker thread's, which
    // derives it from the flag when the run ends.
    m_cancel = true;
}

bool BREFile::getExcludeSettingsFromConfigFile(const QString&)
{
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/' + excludeFileName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PCLogControl::outputLog("load backup.xml failed: %s", qPrintable(file.errorString()));
        return false;
    }
    // The file is plain elements: a document type (and the entities it
    // could declare) is refused, so reading it never expands anything.
    QXmlStreamReader xml(&file);
    QStringList music;
    QStringList gallery;
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            xml.raiseError(QStringLiteral("a document type is not accepted"));
            break;
        }
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && xml.name() == QLatin1String("musicExcludePath")) {
                music.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                --depth;
            } else if (depth == 2 && xml.name() == QLatin1String("galleryExcludePath")) {
                gallery.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (xml.hasError()) {
        PCLogControl::outputLog("load backup.xml failed: %s", qPrintable(xml.errorString()));
        return false;
    }
    m_excludeMusicPaths = music;
    m_excludeGalleryPaths = gallery;
    return true;
}

bool BREFile::getExcludeSettings()
{
    if (getExcludeSettingsFromConfigFile(m_jobId))
        return true;
    m_excludeMediaPaths = {QStringLiteral("Android"),   QStringLiteral("zeltolog"),
                           QStringLiteral("backups"),   QStringLiteral("bugreports"),
                           QStringLiteral("tmp"),       QStringLiteral("UserTrailFeedback"),
                           QStringLiteral("ghost"),     QStringLiteral("ZeltoLogUpload")};
    m_excludeImportDirArrayEx = {QStringLiteral("")};
    return false;
}

void BREFile::buildFileArray()
{
    const BREStoragePtr internal = storage(internalStorageKey);
    if (!internal || m_cancel || !m_device)
        return;
    QList<WSBREFilePtr> candidates;
    if (m_fileKind & fileKindFiles)
        candidates = getCommonFiles(internal, 4, candidates);
    if (m_fileKind & fileKindAppFiles)
        candidates = getAppFiles(internal, 4, candidates);
    if (m_fileKind & fileKindPhotoEvent) {
        QElapsedTimer elapsed;
        elapsed.start();
        if (m_devVersion >= 5.5 && m_devVersion < 6) {
            candidates = getPhotoEventFiles(internal, 4, candidates);
            PCLogControl::outputLog("getPhotoEventFiles cost time: %lld ms", qint64(elapsed.elapsed()));
        } else if (m_devVersion >= 6) {
            queryMMPFile(internal);
            PCLogControl::outputLog("queryMMPFile cost time: %lld ms", qint64(elapsed.elapsed()));
        }
    }

    // The rows in one read, not a scan of the table for each phone file;
    // the first row of a path is the one a look-up by path gives.
    QHash<QString, WSItemFilePtr> rowsByPath;
    if (m_db && !candidates.isEmpty()) {
        for (const WSItemFilePtr& row : m_db->getItemFiles(QString())) {
            const QString key = breRowPathKey(row->path());
            if (!rowsByPath.contains(key))
                rowsByPath.insert(key, row);
        }
    }
    for (const WSBREFilePtr& candidate : std::as_const(candidates)) {
        if (m_cancel)
            break;
        WSItemFilePtr record = rowsByPath.value(breRowPathKey(candidate->path()));
        if (record && BRERestorePlan::insideFolder(record->targetPath(), m_lastTargetFolder).isNull()) {
            // A row whose stored copy lies outside the backup has no copy of
            // ours: a fresh one takes its place, and nothing there is read,
            // replaced or removed.
            PCLogControl::outputLog("BREFile: the stored copy of %s lies outside the backup; it is made anew",
                                    qUtf8Printable(candidate->path()));
            record->setTargetPath(QString());
        } else if (record) {
            record->setTargetExisted(true);
        }
        if (record) {
            record->setSourceExisted(true);
        } else {
            record = std::make_shared<WSItemFile>();
            record->setSourceExisted(true);
        }
        OBLError error;
        const std::optional<QVariantMap> attributes =
            m_device->attributesOfItemAtDevicePath(candidate->path(), &error);
        if (!attributes) {
            PCLogControl::outputLog("traverseDeviceFiles: get attribute %s error: %s", qPrintable(candidate->path()),
                                    qPrintable(error.localizedDescription()));
            // A stored copy is kept while the phone file cannot be read: the
            // record stays as stored, so nothing is copied, committed or
            // removed for it.
            if (record->targetExisted()) {
                record->setCurrName(record->name());
                record->setCurrSize(record->size());
                record->setCurrModifiedTime(record->anchor());
                m_fileArray.append(record);
            }
            continue;
        }
        record->setCurrSize(attributes->value(CFileManager::fileSizeKey).toULongLong());
        record->setCurrName(breLastComponent(candidate->path()));
        const QDateTime modified = attributes->value(CFileManager::fileModificationDateKey).toDateTime();
        record->setCurrModifiedTime(modified.isValid() ? double(modified.toMSecsSinceEpoch()) / 1000.0 : 0);
        record->setPath(candidate->path());
        record->setType(candidate->type());
        record->setVolume(internal->mountPoint());
        record->setTempTargetPath(toTargetFileTempPath(*record));
        m_fileArray.append(record);
    }
}

QList<WSBREFilePtr> BREFile::getCommonFiles(const BREStoragePtr& storage, int mediaType,
                                            QList<WSBREFilePtr> origArray)
{
    if (!storage)
        return origArray;
    std::optional<QList<WSBREFilePtr>> found = getFiles(storage, mediaType, origArray);
    return found ? *found : origArray;
}

std::optional<QList<WSBREFilePtr>> BREFile::getFiles(const BREStoragePtr& storage, int mediaType,
                                                    QList<WSBREFilePtr> array)
{
    if (m_cancel)
        return std::nullopt;
    if (!storage || !m_device)
        return array;
    const QString mountPoint = storage->mountPoint();
    const std::optional<QStringList> entries = m_device->contentsOfDirectoryAtPath(mountPoint, nullptr);
    if (!entries)
        return array;

    QStringList kept;
    for (const QString& entry : *entries) {
        if (m_cancel)
            break;
        if (entry.compare(QLatin1String("cache"), Qt::CaseInsensitive) == 0)
            continue;
        if (mediaType >= 1 && mediaType <= 4 && !isNeedExclude(entry, m_excludeMediaPaths))
            kept.append(entry);
    }

    for (const QString& entry : std::as_const(kept)) {
        if (m_cancel)
            break;
        const QString fullPath = breJoin(mountPoint, entry);
        const QStringList filtered = filterImportMediaPaths_New(fullPath, {fullPath}, mediaType);
        for (const QString& path : filtered) {
            if (NSString_FileTypeBRE::itemIsOftypeEx(path, mediaType))
                array.append(std::make_shared<WSBREFile>(path, WSItemFile::typeScanned));
        }
        if (filtered.isEmpty())
            continue;
        const std::optional<QStringList> subpaths = m_device->subpathsOfDirectoryAtDevicePath(fullPath, nullptr);
        if (!subpaths)
            continue;
        for (const QString& subpath : filterImportMediaPaths_New(fullPath, *subpaths, mediaType)) {
            if (NSString_FileTypeBRE::itemIsOftypeEx(subpath, mediaType))
                array.append(std::make_shared<WSBREFile>(breJoin(fullPath, subpath), WSItemFile::typeScanned));
        }
    }
    return array;
}

QStringList BREFile::filterImportMediaPaths_New(const QString& folder, const QStringList& mediaPaths, int)
{
    // Entries are whole paths in lower case; a path is left out when it is an
    // entry or lies below one. (Matching an entry anywhere inside the path
    // would drop "MyCameraRoll" for a "Camera" holding .nomedia.)
    const auto absolute = [&folder](const QString& path) {
        return (path.startsWith(u'/') ? path : breJoin(folder, path)).toLower();
    };
    QStringList exclusions;
    for (const QString& entry : std::as_const(m_excludeImportDirArrayEx)) {
        if (!entry.isEmpty())
            exclusions.append(absolute(entry));
    }
    if (m_device) {
        if (const std::optional<QStringList> entries = m_device->contentsOfDirectoryAtPath(folder, nullptr)) {
            for (const QString& entry : *entries) {
                if (entry.toLower() == QLatin1String(".nomedia")) {
                    exclusions.append(folder.toLower());
                    break;
                }
            }
        }
    }
    for (const QString& path : mediaPaths) {
        const QString last = breLastComponent(path);
        if (last.compare(QLatin1String(".nomedia"), Qt::CaseInsensitive) == 0) {
            const qsizetype slash = path.lastIndexOf(u'/');
            exclusions.append(slash < 0 ? folder.toLower() : absolute(path.left(slash)));
        } else if (last.compare(QLatin1String("cache"), Qt::CaseInsensitive) == 0 || last.startsWith(u'.')) {
            exclusions.append(absolute(path));
        }
    }
    QStringList result;
    for (const QString& path : mediaPaths) {
        const QString joined = absolute(path);
        const bool excluded = std::any_of(exclusions.cbegin(), exclusions.cend(),
                                          [&joined](const QString& entry) { return breUnder(joined, entry); });
        if (!excluded)
            result.append(path);
    }
    return result;
}

bool BREFile::isNeedExclude(const QString& name, const QStringList& excludePath)
{
    return std::any_of(excludePath.cbegin(), excludePath.cend(), [&name](const QString& entry) {
        return entry.compare(name, Qt::CaseInsensitive) == 0;
    });
}

bool BREFile::isNeedExcludeExcludeSuffix(const QString& name, const QStringList& excludeSuffix)
{
    return isNeedExclude(name, excludeSuffix);
}

WSBREFilePtr BREFile::findFile(const QList<WSBREFilePtr>& list, const QString& path) const
{
    for (const WSBREFilePtr& candidate : list) {
        if (m_cancel)
            return {};
        if (candidate && candidate->path() == path)
            return candidate;
    }
    return {};
}

QString BREFile::toTargetFileTempPath(const WSItemFile& item)
{
    // "<size>+<name>" names two files of one name and size alike; the later
    // ones get a number between, so no copy lands on another's.
    QString name = QStringLiteral("%1+%2").arg(item.currSize()).arg(item.currName());
    for (quint32 n = 1; m_workingNames.contains(name.toCaseFolded()); ++n)
        name = QStringLiteral("%1+%2+%3").arg(item.currSize()).arg(n).arg(item.currName());
    m_workingNames.insert(name.toCaseFolded());
    return m_tempTargetFolder + u'/' + name;
}

bool BREFile::copyFile2PC(const WSItemFilePtr& item, const QString& source, const QString& dest, bool freshName)
{
    // One look at the name, a dangling link included.
    struct stat status {};
    if (!freshName && ::lstat(QFile::encodeName(dest).constData(), &status) == 0)
        breRemoveHostItem(dest);
    OBLError error;
    bool copied = m_device && m_device->getFile(dest, source, &error);
    if (!m_device)
        error = OBLError(QStringLiteral("BREDomain"), 1);
    const QFileInfo landed(dest);
    if (copied && !landed.isFile()) {
        copied = false;
        error = OBLError(QStringLiteral("BREDomain"), 2,
                         {{OBLError::localizedDescriptionKey, QStringLiteral("the copy did not arrive")}});
    }
    if (copied) {
        // The row records what was stored, even when the phone file changed
        // since its size was read.
        item->setCurrSize(quint64(landed.size()));
        copyCompleted(item, source, dest, 1);
    } else {
        // No remains for the commit to take.
        breRemoveHostItem(dest);
        copyError(item, source, dest, error);
    }
    reportFile(item, discription(source, dest, breLastComponent(item->targetPath())), copied ? nullptr : &error,
               false);
    return copied;
}

bool BREFile::copyFile2Device(const WSItemFilePtr& item, const QString& source, const QString& dest)
{
    OBLError error;
    bool sent = false;
    QString hostSource = source;
    if (!QFileInfo::exists(hostSource)) {
        // The stored copy itself may go only when it is the plain file.
        hostSource = m_isEncrypted ? QString() : breJoin(m_lastTargetFolder, breLastComponent(source));
    }
    const qsizetype slash = dest.lastIndexOf(u'/');
    const QString name = dest.mid(slash + 1);
    if (!m_device || hostSource.isEmpty() || !QFileInfo(hostSource).isFile() || slash < 0 || name.isEmpty()) {
        error = OBLError(QStringLiteral("BREDomain"), 2,
                         {{OBLError::localizedDescriptionKey, QStringLiteral("no file to send")}});
    } else {
        // The new file arrives whole under a hidden temporary name; only then
        // does it take the place of the phone's file.
        const QString folder = dest.left(slash);
        const QString token = QUuid::createUuid().toString(QUuid::Id128).left(12);
        const QString partName = u'.' + name + QStringLiteral(".part-") + token;
        const QString partPath = folder + u'/' + partName;
        if (m_device->sendFile(hostSource, partPath, &error)) {
            const QString oldName = u'.' + name + QStringLiteral(".old-") + token;
            const bool hadFile = isItemExisted(dest);
            if (hadFile && !m_device->renameFileAtDevicePath(dest, oldName, &error)) {
                m_device->removeFileAtDevicePath(partPath, nullptr);
            } else if (!m_device->renameFileAtDevicePath(partPath, name, &error)) {
                if (hadFile)
                    m_device->renameFileAtDevicePath(folder + u'/' + oldName, name, nullptr);
                m_device->removeFileAtDevicePath(partPath, nullptr);
            } else {
                if (hadFile)
                    m_device->removeFileAtDevicePath(folder + u'/' + oldName, nullptr);
                sent = true;
            }
        } else {
            m_device->removeFileAtDevicePath(partPath, nullptr);
        }
    }
    if (sent)
        copyCompleted(item, source, dest, 2);
    else
        copyError(item, source, dest, error);
    reportFile(item, discription(source, dest, breLastComponent(item->targetPath())), sent ? nullptr : &error, false);
    return sent;
}

bool BREFile::removeFile(const QString& devicePath)
{
    if (m_device)
        m_device->removeFileAtDevicePath(devicePath, nullptr);
    return true;
}

bool BREFile::removeTargetFile(const QString& hostPath)
{
    return breRemoveHostItem(hostPath);
}

bool BREFile::moveFile(const QString& destination, const QString& source)
{
    return QFile::rename(source, destination);
}

bool BREFile::isItemExisted(const QString& devicePath)
{
    return m_device && m_device->isMediaExistInDevice(devicePath);
}

void BREFile::copyCompleted(const WSItemFilePtr&, const QString&, const QString&, int)
{
    ++m_copyNum;
    // A pass with nothing counted has nothing left to wait for.
    m_progress = m_totalNum == 0 ? 100 : qint64(std::min<quint32>(100, m_copyNum * 100u / m_totalNum));
    reportProgress(m_progress);
}

void BREFile::copyError(const WSItemFilePtr& item, const QString& source, const QString& dest, const OBLError&)
{
    copyCompleted(item, source, dest, 0);
}

QString BREFile::getOrginalDevicePathBeforeFixed(WSItemFile& item)
{
    const BREStoragePtr internal = storage(internalStorageKey);
    if (!internal || internal->mountPoint() == item.volume())
        return item.path();
    // Only the leading mount point is the volume; the same text deeper in
    // the path is part of a folder name.
    const QString mountPoint = internal->mountPoint();
    if (!mountPoint.isEmpty() && breUnder(item.path(), mountPoint))
        item.setPath(item.volume() + item.path().mid(mountPoint.size()));
    return item.path();
}

QList<WSBREFilePtr> BREFile::getAppFiles(const BREStoragePtr& storage, int mediaType, QList<WSBREFilePtr> origArray)
{
    if (!storage || m_cancel)
        return origArray;
    const std::optional<QList<WSBREFilePtr>> gathered = getAppFilesMediaTypeArray(storage, mediaType, origArray);
    if (!gathered)
        return origArray;
    QList<WSBREFilePtr> result = *gathered;
    for (const WSBREFilePtr& candidate : std::as_const(result)) {
        if (candidate && candidate->path() == QLatin1String("path")) {
            candidate->setType(candidate->type() | WSItemFile::typeAppFile);
            return result;
        }
    }
    result.append(std::make_shared<WSBREFile>(QString(), WSItemFile::typeAppFile));
    return result;
}

std::optional<QList<WSBREFilePtr>> BREFile::getAppFilesMediaTypeArray(const BREStoragePtr&, int,
                                                                     QList<WSBREFilePtr> array)
{
    if (m_cancel)
        return std::nullopt;
    return array;
}

QVariantMap BREFile::discription(const QString& source, const QString& dest, const QString& name)
{
    QVariantMap map;
    const std::array<std::pair<const char*, const QString*>, 3> entries{
        {{"source", &source}, {"dest", &dest}, {"name", &name}}};
    for (const auto& [key, value] : entries) {
        if (value->isEmpty())
            break;
        map.insert(QLatin1String(key), *value);
    }
    return map;
}

void BREFile::reportFile(const WSItemFilePtr& item, const QVariantMap& discription, const OBLError* error, bool isAll)
{
    if (m_delegate && m_delegate->answers(BREDelegate::Method::ReportProgress))
        m_delegate->reportProgress(m_jobId, item, discription, error, isAll);
}

void BREFile::reportProgress(qint64 percentage)
{
    if (m_delegate && m_delegate->answers(BREDelegate::Method::Progress))
        m_delegate->progress(m_jobId, percentage);
}

BREStoragePtr BREFile::storage(const QString& key) const
{
    return m_device ? m_device->storageForKey(key) : BREStoragePtr();
}
