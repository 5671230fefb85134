#pragma once
// The common worker under the file backup and the file restore: the file
// area <backup root>/<UUID>/File (backup.db, the working folder fileBackup,
// the stored copies in files), the scan of the phone's internal storage with
// its exclusion rules, the job's list of file records, and single copies to
// the Mac and to the phone with progress and per-file reports.
//
// The gallery collection steps (photo events, MMP rows, the provider blob
// and the copy-in-progress notice) are declared here and live in
// BREFilePhotoEvent.cpp.
#include "BRE.h"
#include "BREDatabase.h"
#include "WSBREFile.h"
#include "WSItemFile.h"
#include "WSJob.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DCDevice;
class OBLError;
class PCDeviceStorageInfo;
class BARCopyReport;

using BREStoragePtr = std::shared_ptr<PCDeviceStorageInfo>;

// File kinds by a path's extension, compared ignoring case.
namespace NSString_FileTypeBRE {
bool galleryItemP(const QString& path);
bool photoItemP(const QString& path);
bool videoItemP(const QString& path);
bool musicItemP(const QString& path);
bool documentItemP(const QString& path);
// mediaType 1 gallery, 2 music, 3 document, 4 any of them; others NO.
bool itemIsOftypeEx(const QString& path, int mediaType);
// 1 gallery, 2 music, 3 document, 0 none (tested in that order).
int typeOfItemEx(const QString& path);
} // namespace NSString_FileTypeBRE

class BREFile : public BRE
{
public:
    // Rule of the backup's change test.
    static constexpr int ruleModifiedTime = 0;
    static constexpr int ruleNameAndSize = 1;
    // The exclusion file in the application data folder.
    static const QString excludeFileName; // "backup.xml"
    static const QString versionText;     // "0.1"

    // Lays out the file area of the job id below the backup root, opens its
    // backup.db (adding the version row when missing) and reads the
    // exclusion settings.
    BREFile(const QString& jobId, std::shared_ptr<DCDevice> device);
    ~BREFile() override;

    // The generic run: the job row loaded or created, its status set.
    bool start() override;
    // Logs "the bakup/restore opration had been cancelled.".
    void cancel() override;

    // Exclusion settings: backup.xml when it reads, else the fixed list of
    // top-level folders.
    bool getExcludeSettings();
    bool getExcludeSettingsFromConfigFile(const QString& jobId);

    // Fills fileArray with the job's records (the scan, the gallery steps,
    // each candidate's row and attributes).
    void buildFileArray();
    QList<WSBREFilePtr> getCommonFiles(const BREStoragePtr& storage, int mediaType, QList<WSBREFilePtr> origArray);
    // The scan of one storage; none when cancelled before it starts.
    std::optional<QList<WSBREFilePtr>> getFiles(const BREStoragePtr& storage, int mediaType,
                                                QList<WSBREFilePtr> array);
    // The paths (relative to folder, or the folder's own full path) that no
    // .nomedia, cache folder or hidden component excludes.
    QStringList filterImportMediaPaths_New(const QString& folder, const QStringList& mediaPaths, int mediaType);
    static bool isNeedExclude(const QString& name, const QStringList& excludePath);
    static bool isNeedExcludeExcludeSuffix(const QString& name, const QStringList& excludeSuffix);
    // The first candidate whose path is exactly the path; null when absent
    // or cancelled.
    WSBREFilePtr findFile(const QList<WSBREFilePtr>& list, const QString& path) const;

    // The record's working path in fileBackup: "<size>+<name>", made unique
    // within the job for records of equal size and name.
    QString toTargetFileTempPath(const WSItemFile& item);

    // One file from the phone into the Mac path; a failed copy leaves no file
    // there, and a copy that did not land as a plain file is a failed one.
    // freshName: the caller made the name anew, so nothing stands there yet.
    bool copyFile2PC(const WSItemFilePtr& item, const QString& source, const QString& dest, bool freshName = false);
    // One file from the Mac to the phone path: sent under a temporary name
    // beside the destination and renamed over the phone's file only once it
    // arrived whole, so a failed send leaves the phone's file as it was.
    bool copyFile2Device(const WSItemFilePtr& item, const QString& source, const QString& dest);
    bool removeFile(const QString& devicePath);
    bool removeTargetFile(const QString& hostPath);
    bool moveFile(const QString& destination, const QString& source);
    bool isItemExisted(const QString& devicePath);
    // Count one handled file and report the progress.
    void copyCompleted(const WSItemFilePtr& item, const QString& source, const QString& dest, int direction);
    void copyError(const WSItemFilePtr& item, const QString& source, const QString& dest, const OBLError& error);
    // Puts the record's path back on its recorded volume and answers it.
    QString getOrginalDevicePathBeforeFixed(WSItemFile& item);

