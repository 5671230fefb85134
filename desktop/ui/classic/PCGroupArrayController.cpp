#include "PCGroupArrayController.h"

#include "HubrixNotifications.h"
#include "OBLEvent.h"
#include "OBLEventManager.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaDatabaseLoops.h"
#include "PCMediaFile.h"
#include "PCMediaTaskQueue.h"
#include "QVMusicUniversalDataSource.h"
#include "QVThumbnailCache.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// The filter's [cd]: "Cafe" finds "Café", "CAFÉ" finds "café".
// The event store also keeps the live timeline's day, month and year
// groupings of the same pictures; the older window lists the events
// themselves, so each picture shows once.
bool isListedEvent(const OBLEvent& event)
{
    return (event.type() & (OBLEvent::Day | OBLEvent::Month | OBLEvent::Year)) == 0;
}

QString foldedForSearch(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
            && category != QChar::Mark_Enclosing)
            folded.append(c);
    }
    return folded.toCaseFolded();
}

const QString kGroupSongClass = QStringLiteral("object.item.audioItem.musicTrack");

// Keeps the library's media tasks paused for a rebuild, resumed however it
// ends (an error of the stores passes on after the queue runs again).
class MediaTasksPaused
{
public:
    MediaTasksPaused() : m_queue(PCMediaTaskQueue::sharedPCMediaTaskQueue()) { m_queue->interruptAllTasks(true); }
    ~MediaTasksPaused() { m_queue->interruptAllTasks(false); }
    MediaTasksPaused(const MediaTasksPaused&) = delete;
    MediaTasksPaused& operator=(const MediaTasksPaused&) = delete;

private:
    std::shared_ptr<PCMediaTaskQueue> m_queue;
};

// The number a dirty notification carries; nullopt when it carries none.
std::optional<qint64> stateOf(const OBLNotification& notification)
{
    const std::any& object = notification.object();
    if (const int* value = std::any_cast<int>(&object))
        return *value;
    if (const qint64* value = std::any_cast<qint64>(&object))
        return *value;
    if (const long* value = std::any_cast<long>(&object))
        return *value;
    if (const unsigned* value = std::any_cast<unsigned>(&object))
        return qint64(*value);
    if (const QVariant* value = std::any_cast<QVariant>(&object); value && value->canConvert<qint64>())
        return value->toLongLong();
    return std::nullopt;
}

QString logDate()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}

// What a group needs of one song, kept small: a list of every song of the
// library is held while its groups are made.
struct SongRow
{
    QString mediaID;
    std::optional<QString> album;
    std::optional<QString> artist;
    std::optional<QString> genre;
    std::optional<QString> releaseDate;
    qint64 imported = std::numeric_limits<qint64>::min(); // milliseconds since 1970
    qint32 plays = 0;
    qint32 track = 0;
    bool covered = false;
};

// One music group while the song list is read: what the group needs of its
// members, kept as they pass, so that no member list is built or sorted.
struct MusicGroupBuild
{
    QString name;
    qint64 count = 0;
    qint64 plays = 0;
    QSet<QString> albums;
    // The newest member (the group's lead), and the covered members that
    // will give the pictures, best first, at most the limit.
    const SongRow* lead = nullptr;
    QList<const SongRow*> covers;
    // Every member, for the on-phone walk (only with a usable phone).
    QList<const SongRow*> members;
};

int compareAlbums(const SongRow& a, const SongRow& b)
{
    return QString::compare(a.album.value_or(QString()), b.album.value_or(QString()), Qt::CaseInsensitive);
}

// Members newest first; an artist's songs of one date by album.
bool newerThan(const SongRow& a, const SongRow& b, bool albumsBreakTies)
{
    if (a.imported != b.imported)
        return a.imported > b.imported;
    return albumsBreakTies && compareAlbums(a, b) < 0;
}

