#pragma once
// A folder device with one internal storage, and a host folder, for the
// media engine's tests: files written on either side and read back.
#include "AlbumDeletingDelegate.h"
#include "DCError.h"
#include "DeviceMediaImportDelegate.h"
#include "DeviceMediaQueryDelegate.h"
#include "DeviceMediaSyncDelegate.h"
#include "MapStatusUpdatedDelegate.h"
#include "FolderDevice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}

inline const QString mediaMount = QStringLiteral("/storage/emulated/0");

// "-" for no error, else "<domain> <code>".
inline QString mediaErrorText(const OBLError& error)
{
    return isErrorSet(error) ? QStringLiteral("%1 %2").arg(error.domain()).arg(error.code()) : QStringLiteral("-");
}

// The delegates of the media engine, recording what they hear as lines and
// answering "go on?" from a list (yes once it is used up).
class MediaEventRecorder
{
public:
    QStringList events;
    QList<bool> replies;

protected:
    bool nextAnswer() { return replies.isEmpty() ? true : replies.takeFirst(); }
};

class MediaImportRecorder : public DeviceMediaImportDelegate, public MediaEventRecorder
{
public:
    // Set on every item as it is announced.
    QString hostPath;
    bool inDB = false;
    // Answers selectLocalIPhoto with this time when set.
    std::optional<double> knownPhotoTime;
    QStringList photoQueries;
    QStringList photoInserts;

    bool answers(Method method) const override
    {
        return knownPhotoTime.has_value() || method == Method::insertLocalIPhotolocalFilePath;
    }
    void mediaImportingDidStart(const PCDevicePtr&, const QVariant&) override { events << "start"; }
    bool importing(const PCDeviceMediaPtr& media, qint64 current, qint64 total, const QVariant&) override
    {
        events << QStringLiteral("importing %1/%2 %3").arg(current).arg(total).arg(PCLastComponent(media));
        if (!hostPath.isEmpty())
            media->setHostMediaPath(hostPath);
        media->setIsInDB(inDB);
        return nextAnswer();
    }
    void imported(const PCDeviceMediaPtr& media, qint64 current, qint64, const OBLError& error,
                  const QVariant&) override
    {
        events << QStringLiteral("imported %1 %2 %3").arg(current).arg(PCLastComponent(media), mediaErrorText(error));
    }
    void mediaImportingFinished(const OBLError& error, const QVariant&) override
    {
        events << "finished " + mediaErrorText(error);
    }
    std::optional<QList<PCDeviceMediaPtr>> getDeviceContents(int) override { return std::nullopt; }
    double selectLocalIPhoto(const QString& localFilePath) override
    {
        photoQueries << localFilePath;
        return knownPhotoTime.value_or(0);
    }
    void insertLocalIPhotolocalFilePath(const QString& localFilePath, const QDateTime&, const QString& deviceFilePath,
                                        const QDateTime&) override
    {
        photoInserts << localFilePath + " <- " + deviceFilePath;
    }

private:
    static QString PCLastComponent(const PCDeviceMediaPtr& media)
    {
        return QFileInfo(media->deviceMediaPath()).fileName();
    }
};

class MediaSyncRecorder : public DeviceMediaSyncDelegate, public MediaEventRecorder
{
public:
    qint64 sizeDelta = 0;
    // Handed to syncing2 for every item when set.
    PCMediaSyncOperationPtr plan;

