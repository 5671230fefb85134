// The gallery collection data of a file backup: the media-collection
// provider's blob (every backup and restore), the collection files and
// their media-store rows (phone UI 5.5 up to 6), the MMP rows (UI 6 and
// above) and the copy-in-progress notice while a restore copies.
#include "BREFile.h"

#include "BARCopyReport.h"
#include "BRERestorePlan.h"

#include "DCDevice.h"
#include "DCError.h"
#include "DataAES.h"
#include "OBLError.h"
#include "PCDeviceStorageInfo.h"
#include "PCLogControl.h"
#include "RUDURAppService.h"
#include "RUDURMediaService.h"
#include "RecordedLengths.h"
#include "WifiDevice.h"
#include "WSCollectionOfMMPFile.h"
#include "WSCollectionOfMSMediaCollectionZelto.h"
#include "WSCollectionOfMSMediaFile.h"
#include "WSCollectionOfMSQueryStringType.h"
#include "WSMMPFile.h"
#include "WSMSMediaCollectionZelto.h"
#include "WSMSMediaFile.h"
#include "WSMSQueryParameters.h"
#include "WSMSQueryStringType.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr quint32 galleryCallTimeout = 15;
constexpr quint32 galleryNoticeTimeoutWifi = 20;
constexpr quint32 galleryNoticeTimeout = 5;
constexpr quint32 galleryFinishTimeout = 10;
// The collections of every source (1) and kind (255).
constexpr qint32 galleryCollectionSource = 1;
constexpr qint32 galleryCollectionKinds = 255;
const QString galleryOlderPackage = QStringLiteral("com.zelto.providers.mediacollection");
const QString galleryNewerPackage = QStringLiteral("com.zelto.mediamanager.backup.MCPBackupAgent");

// Presence bits, by the records' field numbers.
constexpr quint32 galleryMMPDataBit = 1u << WSMMPFile::k_data;
constexpr quint32 galleryMMPIdBit = 1u << WSMMPFile::k_id;
constexpr quint32 galleryMMPAlbumBit = 1u << WSMMPFile::kc_album;
constexpr quint32 galleryMMPFolderBit = 1u << WSMMPFile::kv_folder;
constexpr quint32 galleryMediaIdBit = 0x4;

// limit 0 and offset 0 (no paging) with the selection, its values bound.
std::unique_ptr<WSMSQueryParameters> galleryQuery(const QString& selection, const QStringList& selectionArgs = {})
{
    auto query = std::make_unique<WSMSQueryParameters>();
    query->setLimit(0);
    query->setOffset(0);
    query->setSelection(selection);
    quint32 bits = (1u << WSMSQueryParameters::klimit) | (1u << WSMSQueryParameters::koffset)
                 | (1u << WSMSQueryParameters::kselection);
    if (!selectionArgs.isEmpty()) {
        QList<std::shared_ptr<WSMSQueryStringType>> values;
        for (const QString& text : selectionArgs) {
            auto value = std::make_shared<WSMSQueryStringType>();
            value->setStringValue(text);
            value->setBitmap_1(1u << WSMSQueryStringType::kstringValue);
            values.append(value);
        }
        auto args = std::make_shared<WSCollectionOfMSQueryStringType>();
        args->setMSQueryStringTypes(values);
        args->setBitmap_1(1u << WSCollectionOfMSQueryStringType::kMSQueryStringTypes);
        query->setSelectionArgs(args);
        bits |= 1u << WSMSQueryParameters::kselectionArgs;
    }
    query->setBitmap_1(bits);
    return query;
}

std::unique_ptr<WSCollectionOfMMPFile> galleryMMPCollection(const QList<std::shared_ptr<WSMMPFile>>& rows)
{
    auto collection = std::make_unique<WSCollectionOfMMPFile>();
    collection->setItems(rows);
    collection->setBitmap_1(1u << WSCollectionOfMMPFile::kitems);
    return collection;
}

} // namespace

QString BREFile::getPackageName() const
{
    return m_devVersion < 6 ? galleryOlderPackage : galleryNewerPackage;
}

