#pragma once
// Automatic events: the library's photos and videos, newest first, grouped
// by time (a new event at every gap of more than two hours) and, where both
// sides know their position, by the event's place box. Files of manual,
// phone-made and basket events and of the phone copy's "video highlights"
// folders stay out; burst and highlight-video members follow their shown
// file. The new set is made in memory and replaces the old one in one store
// transaction, so a cancel or a crash keeps the previous set; identifiers
// change with every run.
#include "OBLEventFile.h"
#include "OBLOperation.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <mutex>

class OBLAutoEvent;

// The library's photos and videos, newest first, read on first use and
// then shared: the automatic and timeline makers of one run ask for the
// same files one after the other. Each is kept as an OBLEventFile, read
// row by row: no list of whole records is ever held.
//
// It also keeps the run's account of what changed: a run whose library and
// event store are as the last completed run of the same kinds left them has
// nothing to do. A run notes what it saw only when all its makers complete
// with nobody else's change between them; a cancelled or failed one wipes
// the note, so the next run is a full one.
class OBLEventLibraryFiles
{
public:
    // kinds names what the run makes (part of its note); makers is how many
    // makers share the run. Without kinds or makers a run never skips and
    // notes nothing.
    explicit OBLEventLibraryFiles(QString kinds = QString(), int makers = 0);

    QList<OBLEventFilePtr> photosAndVideos();
    // OBLEventUtility::getMediaFileGroups of `files`. The makers of a run
    // mostly group the same files (all of a new library's): a list the same
    // as the last one grouped gets the same groups without a new grouping.
    void mediaFileGroups(const QList<OBLEventFilePtr>& files, QHash<QString, int>* typeDict,
                         QHash<QString, QStringList>* quovaDict, QHash<QString, QStringList>* burstDict);

    // The files of `files` that are other members of a group (highlight
    // video or burst), by media ID: the makers look up only those, and a
    // large library holds few beside all its files.
    static QHash<QString, OBLEventFilePtr> groupMembers(const QList<OBLEventFilePtr>& files,
                                                        const QHash<QString, QStringList>& quovaDict,
                                                        const QHash<QString, QStringList>& burstDict);

    // A maker's start and end, both under the edit gate. beginMaker answers
    // whether the maker has nothing to do.
    bool beginMaker();
    void endMaker(bool completed);

private:
    std::mutex m_lock;
    std::optional<QList<OBLEventFilePtr>> m_files;
    std::optional<QList<OBLEventFilePtr>> m_groupedFiles;
    QHash<QString, int> m_groupTypes;
    QHash<QString, QStringList> m_groupQuovas;
    QHash<QString, QStringList> m_groupBursts;
    const QString m_kinds;
    const int m_makers;
    int m_ended = 0;
    bool m_begun = false;
    bool m_nothingNew = false;
    bool m_noted = true;
    QString m_libraryGeneration;
    QString m_eventGeneration;
};

class OBLAutoEventMakeOp : public OBLOperation
{
public:
    using MediaFilePtr = OBLEventFilePtr;
    using AutoEventPtr = std::shared_ptr<OBLAutoEvent>;

    // Reads the library through `library` (a read of its own when null).
    explicit OBLAutoEventMakeOp(std::shared_ptr<OBLEventLibraryFiles> library = nullptr);
    ~OBLAutoEventMakeOp() override;

    // The folder phone media are copied into ("<Pictures>/Zelto_DEVICE_MEDIA").
    static QString _getZeltoDeviceMediaPath();
    // A position text of the library as a number; 255 (none) for an empty
    // or unreadable one.
    static double coordinate(const std::optional<QString>& text);
    // Stores the events that changed (within the caller's store
    // transaction) and appends them to stored; the 33rd, 257th, 2,049th...
    // of them go to announced. Those of `written` are in the store already
    // and only count.
    static bool storeChangedEvents(const QList<AutoEventPtr>& events, QList<AutoEventPtr>* stored,
                                   QList<AutoEventPtr>* announced, const QSet<const OBLAutoEvent*>& written = {});
    // Once the transaction committed: OBL_NOTIFY_AUTOEVENT_STROED for each
    // announced event, and the map pool recomputes the stored ones.
    static void announceStored(const QList<AutoEventPtr>& stored, const QList<AutoEventPtr>& announced);

    // Tests: runs on the maker's thread once the files are grouped, before
    // the cancel check that precedes the store.
    static void setAfterGroupingHook(std::function<void()> hook);

protected:
    void main() override;

private:
    // Drops the files, groups and events of the run.
    void releaseGathered();
    bool _fetchAllItemsForCreateAutoEvents();
    bool _removeAllAutoEvent();
    bool _fetchItemUUIDsForAllEvents();
    bool _filterMediaFiles();
    bool _makeAutoEvents();
    bool _storeAutoEvents();
    // Within the store transaction: the previous events whose files a new
    // event holds unchanged give it their rows (renewed), the others go.
    bool _replacePreviousAutoEvents(QSet<const OBLAutoEvent*>* renewed);
    AutoEventPtr _findAutoEventForMediaFile(const MediaFilePtr& file);
    bool _createNewAutoEventForMediaFile(const MediaFilePtr& file);
    bool _checkPhotoGroupFor(const MediaFilePtr& file, const AutoEventPtr& event);

    std::recursive_mutex m_lock;
    std::shared_ptr<OBLEventLibraryFiles> m_library;
    AutoEventPtr currentAutoEvent;
    QList<MediaFilePtr> allMediaFilesInDB;
    QHash<QString, bool> itemUUIDsForAllEvents;
    // The automatic events stored before this run: replaced at its end.
    QStringList previousAutoEvents;
    QList<MediaFilePtr> mediaFilesWillMakeAutoEvent;
    QHash<QString, MediaFilePtr> mediaFilesWillMakeAutoEventDict;
    QList<AutoEventPtr> autoEvents;
    // Beside autoEvents, each one's date as milliseconds (an invalid date
    // lowest, as QDateTime orders it): the place of a new event is found by
    // comparing numbers, not dates, once per event made.
    QList<qint64> autoEventDateKeys;
    // The lowest of autoEventDateKeys.
    qint64 lowestAutoEventDateKey = 0;
    QHash<QString, int> itemTypeDict;
    QHash<QString, QStringList> quovaDict;
    QHash<QString, QStringList> burstDict;
};
