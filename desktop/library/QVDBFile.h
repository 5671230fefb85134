#pragma once
// Records of the dormant library database: a file row (tFile) and its kind's
// details (tImageInfo, tVideoInfo), read only inside the shared manager's
// queries.
#include <QDateTime>
#include <QString>
#include <memory>

class VLDatabase;

class QVDBFile
{
public:
    QVDBFile() = default;
    virtual ~QVDBFile() = default;
    // Every field copied, the details not loaded; null for null.
    static std::shared_ptr<QVDBFile> initWithFile(const std::shared_ptr<QVDBFile>& other);

    // "<folder path><name>.<extension>" through the shared manager; null
    // unless name, extension and folder are set and the manager has a file.
    QString fullPath() const;
    QString _fullPathInDB(VLDatabase* db) const;
    virtual void loadInfo() {}
    virtual void _loadInfoInDB(VLDatabase*) {}

    QString uuid;
    QString name;
    quint64 type = 0;
    quint64 status = 0;
    QString extension;
    QString folderUUID;
    QString entityUUID;
    QDateTime createdDate;
    QDateTime modifiedDate;
    QDateTime importDate;
    quint64 size = 0;
    quint64 playFrequency = 0;
    quint64 rating = 0;
    QString upnpClass;
    QString mimeProtocol;
    QString infoUUID;
    bool infoReady = false;
};
using QVDBFilePtr = std::shared_ptr<QVDBFile>;

// A photo or video has no location until its details say so.
constexpr double kQVDBNoLocation = 255;

class QVDBPhoto : public QVDBFile
{
public:
    QVDBPhoto() { type = 1; }
    void loadInfo() override;
    void _loadInfoInDB(VLDatabase* db) override;

    QDateTime originalDate;
    quint64 width = 0;
    quint64 height = 0;
    double latitude = kQVDBNoLocation;
    double longitude = kQVDBNoLocation;
    QString exposureTime;
    double FNumber = 0;
    quint64 ISO = 0;
    double focalLengthIn35mmFilm = 0;
};

class QVDBVideo : public QVDBFile
{
public:
    QVDBVideo() { type = 2; }
    void loadInfo() override;
    void _loadInfoInDB(VLDatabase* db) override;

    QDateTime originalDate;
    quint64 width = 0;
    quint64 height = 0;
    double latitude = kQVDBNoLocation;
    double longitude = kQVDBNoLocation;
    double duration = 0;
};

class QVDBMusic : public QVDBFile
{
public:
    QVDBMusic() { type = 3; }

    QString album;
    QString artist;
    QString genre;
    QString releaseDate;
    quint64 trackNumber = 0;
    double duration = 0;
    quint64 bitrate = 0;
    quint64 sample = 0;
};