QList<WSBREFilePtr> BREFile::getPhotoEventFiles(const BREStoragePtr& storage, int, QList<WSBREFilePtr> origArray)
{
    if (!storage || !m_device || !m_db || isCancelled())
        return origArray;
    OBLError error;
    const auto collections = RUDURMediaServiceGetZeltoMediaCollections(*m_device, galleryCollectionSource,
                                                                       galleryCollectionKinds, galleryCallTimeout, &error);
    if (!collections)
        return origArray;
    for (const auto& collection : collections->items().value_or(QList<std::shared_ptr<WSMSMediaCollectionZelto>>())) {
        if (isCancelled())
            break;
        if (!collection)
            continue;
        const auto subset = collection->Subset();
        const auto subItems = subset ? subset->items().value_or(QList<std::shared_ptr<WSMSMediaCollectionZelto>>())
                                     : QList<std::shared_ptr<WSMSMediaCollectionZelto>>();
        if (subItems.isEmpty()) {
            getFilesInCollection(storage, collection->Id(), origArray);
            continue;
        }
        for (const auto& sub : subItems) {
            if (sub && !sub->Id().isNull())
                getFilesInCollection(storage, sub->Id(), origArray);
        }
    }
    return origArray;
}

void BREFile::getFilesInCollection(const BREStoragePtr& storage, const QString& cid, QList<WSBREFilePtr>& origArray)
{
    if (isCancelled() || cid.isEmpty() || !storage || !m_device || !m_db)
        return;
    // The collection id comes from the phone: it is bound as a value, never
    // pasted into the selection.
    const auto query = galleryQuery(QStringLiteral("v_folder=? and (media_type=1 or media_type=3)"), {cid});
    OBLError error;
    const auto files = RUDURMediaServiceQueryMediaFiles(*m_device, *query, galleryCallTimeout, &error);
    if (!files)
        return;
    const QString volumePrefix = storage->mountPoint() + u'/';
    for (const auto& file : files->items().value_or(QList<std::shared_ptr<WSMSMediaFile>>())) {
        if (!file || !file->_data().startsWith(volumePrefix))
            continue;
        m_db->addMedia(*file);
        WSBREFilePtr candidate = findFile(origArray, file->_data());
        if (!candidate) {
            candidate = std::make_shared<WSBREFile>(file->_data(), 0);
            origArray.append(candidate);
        }
        candidate->setType(candidate->type() | WSItemFile::typePhotoEvent);
    }
}

void BREFile::queryMMPFile(const BREStoragePtr&)
{
    if (!m_device || !m_db)
        return;
    OBLError error;
    const QString reply = RUDURMediaServiceQueryMMPFilesInPlainText(
        *m_device, *galleryQuery(QStringLiteral("(media_type=1 or media_type=3)")), galleryCallTimeout, &error);
    const QStringList lines = reply.split(u'\n');
    // The reply lists the phone's file paths: only its size goes to the log.
    PCLogControl::outputLog("queryMMPFile get string:%lld lines", reply.isNull() ? 0LL : qint64(lines.size()));
    if (reply.isNull())
        return;
    m_db->runInTransaction([&lines](BREDatabase& db) {
        if (!db.deleteAllMMPFile())
            return false;
        for (const QString& line : lines) {
            const QStringList fields = line.split(u'\t');
            if (fields.size() < 4)
                continue;
            WSMMPFile row;
            row.set_id(fields.at(0).toLongLong());
            row.setV_folder(fields.at(1));
            row.setC_album(fields.at(2));
            row.set_data(fields.at(3));
            row.setBitmap_1(galleryMMPDataBit | galleryMMPIdBit | galleryMMPAlbumBit | galleryMMPFolderBit);
            if (!db.addMMPFile(row))
                return false;
        }
        return true;
    });
}

namespace {

// The stored blob's row: the row without phone path whose stored copy has
// the blob's name.
WSItemFilePtr galleryBlobRow(BREDatabase& db, const QString& storedName)
{
    for (const WSItemFilePtr& row : db.getItemFiles()) {
        if (row->path().isEmpty() && QFileInfo(row->targetPath()).fileName() == storedName)
            return row;
    }
    return nullptr;
}

} // namespace