// The pictures' order: by track number, then (genres and artists) by album,
// then newest first.
bool coverBefore(const SongRow& a, const SongRow& b, bool byAlbum, bool albumsBreakTies)
{
    if (a.track != b.track)
        return a.track < b.track;
    if (byAlbum) {
        if (const int albums = compareAlbums(a, b); albums != 0)
            return albums < 0;
    }
    return newerThan(a, b, albumsBreakTies);
}

} // namespace

// --- The list model -----------------------------------------------------------------

int PCGroupListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_groups.size());
}

QVariant PCGroupListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_groups.size())
        return {};
    const PCGroupContentPtr& group = m_groups.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return group->groupName();
    case GroupRole:
        return QVariant::fromValue(group);
    default:
        return {};
    }
}

void PCGroupListModel::setGroups(PCGroupContentList groups)
{
    beginResetModel();
    m_groups = std::move(groups);
    endResetModel();
}

void PCGroupListModel::removeGroupAt(qsizetype row)
{
    if (row < 0 || row >= m_groups.size())
        return;
    beginRemoveRows({}, int(row), int(row));
    m_groups.removeAt(row);
    endRemoveRows();
}

void PCGroupListModel::groupChanged(qsizetype row)
{
    if (row < 0 || row >= m_groups.size())
        return;
    const QModelIndex at = index(int(row));
    emit dataChanged(at, at);
}

// --- The controller -----------------------------------------------------------------

PCGroupArrayController::PCGroupArrayController(QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_selection(this)
{
    setSourceModel(&m_model);
    for (const qint64 type : {PCGroupContent::TypeGalleryAlbum, PCGroupContent::TypeGalleryEvent,
                              PCGroupContent::TypePlaylist, PCGroupContent::TypeMusicAlbum, PCGroupContent::TypeGenre,
                              PCGroupContent::TypeArtist})
        m_slots.emplace(type, TypeSlot{});
    const auto center = OBLNotificationCenter::defaultCenter();
    m_observers.append(center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY),
        [this](const OBLNotification& notification) { setMusicDirty(notification); },
        OBLNotificationCenter::Delivery::MainThread));
    m_observers.append(center->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_GALLERYDIRTY),
        [this](const OBLNotification& notification) { setGalleryDirty(notification); },
        OBLNotificationCenter::Delivery::MainThread));
}

PCGroupArrayController::~PCGroupArrayController()
{
    m_slots.clear();
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const OBLNotificationCenter::ObserverId id : m_observers)
        center->removeObserver(id);
    setSourceModel(nullptr);
}

bool PCGroupArrayController::isCachedType(qint64 type)
{
    switch (type) {
    case PCGroupContent::TypeGalleryAlbum:
    case PCGroupContent::TypeGalleryEvent:
    case PCGroupContent::TypePlaylist:
    case PCGroupContent::TypeMusicAlbum:
    case PCGroupContent::TypeGenre:
    case PCGroupContent::TypeArtist:
        return true;
    default:
        return false;
    }
}

PCGroupArrayController::TypeSlot* PCGroupArrayController::slot(qint64 type)
{
    const auto found = m_slots.find(type);
    return found == m_slots.end() ? nullptr : &found->second;
}

const PCGroupArrayController::TypeSlot* PCGroupArrayController::slot(qint64 type) const
{
    const auto found = m_slots.find(type);
    return found == m_slots.end() ? nullptr : &found->second;
}

PCGroupContentList PCGroupArrayController::groupCache(qint64 type) const
{
    const TypeSlot* found = slot(type);
    return found && found->cache ? *found->cache : PCGroupContentList();
}

void PCGroupArrayController::setGroupCache(qint64 type, PCGroupContentList groups)
{
    if (TypeSlot* found = slot(type))
        found->cache = std::move(groups);
}

int PCGroupArrayController::contentState(qint64 type) const
{
    const TypeSlot* found = slot(type);
    return found ? found->contentState : StateNeverBuilt;
}

