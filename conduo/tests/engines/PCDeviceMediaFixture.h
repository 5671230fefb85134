#pragma once
// A folder device with one internal storage, and a host folder, for the
// media engine's tests: files written on either side and read back.
#include "DCError.h"
#include "FolderDevice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline const QString mediaMount = QStringLiteral("/storage/emulated/0");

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