void BREFile::backupMCPDatabase(bool isEncrypted, const QString& password)
{
    if (!m_device || !m_db)
        return;
    const QString packageName = getPackageName();
    OBLError error;
    const QByteArray blob = RUDURAppServiceBackupMCP(*m_device, packageName, galleryCallTimeout, &error);
    if (blob.isNull() || isErrorSet(error)) {
        PCLogControl::outputLog("RUDURAppServiceBackupMCP failed:%s", qUtf8Printable(errorDescription(error)));
        return;
    }
    // The blob is committed like a copied file; its row keeps the plain size
    // so that a restore can cut the cipher's fill off again, and an existing
    // row is updated rather than doubled.
    const QString workingPath = m_tempTargetFolder + u'/' + packageName;
    auto item = std::make_shared<WSItemFile>();
    item->setTempTargetPath(workingPath);
    item->setTargetPath(m_lastTargetFolder + u'/' + packageName);
    item->setCurrName(packageName);
    item->setCurrSize(quint64(blob.size()));
    item->setSourceExisted(true);
    if (const WSItemFilePtr row = galleryBlobRow(*m_db, packageName)) {
        item->setFileId(row->fileId());
        // The row's stored copy is replaced only where it lies inside the backup.
        if (!BRERestorePlan::insideFolder(row->targetPath(), m_lastTargetFolder).isNull())
            item->setTargetPath(row->targetPath());
        item->setName(row->name());
        item->setSize(row->size());
        item->setTargetExisted(true);
    }
    m_fileArray.append(item);

    QString failure;
    QByteArray stored = blob;
    if (isEncrypted) {
        stored = AESEncryptWithPassphrase(blob, password);
        if (stored.isEmpty())
            failure = QStringLiteral("it does not encrypt");
    }
    if (failure.isEmpty()) {
        QSaveFile file(workingPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(stored) != stored.size() || !file.commit())
            failure = file.errorString();
    }
    if (failure.isEmpty())
        return;
    // Nothing stands in the working folder, so the commit leaves the row and
    // the copy of the last backup as they are: a full disk costs the gallery
    // this backup's blob, not the one it had, and says so.
    QFile::remove(workingPath);
    const QString reason = QStringLiteral("the gallery's collection data \"%1\" could not be stored: %2")
                               .arg(packageName, failure);
    PCLogControl::outputLog("backupMCPDatabase: %s", qUtf8Printable(reason));
    const OBLError notStored(QStringLiteral("BREDomain"), 2, {{OBLError::localizedDescriptionKey, reason}});
    reportFile(item, discription(QString(), workingPath, packageName), &notStored, false);
}

void BREFile::refuseGalleryBlob(const QString& storedName)
{
    const QString reason = QStringLiteral("the gallery's collection data \"%1\" is not restored: it is not a "
                                          "plain file inside the backup")
                               .arg(storedName);
    PCLogControl::outputLog("restoreMCPDatabase: %s", qUtf8Printable(reason));
    WSItemFilePtr row = m_db ? galleryBlobRow(*m_db, storedName) : nullptr;
    if (!row) {
        row = std::make_shared<WSItemFile>();
        row->setTargetPath(m_lastTargetFolder + u'/' + storedName);
    }
    const OBLError error(QStringLiteral("BREDomain"), 2, {{OBLError::localizedDescriptionKey, reason}});
    reportFile(row, discription(row->targetPath(), QString(), storedName), &error, false);
}

void BREFile::restoreMCPDatabase(bool isEncrypted, const QString& password)
{
    if (!m_device || !m_db)
        return;
    // The blob is opened as every stored copy of a restore is: below the
    // backup's folder as it lies now, no link followed, a plain file only.
    // Whatever stands at its name otherwise (a link to a file of the user's)
    // goes nowhere near the phone's provider.
    QString storedName = getPackageName();
    BRERestorePlan::OpenedCopy stored = BRERestorePlan::openInside(storedName, m_lastTargetFolder);
    // A backup made from an older phone keeps the older provider's blob.
    if (m_devVersion >= 6 && !stored.isOpen() && stored.error() == ENOENT) {
        storedName = galleryOlderPackage;
        stored = BRERestorePlan::openInside(storedName, m_lastTargetFolder);
    }
    if (!stored.isOpen() && stored.error() == ENOENT)
        return;
    const std::optional<QByteArray> read = stored.readAll();
    if (!read) {
        refuseGalleryBlob(storedName);
        return;
    }
    QByteArray blob = *read;
    if (isEncrypted) {
        // Older backups recorded no size for the blob: their fill stays.
        const WSItemFilePtr row = galleryBlobRow(*m_db, storedName);
        const std::optional<qint64> plainLength =
            row && row->size() > 0 ? std::optional<qint64>(qint64(row->size())) : std::nullopt;
        const std::optional<QByteArray> plain = RecordedLengths::decrypt(blob, password, plainLength);
        if (!plain || plain->isEmpty()) {
            PCLogControl::outputLog("restoreMCPDatabase: the stored blob does not decrypt; nothing sent");
            return;
        }
        blob = *plain;
    }
    OBLError error;
    if (!RUDURAppServiceRestoreMCP(*m_device, getPackageName(), blob, galleryCallTimeout, &error)
        || isErrorSet(error))
        PCLogControl::outputLog("RUDURAppServiceRestoreMCP failed:%s", qUtf8Printable(errorDescription(error)));
}

