#include "BREFile.h"

#include "DCDevice.h"
#include "OBLError.h"

#include <QVariantMap>

namespace NSString_FileTypeBRE {
bool galleryItemP(const QString&) { return false; }
bool photoItemP(const QString&) { return false; }
bool videoItemP(const QString&) { return false; }
bool musicItemP(const QString&) { return false; }
bool documentItemP(const QString&) { return false; }
bool itemIsOftypeEx(const QString&, int) { return false; }
int typeOfItemEx(const QString&) { return 0; }
} // namespace NSString_FileTypeBRE

const QString BREFile::excludeFileName = QStringLiteral("backup.xml");
const QString BREFile::versionText = QStringLiteral("0.1");

BREFile::BREFile(const QString& jobId, std::shared_ptr<DCDevice> device) : BRE(jobId), m_device(std::move(device)) {}
BREFile::~BREFile() { m_copyTimer.reset(); }
bool BREFile::start() { return false; }
void BREFile::cancel() {}
bool BREFile::getExcludeSettings() { return false; }
bool BREFile::getExcludeSettingsFromConfigFile(const QString&) { return false; }
void BREFile::buildFileArray() {}
QList<WSBREFilePtr> BREFile::getCommonFiles(const BREStoragePtr&, int, QList<WSBREFilePtr> origArray) { return origArray; }
std::optional<QList<WSBREFilePtr>> BREFile::getFiles(const BREStoragePtr&, int, QList<WSBREFilePtr> array) { return array; }
QStringList BREFile::filterImportMediaPaths_New(const QString&, const QStringList&, int) { return {}; }
bool BREFile::isNeedExclude(const QString&, const QStringList&) { return false; }
bool BREFile::isNeedExcludeExcludeSuffix(const QString&, const QStringList&) { return false; }
WSBREFilePtr BREFile::findFile(const QList<WSBREFilePtr>&, const QString&) const { return {}; }
QString BREFile::toTargetFileTempPath(const WSItemFile&) { return {}; }
bool BREFile::copyFile2PC(const WSItemFilePtr&, const QString&, const QString&) { return false; }
bool BREFile::copyFile2Device(const WSItemFilePtr&, const QString&, const QString&) { return false; }
bool BREFile::removeFile(const QString&) { return true; }
bool BREFile::removeTargetFile(const QString&) { return false; }
bool BREFile::moveFile(const QString&, const QString&) { return false; }
bool BREFile::isItemExisted(const QString&) { return false; }
void BREFile::copyCompleted(const WSItemFilePtr&, const QString&, const QString&, int) {}
void BREFile::copyError(const WSItemFilePtr&, const QString&, const QString&, const OBLError&) {}
QString BREFile::getOrginalDevicePathBeforeFixed(WSItemFile& item) { return item.path(); }
QList<WSBREFilePtr> BREFile::getAppFiles(const BREStoragePtr&, int, QList<WSBREFilePtr> origArray) { return origArray; }
std::optional<QList<WSBREFilePtr>> BREFile::getAppFilesMediaTypeArray(const BREStoragePtr&, int, QList<WSBREFilePtr> array) { return array; }
QVariantMap BREFile::discription(const QString&, const QString&, const QString&) { return {}; }
void BREFile::reportFile(const WSItemFilePtr&, const QVariantMap&, const OBLError*, bool) {}
void BREFile::reportProgress(qint64) {}
BREStoragePtr BREFile::storage(const QString&) const { return {}; }
