#pragma once
// The phone maker's gallery beside a FolderBackedDevice's folders: what the
// maker's Android application answers on a real phone and the emulated one
// does not serve. It holds the gallery collections, the media-store rows of
// the files in them (with their virtual folder), the plain-text MMP reply
// and one media-collection provider blob per package name, answers the
// media and application service methods from them, and keeps what the
// desktop sends back (media rows, MMP rows, blobs, the copy-files notices
// with the time of the clock in force).
//
// Every request of a method path it serves is answered by it, also while
// the front relays to an emulated phone; the emulated phone's own media
// query is left to the phone there (serveOn with ownsMediaQuery false).
#include "OBLClock.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

class DCStubServer;
class WSMMPFile;
class WSMSMediaFile;

class FolderGallery
{
public:
    struct Collection
    {
        QString id;
        // Sub-collection ids; a collection with some is answered as a parent.
        QStringList subsetIds{};
        // A null name is left out of the reply.
        QString name{};
        QString bucketId{};
        qint32 sourceType = 1;
        qint32 mediaType = 255;
        qint64 time = 0;
        QString collectionType = QStringLiteral("event");
    };
    struct MediaRow
    {
        qint64 id = 0;
        QString path;
        QString vfolder;
        qint32 mediaType = 1; // 1 image, 3 video
        qint64 size = 0;
        QString mimeType{};
    };
    struct Notice
    {
        // "setCopyFilesIsRunning" or "finishCopyFiles".
        QString method;
        OBLClock::TimePoint time;
    };

    // The method paths answered here ("MediaService/queryMMPFilesInPlainText", ...).
    static QStringList methodPaths(bool ownsMediaQuery);

    // Until collections are set the collections reply is the golden
    // document of the unserved table.
    void setCollections(const QList<Collection>& collections);
    QList<Collection> collections() const;
    // While set, the collections read answers with an error (500).
    void setCollectionsReadFails(bool fails);
    void setMediaRows(const QList<MediaRow>& rows);
    // The rows as they are now: a split moves a row into its destination.
    QList<MediaRow> mediaRows() const;
    // The reply body as the phone sends it; null answers with an error (500).
    void setMMPReply(const QByteArray& text);
    // A provider blob; a package without one answers with an error (500).
    void setBlob(const QString& packageName, const QByteArray& blob);
    void removeBlob(const QString& packageName);
    std::optional<QByteArray> blob(const QString& packageName) const;

    // What the desktop asked and sent.
    QStringList askedBlobPackages() const;
    QList<std::shared_ptr<WSMSMediaFile>> updatedMediaFiles() const;
    // One list per updateMMPFiles request.
    QList<QList<std::shared_ptr<WSMMPFile>>> updatedMMPFileRequests() const;
    QStringList vfolderToCAlbumPaths() const;
    QList<Notice> notices() const;
    // Every request answered here, in order: "<method path>?<query>".
    QStringList requestLog() const;
    void clearRecords();

    // Answers the methods on the front.
    void serveOn(DCStubServer& front, bool ownsMediaQuery);

private:
    QByteArray collectionsReply() const;
    QByteArray mediaFilesReply(const QByteArray& requestBody) const;
    static QByteArray collectionElement(const Collection& collection, const QList<MediaRow>& rows);
    // Moves the rows of those ids into that collection.
    void moveRows(const QList<qint64>& ids, const QString& collectionId);
    void logRequest(const char* path, const QByteArray& query);

    mutable std::mutex m_lock;
    std::optional<QList<Collection>> m_collections;
    QList<MediaRow> m_mediaRows;
    QByteArray m_mmpReply{""};
    QMap<QString, QByteArray> m_blobs;
    QStringList m_askedBlobPackages;
    QList<std::shared_ptr<WSMSMediaFile>> m_updatedMediaFiles;
    QList<QList<std::shared_ptr<WSMMPFile>>> m_updatedMMPFiles;
    QStringList m_vfolderPaths;
    QList<Notice> m_notices;
    bool m_collectionsReadFails = false;
    QStringList m_requestLog;
    int m_createdCollections = 0;
};