void PCGroupArrayController::setContentState(qint64 type, int state)
{
    if (TypeSlot* found = slot(type))
        found->contentState = state;
}

void PCGroupArrayController::setContent(PCGroupContentList groups)
{
    m_selection.clear();
    m_model.setGroups(std::move(groups));
}

PCGroupContentList PCGroupArrayController::arrangedObjects() const
{
    PCGroupContentList arranged;
    arranged.reserve(rowCount());
    const PCGroupContentList& groups = m_model.groups();
    for (int row = 0; row < rowCount(); ++row)
        arranged.append(groups.at(mapToSource(index(row, 0)).row()));
    return arranged;
}

PCGroupContentList PCGroupArrayController::selectedObjects() const
{
    QModelIndexList rows = m_selection.selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    PCGroupContentList selected;
    for (const QModelIndex& row : rows)
        selected.append(m_model.groups().at(mapToSource(row).row()));
    return selected;
}

void PCGroupArrayController::setSelectedObjects(const PCGroupContentList& groups)
{
    const PCGroupContentList& shown = m_model.groups();
    QItemSelection selection;
    for (const PCGroupContentPtr& group : groups) {
        if (!group)
            continue;
        qsizetype row = shown.indexOf(group);
        if (row < 0)
            row = std::find_if(shown.cbegin(), shown.cend(),
                               [&](const PCGroupContentPtr& candidate) {
                                   return candidate && candidate->groupType() == group->groupType()
                                          && candidate->isEqual(*group);
                               })
                  - shown.cbegin();
        if (row >= shown.size())
            continue;
        const QModelIndex at = mapFromSource(m_model.index(int(row)));
        if (at.isValid())
            selection.select(at, at);
    }
    m_selection.select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void PCGroupArrayController::setFilterPredicate(std::optional<QString> text)
{
    m_filterText = std::move(text);
    invalidateFilter();
}

bool PCGroupArrayController::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (!m_filterText)
        return true;
    const PCGroupContentList& groups = m_model.groups();
    return sourceRow < groups.size() && !m_filterText->isEmpty()
           && foldedForSearch(groups.at(sourceRow)->groupName()).contains(foldedForSearch(*m_filterText));
}

bool PCGroupArrayController::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const PCGroupContent& a = *m_model.groups().at(left.row());
    const PCGroupContent& b = *m_model.groups().at(right.row());
    for (const SortKey& key : m_sortKeys) {
        const QVariant va = a.valueForKey(key.key);
        const QVariant vb = b.valueForKey(key.key);
        int order = 0;
        if (va.typeId() == QMetaType::QString) {
            order = QString::compare(va.toString(), vb.toString(),
                                     key.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        } else {
            const qint64 ia = va.toLongLong();
            const qint64 ib = vb.toLongLong();
            order = ia < ib ? -1 : (ia > ib ? 1 : 0);
        }
        if (order != 0)
            return key.ascending ? order < 0 : order > 0;
    }
    return false;
}

void PCGroupArrayController::setSortDescriptors()
{
    const SortKey byName{QStringLiteral("groupName"), true, true};
    QList<SortKey> keys;
    switch (m_groupOrderType) {
    case 1:
        keys = {{QStringLiteral("groupCreateDate"), false}, byName};
        break;
    case 2:
        keys = {{QStringLiteral("groupCreateDate"), true}, byName};
        break;
    case 3:
        keys = {{QStringLiteral("groupCreateDate"), false}};
        break;
    case 4:
    case 16:
        keys = {{QStringLiteral("groupContensCount"), false}, byName};
        break;
    case 6:
    case 10:
        keys = {byName};
        break;
    case 7:
    case 20:
        keys = {{QStringLiteral("groupModifyDate"), false}, byName};
        break;
    case 11:
        keys = {{QStringLiteral("groupArtist"), true, true}, byName};
        break;
    case 12:
        keys = {{QStringLiteral("groupDuration"), false}, byName};
        break;
    case 14:
        keys = {{QStringLiteral("groupAlbums"), false}, byName};
        break;
    case 17:
        keys = {{QStringLiteral("groupPlayCounts"), false}, byName};
        break;
    default:
        return;
    }
    m_sortKeys = std::move(keys);
}

