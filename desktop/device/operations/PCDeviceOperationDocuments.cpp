// The document step of a full synchronisation and the records of pictures
// imported into the photo application's automatic-import folder.
#include "PCDeviceOperation.h"

#include "OBLUserDefaults.h"
#include "PCDevice.h"
#include "PCDeviceImport.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"
#include "PCSyncDeviceRecord.h"
#include "PropertyList.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFileInfo>

using namespace PCDeviceImport;

namespace {

std::shared_ptr<PCDeviceSyncDatabase> documentDatabaseOf(const PCDeviceOperation& operation)
{
    if (auto database = operation.deviceSyncDatabase())
        return database;
    const PCSyncDevice* phone = operation.syncDevice();
    return phone ? PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID()) : nullptr;
}

// The setting that names iPhoto's preference file, shared with the device
// framework's import; without it there is no iPhoto library here.
const QString iPhotoPreferenceFileKey = QStringLiteral("PhotoApplicationPreferenceFile");

// iPhoto's library folder followed by the sub-folder, when that exists.
QString iPhotoFolder(const QString& subFolder)
{
    const QString preferenceFile = OBLUserDefaults::objectForKey(iPhotoPreferenceFileKey).toString();
    if (preferenceFile.isEmpty() || !QFileInfo(preferenceFile).isFile())
        return QString();
    const std::optional<QVariantMap> preferences = PropertyList::readDictionary(preferenceFile);
    QString root = preferences ? preferences->value(QStringLiteral("RootDirectory")).toString() : QString();
    if (root.isEmpty())
        return QString();
    if (root == u'~' || root.startsWith(QLatin1String("~/")))
        root = QDir::homePath() + root.mid(1);
    const QString folder = root + u'/' + subFolder;
    if (QFileInfo(folder).isDir())
        return folder;
    PCLogControl::outputLog("iPhoto is present but its folder is missing: %s", qPrintable(folder));
    return QString();
}

} // namespace

bool PCDeviceOperation::syncDeviceDocuments(const PCSyncDeviceRecordPtr& record)
{
    const auto database = documentDatabaseOf(*this);
    QList<PCDeviceMediaPtr> documents;
    if (database) {
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto rows = db.executeQuery(QStringLiteral("SELECT * FROM deviceDocumentFile"));
            while (rows && rows->next()) {
                auto document = std::make_shared<PCDeviceMedia>();
                document->setMediaID(rows->stringForColumn(QStringLiteral("id")));
                document->setType(5);
                document->setIsInDB(rows->intForColumn(QStringLiteral("localFileState")) != 0);
                const QString localPath = rows->stringForColumn(QStringLiteral("localFilePath"));
                document->setHostMediaPath(localPath);
                document->setHostMediaModifiedDate(dateOf(rows->doubleForColumn(QStringLiteral("localModificationDate"))));
                const QString devicePath = rows->stringForColumn(QStringLiteral("deviceFilePath"));
                if (!devicePath.isEmpty()) {
                    document->setDeviceMediaPath(devicePath);
                    document->setDeviceMediaModifiedDate(
                        dateOf(rows->doubleForColumn(QStringLiteral("deviceModificationDate"))));
                } else {
                    document->setDeviceMediaPath(placeholderPath(localPath));
                }
                PCLogControl::outputLog("syncDeviceDocuments: %s", qPrintable(document->description()));
                documents.append(document);
            }
        });
    }
    if (record)
        record->setSyncingGroup(QStringLiteral(""));
    const PCDevicePtr device = m_syncDevice ? m_syncDevice->device() : nullptr;
    if (device)
        device->syncMedia2(documents, m_syncDevice->deviceStorage(), this, userDataOf(record));
    return true;
}

void PCDeviceOperation::insertLocalIPhotolocalFilePath(const QString& localFilePath,
                                                       const QDateTime& localModificationDate,
                                                       const QString& deviceFilePath,
                                                       const QDateTime& deviceModificationDate)
{
    const auto database = documentDatabaseOf(*this);
    if (!database)
        return;
    database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        db.insertIntoLocalDevice(QStringLiteral(""), localFilePath, seconds(localModificationDate), deviceFilePath,
                                 seconds(deviceModificationDate), QStringLiteral(""));
    });
}

double PCDeviceOperation::selectLocalIPhoto(const QString& localFilePath)
{
    const auto database = documentDatabaseOf(*this);
    double recorded = 0;
    if (!database)
        return recorded;
    database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFilePath = ?"), {localFilePath});
        if (rows && rows->next())
            recorded = rows->stringForColumn(QStringLiteral("localModificationDate")).toDouble();
    });
    return recorded;
}

std::optional<QStringList> PCDeviceOperation::selectPathLocalIPhoto(const QString& localFilePath)
{
    const auto database = documentDatabaseOf(*this);
    QStringList paths;
    if (database) {
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto rows =
                db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFilePath = ?"), {localFilePath});
            while (rows && rows->next())
                paths.append(rows->stringForColumn(QStringLiteral("localFilePath")));
        });
    }
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

void PCDeviceOperation::deleteLocalIPhoto(const QString& localFilePath)
{
    const auto database = documentDatabaseOf(*this);
    if (!database)
        return;
    database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        db.executeUpdate(QStringLiteral("DELETE FROM localDevice WHERE localFilePath = ?"), {localFilePath});
    });
}

QString PCDeviceOperation::iPhotoMasterPath()
{
    return iPhotoFolder(QStringLiteral("Masters"));
}

QString PCDeviceOperation::iPhotoPreviewsPath()
{
    return iPhotoFolder(QStringLiteral("Previews"));
}
