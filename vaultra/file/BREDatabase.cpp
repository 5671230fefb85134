#include "BREDatabase.h"

#include "VLResultSet.h"
#include "WSMMPFile.h"
#include "WSMSMediaFile.h"

BREDatabase::BREDatabase(QString databasePath, QString deviceUUID)
    : m_databasePath(std::move(databasePath)), m_deviceUUID(std::move(deviceUUID))
{
}
BREDatabase::~BREDatabase() = default;
std::unique_ptr<BREDatabase> BREDatabase::initWithPath(const QString&) { return {}; }
std::unique_ptr<BREDatabase> BREDatabase::initWithDeviceID(const QString&) { return {}; }
QString BREDatabase::getDatabaseFile(const QString&) { return {}; }
QString BREDatabase::getbackupDatabaseFile(const QString&) { return {}; }
bool BREDatabase::openDeviceDB() { return false; }
void BREDatabase::closeDatabase() {}
bool BREDatabase::createVersionTable() { return false; }
bool BREDatabase::createItemFileTable() { return false; }
bool BREDatabase::createJobTable() { return false; }
bool BREDatabase::createMediaTable() { return false; }
bool BREDatabase::createMMPFileTable() { return false; }
std::unique_ptr<VLResultSet> BREDatabase::executeQuery(const QString&, const QVariantList&) { return {}; }
bool BREDatabase::executeUpdate(const QString&, const QVariantList&) { return false; }
bool BREDatabase::tableExists(const QString&) { return false; }
bool BREDatabase::runInTransaction(const std::function<bool(BREDatabase&)>&) { return false; }
bool BREDatabase::repairDeviceDB() { return false; }
bool BREDatabase::addItemFile(WSItemFile&) { return false; }
bool BREDatabase::modifyItemFile(const WSItemFile&) { return false; }
bool BREDatabase::deleteItemFile(quint64) { return false; }
WSItemFilePtr BREDatabase::getItemFile(const QString&) { return {}; }
QList<WSItemFilePtr> BREDatabase::getItemFiles(const QString&) { return {}; }
QList<WSItemFilePtr> BREDatabase::getItemFiles(const QString&, quint64) { return {}; }
bool BREDatabase::addJob(WSJob&) { return false; }
bool BREDatabase::modifyJob(const WSJob&) { return false; }
bool BREDatabase::deleteJob(quint64) { return false; }
WSJobPtr BREDatabase::getJob(const QString&) { return {}; }
bool BREDatabase::addVersion(WSVersion&) { return false; }
QString BREDatabase::getVersion() { return {}; }
bool BREDatabase::modifyVersion(const QString&, const QString&) { return false; }
bool BREDatabase::addMMPFile(const WSMMPFile&) { return false; }
std::shared_ptr<WSMMPFile> BREDatabase::getMMPFile(qint64) { return {}; }
QList<std::shared_ptr<WSMMPFile>> BREDatabase::getMMPFiles(const QString&) { return {}; }
bool BREDatabase::deleteAllMMPFile() { return false; }
bool BREDatabase::addMedia(const WSMSMediaFile&) { return false; }
std::shared_ptr<WSMSMediaFile> BREDatabase::getMedia(const QString&) { return {}; }
QList<std::shared_ptr<WSMSMediaFile>> BREDatabase::getMediaFiles() { return {}; }
bool BREDatabase::createTable(const QString&, const QString&) { return false; }
const QString BREDatabase::createVersionTableSQL;
const QString BREDatabase::createItemFileTableSQL;
const QString BREDatabase::createJobTableSQL;
const QString BREDatabase::createMediaTableSQL;
const QString BREDatabase::createMMPFileTableSQL;