void PCGroupArrayController::reorderGroup(qint64 orderType)
{
    m_groupOrderType = orderType;
    reorderGroup();
}

void PCGroupArrayController::reorderGroup()
{
    setSortDescriptors();
    invalidate();
    sort(m_sortKeys.isEmpty() ? -1 : 0);
    for (const PCGroupContentPtr& group : arrangedObjects())
        group->generateGroupDescription(m_groupOrderType);
}

bool PCGroupArrayController::matchesKeyString(const PCGroupContent& group) const
{
    return QVMusicUniversalDataSource::matchesFilter(group.groupName(), m_keyString);
}

void PCGroupArrayController::reloadGroup(qint64 type)
{
    m_groupType = type;
    const char* logName = type == PCGroupContent::TypeGalleryAlbum   ? "gallery album"
                          : type == PCGroupContent::TypeGalleryEvent ? "gallery event"
                                                                     : nullptr;
    if (logName)
        PCLogControl::outputLog("PCGroupArrayController reloadGroup %s", logName);
    if (TypeSlot* found = slot(type)) {
        if (!found->isNotFirst) {
            found->contentState = StateRebuild;
            found->isNotFirst = true;
        }
        switch (found->contentState) {
        case StateNeverBuilt:
        case StateRebuild:
            found->cache = PCGroupContentList();
            refreshGroups();
            found->contentState = StateClean;
            break;
        case StateMapStatus:
            refreshMapStatus(type);
            found->contentState = StateClean;
            break;
        case StateClean:
            setContent(found->cache.value_or(PCGroupContentList()));
            break;
        default:
            break;
        }
    }
    if (logName)
        PCLogControl::outputLog("PCGroupArrayController reloadGroup %s end", logName);
}

void PCGroupArrayController::refreshGroups()
{
    PCGroupContentList visible;
    {
        const MediaTasksPaused paused;
        const qint64 type = m_groupType;
        PCGroupContentList cache;
        auto keep = [&](const PCGroupContentPtr& group) {
            cache.append(group);
            if (matchesKeyString(*group))
                visible.append(group);
        };
        switch (type) {
        case PCGroupContent::TypeGalleryAlbum:
            PCLogControl::outputLog("PCGroupArrayController refreshGroups gallery album");
            PCMediaDatabaseLoops::loopPhotoAlbum(
                *PCMediaDatabase::sharedPCMediaDatabase(),
                [&](const QString& albumID, const QString& name, qint64 date, const QString&, bool&) {
                    auto group = std::make_shared<PCGroupContent>();
                    group->setGroupType(PCGroupContent::TypeGalleryAlbum);
                    group->setGroupName(name);
                    group->setGroupUUID(albumID);
                    group->setGroupModifyDate(date);
                    group->refreshGroup_2();
                    group->refreshGroupMapStatusWithType(PCGroupContent::TypeGalleryAlbum);
                    if (group->groupContensCount() > 0)
                        keep(group);
                });
            PCLogControl::outputLog("PCGroupArrayController refreshGroups gallery album end");
            break;
        case PCGroupContent::TypeGalleryEvent:
            PCLogControl::outputLog("PCGroupArrayController refreshGroups gallery event");
            OBLEventManager::sharedOBLEventManager()->enumerateEventWithOrder(
                0, [&](const std::shared_ptr<OBLEvent>& event, bool&) {
                    if (!event || !isListedEvent(*event))
                        return;
                    auto group = std::make_shared<PCGroupContent>();
                    group->setGroupType(PCGroupContent::TypeGalleryEvent);
                    group->setGroupUUID(event->uuid());
                    group->refreshEventGroup(event);
                    keep(group);
                });
            PCLogControl::outputLog("PCGroupArrayController refreshGroups gallery event end");
            break;
        case PCGroupContent::TypePlaylist:
            PCMediaDatabaseLoops::loopMusicPlaylist(
                *PCMediaDatabase::sharedPCMediaDatabase(),
                [&](const QString& playlistID, const QString&, const QString& name, qint32 createDate,
                    qint32 modifyDate, bool&) {
                    auto group = std::make_shared<PCGroupContent>();
                    group->setGroupType(PCGroupContent::TypePlaylist);
                    group->setGroupName(name);
                    group->setGroupCreateDate(createDate);
                    group->setGroupModifyDate(modifyDate);
                    group->setGroupUUID(playlistID);
                    group->refreshGroup();
                    keep(group);
                });
            break;
        case PCGroupContent::TypeMusicAlbum:
        case PCGroupContent::TypeGenre:
        case PCGroupContent::TypeArtist:
            buildMusicGroups(type, cache, visible);
            break;
        default:
            break;
        }
        if (isCachedType(type))
            setGroupCache(type, std::move(cache));
        setContent(visible);
    }
}

