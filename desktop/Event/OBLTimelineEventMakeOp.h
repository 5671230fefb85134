#pragma once
// Timeline events: every photo and video of the library in one day, one
// month and one year event of its capture date (local zone). Incremental:
// only the files no year event holds yet are placed (compared as sets, so a
// removal and an addition between runs are both seen), and only the events
// that changed are stored, in one store transaction. Burst and
// highlight-video members follow their shown file.
#include "OBLEventFile.h"
#include "OBLOperation.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class OBLAutoEvent;
class OBLEventLibraryFiles;

class OBLTimelineEventMakeOp : public OBLOperation
{
public:
    using MediaFilePtr = OBLEventFilePtr;
    using AutoEventPtr = std::shared_ptr<OBLAutoEvent>;

    // Reads the library through `library` (a read of its own when null).
    explicit OBLTimelineEventMakeOp(std::shared_ptr<OBLEventLibraryFiles> library = nullptr);
    ~OBLTimelineEventMakeOp() override;

protected:
    void main() override;

private:
    // One kind of bucket: its events, newest first, and where the last new
    // one went (files come newest first, so searches start there).
    struct Bucket
    {
        int type = 0;
        QList<AutoEventPtr> events;
        AutoEventPtr current;
        qsizetype currentIdx = 0;
    };

    bool _getAllTimelineEvents();
    bool _getAllMediaFileForMakeTimelineEvent();
    bool _makeTimelineEvents();
    bool _storeTimelineEvents();
    bool _checkPhotoGroupFor(const MediaFilePtr& file, const AutoEventPtr& event);
    // takenDay: the file's capture date in the local zone.
    AutoEventPtr findEventForMediaFile(Bucket& bucket, const MediaFilePtr& file, const QDate& takenDay) const;
    bool createNewEventForMediaFile(Bucket& bucket, const MediaFilePtr& file);
    // Whether a moment falls in the bucket of that kind of a local date.
    static bool sameBucket(int type, const QDateTime& moment, const QDate& day);

    std::recursive_mutex m_lock;
    std::shared_ptr<OBLEventLibraryFiles> m_library;
    Bucket m_days;
    Bucket m_months;
    Bucket m_years;
    QList<MediaFilePtr> mediaFilesWillMakeTimelineEvent;
    QHash<QString, MediaFilePtr> mediaFilesWillMakeTimelineEventDict;
    QHash<QString, int> itemTypeDict;
    QHash<QString, QStringList> quovaDict;
    QHash<QString, QStringList> burstDict;
};
