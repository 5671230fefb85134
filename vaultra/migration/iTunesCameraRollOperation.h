#pragma once
// The camera roll of an iPhone backup copied onto the phone's storage as a
// queued migration task (kind 6). Photos and videos are copied except .MOV
// videos. They go below the folder an earlier version of the desktop used
// ("/OBL/<serial>/iTunes/Camera roll") when the phone still has it, keeping
// their relative backup path, else flat into "/Pictures/<device name>_<serial>".
//
// The manager sizes the task on its own thread (calculateItemSize) before
// queueing it; the folder is chosen then, once per task.
#include "OBLOperation.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <optional>

class DCDevice;
class iPhoneMigrationOperationDelegate;
class iTunesDataReader;

class iTunesCameraRollOperation : public OBLOperation
{
public:
    iTunesCameraRollOperation(int kind, std::shared_ptr<DCDevice> device, bool isOverWrite);
    ~iTunesCameraRollOperation() override;

    // Not owned; the reader outlives the task.
    void setiTunesDataReader(iTunesDataReader* reader) { m_iTunesDataReader = reader; }
    iPhoneMigrationOperationDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(iPhoneMigrationOperationDelegate* delegate) { m_delegate = delegate; }
    int kind() const { return m_kind; }

    // Bytes the copy needs on the phone (the free bytes are not looked at).
    quint64 calculateItemSize(quint64 freeSize);

    // The path below the current storage's mount point (else the default
    // storage's); null when the phone lists no storage or neither has one.
    QString getDevicePath(const QString& path);
    bool isItemExisted(const QString& devicePath);
    // The file's size on the phone; 0 on error.
    quint64 itemSize(const QString& devicePath);
    // Where a record's file goes, relative to the storage; null for a .MOV,
    // for a name that MigrationPathFilter leaves nothing of, and for a
    // backup whose serial number is no folder name. Every name out of the
    // backup passes MigrationPathFilter: a target always lies inside the
    // camera-roll folder.
    QString getToDevicePath(const QString& realFileName);
    bool addRecord(const QVariantMap& record);

protected:
    void main() override;

private:
    bool isStopped() const;
    void report(quint32 progress);
    void loadCameraRolls();
    // "<device name>_<serial>", or the serial alone when the backup's name
    // is missing or no folder name.
    QString cameraRollFolderName(const QString& serial);

    iTunesDataReader* m_iTunesDataReader = nullptr;
    std::shared_ptr<DCDevice> m_device;
    int m_kind;
    bool m_isOverWrite;
    std::atomic<iPhoneMigrationOperationDelegate*> m_delegate{nullptr};
    std::optional<QVariantList> m_cameraRolls;
    QString m_cameraRollPath;
    bool m_initExistOldPath = false;
    bool m_existOldPath = false;
};