void PCGroupArrayController::buildMusicGroups(qint64 type, PCGroupContentList& cache, PCGroupContentList& visible)
{
    const bool isAlbum = type == PCGroupContent::TypeMusicAlbum;
    const bool isArtist = type == PCGroupContent::TypeArtist;
    const int coverLimit = isAlbum ? 1 : 3;
    const QString groupKey = isAlbum ? QStringLiteral("mediaAlbum")
                                     : (isArtist ? QStringLiteral("mediaArtist") : QStringLiteral("mediaGenre"));
    if (isAlbum)
        PCLogControl::outputLog("BeginLoadAlbum:%s", qPrintable(logDate()));

    // One read of every song, with only the fields a group shows; the
    // groups are made as the songs pass.
    const QStringList keys{QStringLiteral("mediaID"),          QStringLiteral("mediaAlbum"),
                           QStringLiteral("mediaArtist"),      QStringLiteral("mediaGenre"),
                           QStringLiteral("mediaImportDate"),  QStringLiteral("mediaReleaseDate"),
                           QStringLiteral("mediaPlayFrequency"), QStringLiteral("mediaTrackNumber"),
                           QStringLiteral("mediaThumbnail")};
    QList<SongRow> fields;
    PCCoreDataMgr::sharedPCCoreDataMgr()->forEachMediaFileFields(
        VLPredicate::equal(QStringLiteral("mediaClass"), kGroupSongClass), keys, [&fields](const PCMediaFields& song) {
            SongRow row;
            row.mediaID = song.mediaID.value_or(QString());
            row.album = song.mediaAlbum;
            row.artist = song.mediaArtist;
            row.genre = song.mediaGenre;
            row.releaseDate = song.mediaReleaseDate;
            if (song.mediaImportDate && song.mediaImportDate->isValid())
                row.imported = song.mediaImportDate->toMSecsSinceEpoch();
            row.plays = song.mediaPlayFrequency.value_or(0);
            row.track = song.mediaTrackNumber.value_or(0);
            row.covered = song.mediaThumbnail.value_or(0) == 1;
            fields.append(std::move(row));
            return true;
        });

    const bool phoneUsable = PCGroupContent::isPhoneUsable();
    QHash<QString, qsizetype> groupIndex;
    QList<MusicGroupBuild> builds;
    for (const SongRow& song : std::as_const(fields)) {
        const std::optional<QString>& value = isAlbum ? song.album : (isArtist ? song.artist : song.genre);
        if (!value)
            continue;
        auto at = groupIndex.constFind(*value);
        if (at == groupIndex.constEnd()) {
            at = groupIndex.insert(*value, builds.size());
            builds.append(MusicGroupBuild{});
            builds.last().name = *value;
        }
        MusicGroupBuild& build = builds[*at];
        ++build.count;
        build.plays += song.plays;
        if (!isAlbum && song.album)
            build.albums.insert(*song.album);
        if (!build.lead || newerThan(song, *build.lead, isArtist))
            build.lead = &song;
        if (song.covered) {
            const auto place = std::upper_bound(build.covers.begin(), build.covers.end(), &song,
                                                [&](const SongRow* a, const SongRow* b) {
                                                    return coverBefore(*a, *b, !isAlbum, isArtist);
                                                });
            if (place - build.covers.begin() < coverLimit) {
                build.covers.insert(place, &song);
                if (build.covers.size() > coverLimit)
                    build.covers.removeLast();
            }
        }
        if (phoneUsable)
            build.members.append(&song);
    }

    const QImage& defaultImage = PCGroupContent::defaultImage();
    for (MusicGroupBuild& build : builds) {
        auto group = std::make_shared<PCGroupContent>();
        group->setGroupType(type);
        group->setGroupName(build.name);
        group->setGroupKeyword(m_groupOrderType);
        group->setGroupContensCount(build.count);
        group->setGroupPlayCounts(build.plays);
        group->setGroupAlbums(isAlbum ? 1 : build.albums.size());
        const SongRow& lead = *build.lead;
        if (isArtist || isAlbum) {
            group->setGroupArtist(lead.artist.value_or(QString()));
            group->setGroupYear(lead.releaseDate.value_or(QString()));
            group->setGroupGenre(lead.genre.value_or(QString()));
        }
        if (isArtist)
            group->setGroupArtist(build.name);
        // Whole seconds, truncated as the dates of the media are.
        group->setGroupModifyDate(lead.imported == std::numeric_limits<qint64>::min() ? 0 : lead.imported / 1000);
        QList<QImage> pictures;
        for (const SongRow* cover : std::as_const(build.covers)) {
            const QImage picture = PCGroupContent::cachedThumbnail(cover->mediaID, 1);
            pictures.append(picture.isNull() ? defaultImage : picture);
        }
        while (pictures.size() < 3)
            pictures.append(defaultImage);
        group->setGroupThumbnail(pictures.first());
        group->setGroupThumbnails(std::move(pictures));
        group->generateGroupDescription(m_groupOrderType);
        if (!phoneUsable) {
            group->setGroupMapStatus(PCGroupContent::MapNoPhone);
        } else {
            std::stable_sort(build.members.begin(), build.members.end(),
                             [&](const SongRow* a, const SongRow* b) { return newerThan(*a, *b, isArtist); });
            QList<PCMediaFilePtr> members;
            members.reserve(build.members.size());
            for (const SongRow* member : std::as_const(build.members)) {
                auto song = std::make_shared<PCMediaFile>();
                song->setMediaID(member->mediaID);
                song->setMediaClass(kGroupSongClass);
                members.append(std::move(song));
            }
            group->refreshGroupMapStatus(members);
        }
        cache.append(group);
        if (matchesKeyString(*group))
            visible.append(group);
    }
    if (isAlbum)
        PCLogControl::outputLog("EndLoadAlbum:%s", qPrintable(logDate()));
}

