#pragma once
// The phone's media store as the folders of a FolderBackedDevice show it, in
// the plain-text reply forms of the media service (the emulated phone does
// not serve them): one line per media file below the storages, hidden names
// and folders holding ".nomedia" left out, as the phone's scanner does.
//
// Media lines: id, modification (seconds), size, virtual folder (percent-
// encoded), name and device path (form-encoded: a space as "+", a "+" as
// "%2B"). Song lines: id, album, artist, title (form-encoded) and duration in
// milliseconds. A file's id is its inode number, so both replies agree and a
// renamed file keeps its id. The folders carry no tags: the album is the
// file's folder name, the artist "<unknown>", the title the file's base name
// and the duration the length played at 128 kbit/s.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class DCStubServer;

class FolderMediaStore
{
public:
    struct Volume
    {
        QString mountPoint;
        QString folder;
    };
    static constexpr qint64 bytesPerMillisecond = 128000 / 8 / 1000;

    // The maker's gallery's record of a file: a split there moves the file
    // into another folder without touching it on disk.
    struct GalleryRow
    {
        qint64 id = 0;
        QString folderId;
    };
    // Keyed by device path, lower-cased (the phone's storage is case-blind).
    using GalleryRows = QHash<QString, GalleryRow>;

    explicit FolderMediaStore(const QList<Volume>& volumes, GalleryRows galleryRows = {})
        : m_volumes(volumes)
        , m_galleryRows(std::move(galleryRows))
    {
    }

    // The reply to "MediaService/queryMediaFilesInPlainText" for a request
    // body carrying the selection of a collection type (1 gallery, 2 music);
    // empty for another selection.
    QByteArray mediaFilesReply(const QByteArray& requestBody) const;
    // The reply to "MediaService/queryMediaAudiosInPlainText".
    QByteArray audiosReply() const;
    // Answers both queries on a front, from the volumes as they are when
    // each request comes.
    static void serveOn(DCStubServer& front, std::function<QList<Volume>()> volumes);
    // The same, a file the gallery records answered with its row's id and
    // folder, so that the file list shows the gallery's splits.
    static void serveOn(DCStubServer& front, std::function<QList<Volume>()> volumes,
                        std::function<GalleryRows()> galleryRows);

private:
    struct Item
    {
        QString devicePath;
        QString hostPath;
    };
    QList<Item> items() const;

    QList<Volume> m_volumes;
    GalleryRows m_galleryRows;
};