    void mediaSyncingDidStart(const PCDevicePtr&, const QVariant&) override { events << "start"; }
    bool syncing(const PCDeviceMediaPtr&, qint64 current, qint64 total, const QVariant&) override
    {
        events << QStringLiteral("syncing %1/%2").arg(current).arg(total);
        return nextAnswer();
    }
    void synced(const PCDeviceMediaPtr&, qint64 current, qint64, const OBLError& error, const QVariant&) override
    {
        events << QStringLiteral("synced %1 %2").arg(current).arg(mediaErrorText(error));
    }
    bool syncing2(const PCDeviceMediaPtr& media, PCMediaSyncOperationPtr* operation, const QVariant&) override
    {
        events << "syncing2 " + QFileInfo(media->hostMediaPath()).fileName();
        if (plan)
            *operation = plan;
        return nextAnswer();
    }
    void synced2(const PCDeviceMediaPtr&, const PCMediaSyncOperationPtr& operation, const OBLError& error,
                 const QVariant&) override
    {
        events << QStringLiteral("synced2 op %1 %2").arg(operation ? operation->op() : -9).arg(mediaErrorText(error));
    }
    void mediaSyncingFinished(const OBLError& error, qint64 storageSizeDelta, const QVariant&) override
    {
        sizeDelta = storageSizeDelta;
        events << "finished " + mediaErrorText(error);
    }
};

class AlbumDeletingRecorder : public AlbumDeletingDelegate, public MediaEventRecorder
{
public:
    void albumDeletingDidStart(const QString& album, const QVariant&) override { events << "start " + album; }
    bool deleting(const QString& devicePath, const QString&, qint64 current, qint64 total, const QVariant&) override
    {
        events << QStringLiteral("deleting %1/%2 %3").arg(current).arg(total).arg(QFileInfo(devicePath).fileName());
        return nextAnswer();
    }
    void deleted(const QString& devicePath, const QString&, qint64 current, qint64, const OBLError& error,
                 const QVariant&) override
    {
        events << QStringLiteral("deleted %1 %2 %3").arg(current).arg(QFileInfo(devicePath).fileName(),
                                                                      mediaErrorText(error));
    }
    void albumDeletingFinished(const QString& album, const OBLError& error, const QVariant&) override
    {
        events << "finished " + album + " " + mediaErrorText(error);
    }
};

class MediaQueryRecorder : public DeviceMediaQueryDelegate, public MediaEventRecorder
{
public:
    bool gotMedia(const PCDeviceMediaPtr& media, const QVariant&) override
    {
        events << QStringLiteral("%1 %2").arg(media->deviceMediaPath()).arg(media->size());
        return nextAnswer();
    }
};

class PCDeviceMediaFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(phone.isValid());
        ASSERT_TRUE(host.isValid());
        device = std::make_shared<FolderDevice>(
            QList<FolderBackedDevice::Storage>{{internalStorageKey, mediaMount, phone.path()}});
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static void setTime(const QString& path, const QDateTime& time)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // A path below the phone's mount point, and the folder behind it.
    static QString onPhone(const QString& relative) { return mediaMount + u'/' + relative; }
    QString phoneFile(const QString& relative) const { return phone.filePath(relative); }
    QString hostFile(const QString& relative) const { return host.filePath(relative); }
    void writePhone(const QString& relative, const QByteArray& bytes) { writeFile(phoneFile(relative), bytes); }
    void writeHost(const QString& relative, const QByteArray& bytes) { writeFile(hostFile(relative), bytes); }
    QByteArray readPhone(const QString& relative) const { return readFile(phoneFile(relative)); }
    QByteArray readHost(const QString& relative) const { return readFile(hostFile(relative)); }
    QStringList phoneEntries(const QString& relative) const
    {
        return QDir(phoneFile(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    QStringList hostEntries(const QString& relative) const
    {
        return QDir(hostFile(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    static PCDeviceMediaPtr media(int type, const QString& hostPath, const QString& devicePath, bool isInDB = true)
    {
        auto item = std::make_shared<PCDeviceMedia>();
        item->setType(type);
        item->setHostMediaPath(hostPath);
        item->setDeviceMediaPath(devicePath);
        item->setIsInDB(isInDB);
        if (QFileInfo(hostPath).isFile()) {
            item->setSize(quint64(QFileInfo(hostPath).size()));
            item->setHostMediaModifiedDate(QFileInfo(hostPath).lastModified());
        }
        return item;
    }

    QTemporaryDir phone;
    QTemporaryDir host;
    std::shared_ptr<FolderDevice> device;
};