void PCGroupArrayController::searchMedia(const QString& text)
{
    PCGroupContentList source;
    switch (m_groupType) {
    case PCGroupContent::TypeGenreAlbum:
        setFilterPredicate(text);
        return;
    default:
        source = groupCache(m_groupType);
        break;
    }
    PCGroupContentList shown;
    // An empty text finds nothing: a search shows only what it matched.
    if (!text.isEmpty()) {
        for (const PCGroupContentPtr& group : std::as_const(source)) {
            if (QVMusicUniversalDataSource::matchesFilter(group->groupName(), text))
                shown.append(group);
        }
    }
    setContent(shown);
}

qsizetype PCGroupArrayController::contentRowOf(const PCGroupContentPtr& group) const
{
    return m_model.groups().indexOf(group);
}

void PCGroupArrayController::removeContentGroup(const PCGroupContentPtr& group)
{
    m_model.removeGroupAt(contentRowOf(group));
}

void PCGroupArrayController::refreshGroup(const QString& identifier)
{
    const qint64 type = m_groupType;
    for (const PCGroupContentPtr& group : arrangedObjects()) {
        switch (type) {
        case PCGroupContent::TypeGalleryAlbum:
            if (group->groupUUID() != identifier)
                continue;
            group->refreshGroup();
            m_model.groupChanged(contentRowOf(group));
            return;
        case PCGroupContent::TypePlaylist:
            if (group->groupName() != identifier)
                continue;
            group->refreshGroup();
            m_model.groupChanged(contentRowOf(group));
            return;
        case PCGroupContent::TypeGalleryEvent: {
            if (group->groupUUID() != identifier)
                continue;
            group->refreshEventGroup(OBLEventManager::sharedOBLEventManager()->queryEventByUUID(identifier));
            if (group->groupContensCount() == 0)
                removeContentGroup(group);
            else
                m_model.groupChanged(contentRowOf(group));
            return;
        }
        case PCGroupContent::TypeRecentMusic:
        case PCGroupContent::TypeMusicAlbum:
        case PCGroupContent::TypeGenre:
        case PCGroupContent::TypeSongs:
        case PCGroupContent::TypeArtist:
            if (group->groupName() != identifier)
                continue;
            group->refreshGroup();
            if (group->groupContensCount() == 0)
                removeContentGroup(group);
            else
                m_model.groupChanged(contentRowOf(group));
            return;
        default:
            return;
        }
    }
}