void BREFile::startCopyEvent()
{
    if (!m_copyTimer)
        m_copyTimer = std::make_unique<BARCopyReport>([this] { copyingReport(); });
    m_copyTimer->start();
}

void BREFile::copyingReport()
{
    if (!m_device)
        return;
    PCLogControl::outputLog("RUDURMediaServiceSetCopyFilesIsRunning");
    const quint32 timeout = dynamic_cast<WifiDevice*>(m_device.get()) ? galleryNoticeTimeoutWifi : galleryNoticeTimeout;
    OBLError error;
    RUDURMediaServiceSetCopyFilesIsRunning(*m_device, timeout, &error);
}

void BREFile::stopCopyEvent()
{
    if (m_copyTimer)
        m_copyTimer->stop();
    if (!m_device)
        return;
    OBLError error;
    RUDURMediaServiceFinishCopyFiles(*m_device, galleryFinishTimeout, &error);
    PCLogControl::outputLog("RUDURMediaServiceFinishCopyFiles");
}

void BREFile::updateMediaFile(WSItemFile& item)
{
    if (m_devVersion >= 6 || !m_device || !m_db)
        return;
    const auto row = m_db->getMedia(getOrginalDevicePathBeforeFixed(item));
    if (!row)
        return;
    // The phone gives the file a new id: only its place and facts go back.
    row->setBitmap_1(row->bitmap_1() & ~galleryMediaIdBit);
    row->set_data(rebuildRestorePath(row->_data()));
    OBLError error;
    RUDURMediaServiceUpdateMediaFile(*m_device, *row, galleryCallTimeout, &error);
}

QString BREFile::rebuildRestorePath(const QString& path) const
{
    return m_fileMapDict.value(path, path);
}

void BREFile::updateMMPFile()
{
    if (m_devVersion < 6)
        return;
    QElapsedTimer elapsed;
    elapsed.start();
    if (!updateMMPFileFromVeldra6DB()) {
        updateMMPFileFromVeldra5DB();
        updateMountPointFromVelra5DB();
    }
    PCLogControl::outputLog("updateMMPFile cost time:%lld ms", qint64(elapsed.elapsed()));
}

bool BREFile::updateMMPFileFromVeldra6DB()
{
    if (!m_device || !m_db)
        return false;
    // A backup.db without its MMP table (made before the table existed, or
    // damaged) has no list to give: the older rows take its place.
    if (!m_db->tableExists(QStringLiteral("tDBMMPFile")))
        return false;
    QList<std::shared_ptr<WSMMPFile>> rows = m_db->getMMPFiles();
    if (m_isOldBackupVeldra6Up) {
        for (const auto& row : rows)
            row->setBitmap_1(row->bitmap_1() & ~galleryMMPFolderBit);
    }
    OBLError error;
    if (RUDURMediaServiceUpdateMMPFiles(*m_device, *galleryMMPCollection(rows), galleryCallTimeout, &error))
        PCLogControl::outputLog("dbg");
    return true;
}

void BREFile::updateMMPFileFromVeldra5DB()
{
    if (!m_device || !m_db)
        return;
    QList<std::shared_ptr<WSMMPFile>> rows;
    for (const auto& media : m_db->getMediaFiles()) {
        auto row = std::make_shared<WSMMPFile>();
        row->set_data(media->_data());
        row->set_id(media->_id());
        quint32 bits = galleryMMPDataBit;
        if (!m_isOldBackupVeldra6Up) {
            row->setV_folder(media->v_folder());
            bits |= galleryMMPFolderBit;
        }
        // The id is the old phone's: the row is matched by its path.
        row->setBitmap_1(bits & ~galleryMMPIdBit);
        rows.append(row);
    }
    OBLError error;
    if (RUDURMediaServiceUpdateMMPFiles(*m_device, *galleryMMPCollection(rows), galleryCallTimeout, &error))
        PCLogControl::outputLog("dbg");
}

void BREFile::updateMountPointFromVelra5DB()
{
    const BREStoragePtr internal = storage(QStringLiteral("internalStorage"));
    if (!internal || !m_device)
        return;
    OBLError error;
    RUDURMediaServiceUpdateVFolderToCAlbumForMCP(*m_device, internal->mountPoint(), galleryCallTimeout, &error);
}
