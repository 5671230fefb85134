#pragma once
// The phone's media store as the desktop caches it: per collection type
// (1 gallery, 2 music) the files grouped by file name, and every media id
// seen with its name and path. Keys are PCMediaKey forms of names and paths.
// One lock guards all of it; a collection handed out is never changed
// afterwards (an update stores a changed copy), so readers need no lock.
#include "PCDevice.h"

#include <QHash>
#include <QStringList>

#include <mutex>
#include <optional>

class DCMediaCollections
{
public:
    // One line of the plain-text media query: id, modification (seconds
    // since 1970), size, virtual folder, name, path, tab-separated.
    struct MediaLine
    {
        QString id;
        double modified = 0;
        quint64 size = 0;
        QString virtualFolder;
        QString name;
        QString path;
    };
    // One line of the plain-text song query: id, album, artist, title,
    // duration.
    struct AudioLine
    {
        QString id;
        qint64 numericID = 0;
        QString album;
        QString artist;
        QString title;
        qint64 duration = 0;
    };
    // Nothing for a blank line or a line without exactly 6 (5) fields.
    static std::optional<MediaLine> parseMediaLine(QStringView line);
    static std::optional<AudioLine> parseAudioLine(QStringView line);
    // The query's selection for a collection type; null for other types.
    static QString selectionFor(int collectionType);
    // The collection type that holds a file of that name (music 2, gallery
    // 1), else 0.
    static int collectionTypeOfPath(const QString& devicePath);

    // A new collection from a query reply; every line's id goes into the
    // id table.
    PCMediaCollectionPtr build(const QString& reply);
    PCMediaCollectionPtr cached(int collectionType) const;
    void store(int collectionType, const PCMediaCollectionPtr& collection);
    void clear();
    // Keeps a cached collection in step with a file operation (nothing when
    // the record's type has no collection cached).
    void add(const DeviceMapMediaPtr& media);
    void remove(const DeviceMapMediaPtr& media);
    // The cached records of files in the folder or below it.
    QList<DeviceMapMediaPtr> recordsBelow(const QString& folder) const;
    // id -> (name, path).
    QHash<QString, QStringList> mediaDic() const;

private:
    mutable std::mutex m_lock;
    QHash<int, PCMediaCollectionPtr> m_collections;
    QHash<QString, QStringList> m_mediaDic;
};