void PCGroupArrayController::refreshPlaylist(const QString& playlistUUID)
{
    if (m_groupType != PCGroupContent::TypePlaylist)
        return;
    for (const PCGroupContentPtr& group : arrangedObjects()) {
        if (group->groupUUID() == playlistUUID) {
            group->refreshGroup();
            m_model.groupChanged(contentRowOf(group));
            return;
        }
    }
}

void PCGroupArrayController::addGroup(const QString& eventUUID)
{
    TypeSlot& events = *slot(PCGroupContent::TypeGalleryEvent);
    PCGroupContentList cache = events.cache.value_or(PCGroupContentList());
    cache.removeIf([](const PCGroupContentPtr& group) { return group->groupContensCount() < 1; });
    const auto event = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(eventUUID);
    if (event && isListedEvent(*event)) {
        auto group = std::make_shared<PCGroupContent>();
        group->setGroupType(PCGroupContent::TypeGalleryEvent);
        group->setGroupUUID(eventUUID);
        group->refreshEventGroup(event);
        cache.append(group);
    }
    events.cache = cache;
    setContent(cache);
}

void PCGroupArrayController::removeGroup(const QStringList& eventUUIDs)
{
    TypeSlot& events = *slot(PCGroupContent::TypeGalleryEvent);
    PCGroupContentList cache = events.cache.value_or(PCGroupContentList());
    const QSet<QString> wanted(eventUUIDs.begin(), eventUUIDs.end());
    QSet<PCGroupContent*> found;
    for (const PCGroupContentPtr& group : std::as_const(cache)) {
        if (found.size() >= eventUUIDs.size())
            break;
        if (wanted.contains(group->groupUUID()))
            found.insert(group.get());
    }
    cache.removeIf([&](const PCGroupContentPtr& group) { return found.contains(group.get()); });
    events.cache = cache;
    setContent(cache);
}

void PCGroupArrayController::emptyGroups()
{
    setFilterPredicate(std::nullopt);
    for (const PCGroupContentPtr& group : arrangedObjects()) {
        group->setGroupThumbnail(QImage());
        group->setGroupThumbnails({});
    }
    setContent({});
}

void PCGroupArrayController::refreshMapStatus(qint64 type)
{
    m_groupType = type;
    TypeSlot* found = slot(type);
    if (!found)
        return;
    PCGroupContentList cache = found->cache.value_or(PCGroupContentList());
    for (const PCGroupContentPtr& group : std::as_const(cache))
        group->refreshGroupMapStatusWithType(type);
    setContent(cache);
}