    // Application files: nothing is gathered; the list gets one entry of kind 2.
    QList<WSBREFilePtr> getAppFiles(const BREStoragePtr& storage, int mediaType, QList<WSBREFilePtr> origArray);
    std::optional<QList<WSBREFilePtr>> getAppFilesMediaTypeArray(const BREStoragePtr& storage, int mediaType,
                                                                 QList<WSBREFilePtr> array);

    // Gallery collection data (BREFilePhotoEvent.cpp).
    QString getPackageName() const;
    QList<WSBREFilePtr> getPhotoEventFiles(const BREStoragePtr& storage, int mediaType,
                                           QList<WSBREFilePtr> origArray);
    void getFilesInCollection(const BREStoragePtr& storage, const QString& cid, QList<WSBREFilePtr>& origArray);
    void queryMMPFile(const BREStoragePtr& storage);
    void backupMCPDatabase(bool isEncrypted, const QString& password);
    void restoreMCPDatabase(bool isEncrypted, const QString& password);
    // Tells the delegate that the stored blob of that name is not sent.
    void refuseGalleryBlob(const QString& storedName);
    void startCopyEvent();
    void copyingReport();
    void stopCopyEvent();
    void updateMediaFile(WSItemFile& item);
    QString rebuildRestorePath(const QString& path) const;
    void updateMMPFile();
    bool updateMMPFileFromVeldra6DB();
    void updateMMPFileFromVeldra5DB();
    void updateMountPointFromVelra5DB();

    int rule() const { return m_rule; }
    void setRule(int value) { m_rule = value; }
    const std::shared_ptr<DCDevice>& device() const { return m_device; }
    void setDevice(std::shared_ptr<DCDevice> device) { m_device = std::move(device); }

    // State, for the workers and for tests.
    BREDatabase* db() const { return m_db.get(); }
    const WSJobPtr& job() const { return m_job; }
    const QList<WSItemFilePtr>& fileArray() const { return m_fileArray; }
    QList<WSItemFilePtr>& fileArray() { return m_fileArray; }
    const QString& BRESupportDir() const { return m_BRESupportDir; }
    const QString& tempTargetFolder() const { return m_tempTargetFolder; }
    const QString& lastTargetFolder() const { return m_lastTargetFolder; }
    const QStringList& excludeMediaPaths() const { return m_excludeMediaPaths; }
    const QStringList& excludeMusicPaths() const { return m_excludeMusicPaths; }
    const QStringList& excludeGalleryPaths() const { return m_excludeGalleryPaths; }
    const QStringList& excludeImportDirArrayEx() const { return m_excludeImportDirArrayEx; }
    quint64 totalSize() const { return m_totalSize; }
    quint32 totalNum() const { return m_totalNum; }
    void setTotalNum(quint32 value) { m_totalNum = value; }
    quint32 copyNum() const { return m_copyNum; }
    double devVersion() const { return m_devVersion; }
    const QHash<QString, QString>& fileMapDict() const { return m_fileMapDict; }

protected:
    // The record's report dictionary: "source", "dest", "name", ending at
    // the first missing value.
    static QVariantMap discription(const QString& source, const QString& dest, const QString& name);
    void reportFile(const WSItemFilePtr& item, const QVariantMap& discription, const OBLError* error, bool isAll);
    void reportProgress(qint64 percentage);
    // The storage of that key ("internalStorage" or "externalStorage"); null when missing.
    BREStoragePtr storage(const QString& key) const;

    int m_rule = ruleNameAndSize;
    QStringList m_excludeMediaPaths;
    QStringList m_excludeMusicPaths;
    QStringList m_excludeGalleryPaths;
    QStringList m_excludeImportDirArrayEx;
    std::shared_ptr<DCDevice> m_device;
    std::unique_ptr<BREDatabase> m_db;
    WSJobPtr m_job;
    QList<WSItemFilePtr> m_fileArray;
    QString m_BRESupportDir;
    QString m_tempTargetFolder;
    QString m_lastTargetFolder;
    quint64 m_totalSize = 0;
    quint32 m_totalNum = 0;
    quint32 m_copyNum = 0;
    double m_devVersion = 0;
    bool m_isExternalCardValid = false;
    QString m_interanlPath;
    QString m_externalPath;
    bool m_isCopyInternalToExternal = false;
    // Recorded phone path -> the path the file was restored to.
    QHash<QString, QString> m_fileMapDict;
    // Working names handed out in this job (case-folded), for their uniqueness.
    QSet<QString> m_workingNames;
    // The copy-in-progress notice (BREFilePhotoEvent.cpp); last, so that it
    // ends before anything it uses.
    std::unique_ptr<BARCopyReport> m_copyTimer;
};
