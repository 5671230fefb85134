#pragma once
// The process-wide metadata reader: reads one file's metadata by its kind
// (video, song, picture), makes its 160 × 160 thumbnail where it can, and
// keeps the record in a small hand-off cache from which getMediaData fills
// the library's media record. Reads run on many threads at once; the cache
// is the only state they share.
#include <QDateTime>
#include <QHash>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class PCMediaDataItem;
class PCMediaFile;
struct stat;

class PCMediaData
{
public:
    PCMediaData() = default;
    PCMediaData(const PCMediaData&) = delete;
    PCMediaData& operator=(const PCMediaData&) = delete;

    static std::shared_ptr<PCMediaData> sharedPCMediaData();

    // Records the cache keeps before a read empties it.
    static constexpr int maxCachedRecords = 21;

    // Reads the file and stores its record under the path's key; stores
    // nothing (and logs why) when the file cannot be read.
    void readMediaData(const QString& mediaID, const QString& file);
    // readMediaData in two halves, so that a reader thread can read ahead of
    // the thread that takes the records: the read alone (null when the file
    // cannot be read; the cache untouched), and storing what was read as
    // readMediaData would.
    std::shared_ptr<PCMediaDataItem> readRecord(const QString& mediaID, const QString& file);
    void keepRecord(const QString& file, std::shared_ptr<PCMediaDataItem> item);
    // Reads the record's file anew (unless the cache holds a read of it under
    // the same ID and the file is unchanged since) and copies what was read
    // into it: the same record, or null when nothing could be read.
    std::shared_ptr<PCMediaFile> getMediaData(const std::shared_ptr<PCMediaFile>& mediaFile);
    // While one lives, getMediaData on its thread takes these attributes of
    // the path for the file's own instead of reading them again: a caller
    // that has just looked at the file (the store checks that it is there
    // before asking for its record) spares the second system call.
    class KnownAttributes
    {
    public:
        KnownAttributes(const QString& path, const struct stat& attributes);
        ~KnownAttributes();
        KnownAttributes(const KnownAttributes&) = delete;
        KnownAttributes& operator=(const KnownAttributes&) = delete;

    private:
        // What an enclosing one had set, set again at the end.
        const QString* m_outerPath;
        const struct stat* m_outerAttributes;
    };
    // The file's status: what a KnownAttributes of this thread holds for
    // path, else read now; false (errno set) when it cannot be read.
    static bool statusOf(const QString& path, struct stat& attributes);
    // Copies every field the item has (absent ones left alone).
    static void ConvertItemToMediaFile(PCMediaFile& mediaFile, const PCMediaDataItem& mediaItem);
    void clear();

    // 16 for a slow-motion highlight video, else 1.
    static int getZeltoVideoType(const QString& videoPath);
    // How a highlight video is recognised as slow motion; the highlight
    // reader registers itself here. Without one every video is ordinary.

    // The size a picture of the given pixel size asks Quick Look for: 160 on
    // its shorter side (the longer side cut to whole pixels), or its own size
    // when square; empty for an empty size.
    static QSize thumbnailRequestSize(const QSize& pixels);
    // "MMMM, yyyy" in the user's locale.
    static QString mediaMonthYearDate(const QDateTime& date);

    // The record stored under the path's key, for tests and getMediaData.
    std::shared_ptr<PCMediaDataItem> cachedRecord(const QString& path);
    int cachedRecordCount();

private:
    std::shared_ptr<PCMediaDataItem> readFile(const QString& mediaID, const QString& path);

    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<PCMediaDataItem>> m_dicMediaData;
};