void PCGroupArrayController::refreshMapStatus(const PCGroupContentList& groups, qint64 type)
{
    m_groupType = type;
    const PCGroupContentList cache = groupCache(type);
    for (const PCGroupContentPtr& given : groups) {
        if (!given)
            continue;
        for (const PCGroupContentPtr& cached : cache) {
            if (cached->isEqual(*given)) {
                cached->refreshGroupMapStatusWithType(type);
                m_model.groupChanged(contentRowOf(cached));
                break;
            }
        }
    }
}

void PCGroupArrayController::refreshEventMapStatus(const QVariantMap& info, qint64 type)
{
    m_groupType = type;
    if (type != PCGroupContent::TypeGalleryEvent)
        return;
    const QStringList listed = info.value(QStringLiteral("eventIDs")).toStringList();
    const QSet<QString> eventIDs(listed.begin(), listed.end());
    const PCGroupContentList cache = groupCache(type);
    for (const PCGroupContentPtr& group : cache) {
        if (eventIDs.contains(group->groupUUID()))
            group->refreshGroupMapStatusWithType(PCGroupContent::TypeGalleryEvent);
    }
    setContent(cache);
}

void PCGroupArrayController::refreshContentToClean(qint64 type)
{
    setContentState(type, StateClean);
}

void PCGroupArrayController::refreshMapStatusToClean(qint64 type)
{
    if (contentState(type) == StateMapStatus)
        setContentState(type, StateClean);
}

void PCGroupArrayController::markDirty(const std::initializer_list<qint64>& types, const OBLNotification& notification)
{
    const std::optional<qint64> state = stateOf(notification);
    if (!state)
        return;
    for (const qint64 type : types) {
        TypeSlot* found = slot(type);
        // A pending rebuild is never reduced to a status refresh.
        if (found && unsigned(found->contentState) >= unsigned(StateClean))
            found->contentState = int(*state);
    }
}

QString PCGroupArrayController::searchFolded(const QString& text)
{
    return foldedForSearch(text);
}

std::optional<qint64> PCGroupArrayController::dirtyStateOf(const OBLNotification& notification)
{
    return stateOf(notification);
}

void PCGroupArrayController::setMusicDirty(const OBLNotification& notification)
{
    markDirty({PCGroupContent::TypeMusicAlbum, PCGroupContent::TypeArtist, PCGroupContent::TypeGenre,
               PCGroupContent::TypePlaylist},
              notification);
}

void PCGroupArrayController::setGalleryDirty(const OBLNotification& notification)
{
    markDirty({PCGroupContent::TypeGalleryAlbum, PCGroupContent::TypeGalleryEvent}, notification);
}

QImage PCGroupArrayController::loadPhotoGroupThumbnail(const QString& key, const QVariant& value)
{
    // The key names a field through the store's column map and every value
    // is bound: a caller's text never becomes query text.
    if (!PCMediaFields::isField(key))
        return {};
    const VLPredicate predicate =
        (VLPredicate::equal(QStringLiteral("mediaClass"), QStringLiteral("object.item.imageItem.photo"))
         || VLPredicate::equal(QStringLiteral("mediaClass"), QStringLiteral("object.item.videoItem.movie")))
        && VLPredicate::equal(key, value) && VLPredicate::equal(QStringLiteral("mediaThumbnail"), 1);
    const QList<PCMediaFilePtr> found = PCCoreDataMgr::sharedPCCoreDataMgr()->fetchMediaFiles(nullptr, predicate, {}, 1);
    if (found.isEmpty())
        return {};
    return QVThumbnailCache::sharedQVThumbnailCache()->queryThumbnailByMediaUUID(
        found.first()->mediaID().value_or(QString()), 1, 0, nullptr, {});
}
