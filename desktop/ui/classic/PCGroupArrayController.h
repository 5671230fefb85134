#pragma once
// The list behind every group page of the older window tree: albums,
// events, playlists, music albums, genres and artists as PCGroupContent
// groups. The controller is the page's array controller (a sorting,
// filtering proxy over its content, with its own selection); it keeps one
// cache of built groups per group type and one content state per type:
// 0 never built, 1 rebuild from the stores, 2 show the cache as it is,
// 3 show the cache with fresh on-phone states. The dirty notifications
// ("PC_NOTIFICATION_MUSICDIRTY", "PC_NOTIFICATION_GALLERYDIRTY") move the
// states; the pages ask for rebuilds, sorts, searches and patches.
//
// Main thread only.
#include "PCGroupContent.h"
#include "OBLNotificationCenter.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QVariantMap>

#include <map>
#include <optional>

class PCGroupListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int GroupRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const PCGroupContentList& groups() const { return m_groups; }
    void setGroups(PCGroupContentList groups);
    void removeGroupAt(qsizetype row);
    // Tells the views that the group at row changed in place.
    void groupChanged(qsizetype row);

private:
    PCGroupContentList m_groups;
};

class PCGroupArrayController : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    static constexpr int StateNeverBuilt = 0;
    static constexpr int StateRebuild = 1;
    static constexpr int StateClean = 2;
    static constexpr int StateMapStatus = 3;

    explicit PCGroupArrayController(QObject* parent = nullptr);
    ~PCGroupArrayController() override;

    // --- The array controller ------------------------------------------------
    const PCGroupContentList& content() const { return m_model.groups(); }
    void setContent(PCGroupContentList groups);
    // The content filtered and sorted: what the page shows.
    PCGroupContentList arrangedObjects() const;
    QItemSelectionModel* selectionModel() { return &m_selection; }
    PCGroupContentList selectedObjects() const;
    // Selects the shown groups that are the given ones or stand for the same
    // group (type and identity): a selection kept across a reload finds its
    // groups again when the reload built them anew.
    void setSelectedObjects(const PCGroupContentList& groups);
    // The filter "groupName CONTAINS[cd] text"; nullopt for none.
    const std::optional<QString>& filterPredicate() const { return m_filterText; }
    void setFilterPredicate(std::optional<QString> text);
    // The sort of the current order type; an order type without one keeps
    // the sort in force.
    void setSortDescriptors();

    // --- Showing groups --------------------------------------------------------
    void reloadGroup(qint64 type);
    void reloadGroup() { reloadGroup(m_groupType); }
    void refreshGroups();
    void reorderGroup(qint64 orderType);
    void reorderGroup();
    void searchMedia(const QString& text);
    void refreshGroup(const QString& identifier);
    void refreshPlaylist(const QString& playlistUUID);
    void addGroup(const QString& eventUUID);
    void removeGroup(const QStringList& eventUUIDs);
    void emptyGroups();

    // --- On-phone states and content states -------------------------------------
    void refreshMapStatus(qint64 type);
    void refreshMapStatus(const PCGroupContentList& groups, qint64 type);
    // "eventIDs": the events whose states changed.
    void refreshEventMapStatus(const QVariantMap& info, qint64 type);
    void refreshContentToClean(qint64 type);
    void refreshMapStatusToClean(qint64 type);
    void setMusicDirty(const OBLNotification& notification);
    void setGalleryDirty(const OBLNotification& notification);

    // The cached picture of the first photo or video whose field key equals
    // value and that has a thumbnail; null when none, or when key names no
    // field of the store.
    QImage loadPhotoGroupThumbnail(const QString& key, const QVariant& value);
    void refreshGroupControllerArray() {}
    void refreshSearchGroups() {}

    // --- Fields ------------------------------------------------------------------
    qint64 groupType() const { return m_groupType; }
    void setGroupType(qint64 value) { m_groupType = value; }
    qint64 groupOrderType() const { return m_groupOrderType; }
    void setGroupOrderType(qint64 value) { m_groupOrderType = value; }
    const QString& keyString() const { return m_keyString; }
    void setKeyString(QString value) { m_keyString = std::move(value); }

    // The caches (empty while not built) and content states of the six
    // cached types; other types have none and are ignored.
    PCGroupContentList groupCache(qint64 type) const;
    void setGroupCache(qint64 type, PCGroupContentList groups);
    int contentState(qint64 type) const;
    void setContentState(qint64 type, int state);
    static bool isCachedType(qint64 type);
    // The search folding of the group and song lists (case and accents
    // ignored), and the number a dirty notification carries (nullopt for
    // none), for the music pages that filter and mark dirty the same way.
    static QString searchFolded(const QString& text);
    static std::optional<qint64> dirtyStateOf(const OBLNotification& notification);

    PCGroupContentList galleryAlbumArray() const { return groupCache(PCGroupContent::TypeGalleryAlbum); }
    PCGroupContentList galleryTimeArray() const { return groupCache(PCGroupContent::TypeGalleryEvent); }
    PCGroupContentList musicAlbumArray() const { return groupCache(PCGroupContent::TypeMusicAlbum); }
    PCGroupContentList musicArtistArray() const { return groupCache(PCGroupContent::TypeArtist); }
    PCGroupContentList musicGenreArray() const { return groupCache(PCGroupContent::TypeGenre); }
    PCGroupContentList musicPlaylistArray() const { return groupCache(PCGroupContent::TypePlaylist); }
    int contentGalleryAlbumType() const { return contentState(PCGroupContent::TypeGalleryAlbum); }
    void setContentGalleryAlbumType(int state) { setContentState(PCGroupContent::TypeGalleryAlbum, state); }
    int contentGalleryTimeType() const { return contentState(PCGroupContent::TypeGalleryEvent); }
    void setContentGalleryTimeType(int state) { setContentState(PCGroupContent::TypeGalleryEvent, state); }
    int contentMusicAlbumType() const { return contentState(PCGroupContent::TypeMusicAlbum); }
    void setContentMusicAlbumType(int state) { setContentState(PCGroupContent::TypeMusicAlbum, state); }
    int contentMusicArtistType() const { return contentState(PCGroupContent::TypeArtist); }
    void setContentMusicArtistType(int state) { setContentState(PCGroupContent::TypeArtist, state); }
    int contentMusicGenreType() const { return contentState(PCGroupContent::TypeGenre); }
    void setContentMusicGenreType(int state) { setContentState(PCGroupContent::TypeGenre, state); }
    int contentMusicPlaylistType() const { return contentState(PCGroupContent::TypePlaylist); }
    void setContentMusicPlaylistType(int state) { setContentState(PCGroupContent::TypePlaylist, state); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    struct SortKey
    {
        QString key;
        bool ascending = true;
        bool caseInsensitive = false;
    };
    struct TypeSlot
    {
        std::optional<PCGroupContentList> cache;
        int contentState = StateNeverBuilt;
        bool isNotFirst = false;
    };

    TypeSlot* slot(qint64 type);
    const TypeSlot* slot(qint64 type) const;
    void buildMusicGroups(qint64 type, PCGroupContentList& cache, PCGroupContentList& visible);
    bool matchesKeyString(const PCGroupContent& group) const;
    void markDirty(const std::initializer_list<qint64>& types, const OBLNotification& notification);
    qsizetype contentRowOf(const PCGroupContentPtr& group) const;
    void removeContentGroup(const PCGroupContentPtr& group);

    PCGroupListModel m_model;
    QItemSelectionModel m_selection;
    qint64 m_groupOrderType = 0;
    qint64 m_groupType = -1;
    QString m_keyString;
    std::optional<QString> m_filterText;
    QList<SortKey> m_sortKeys;
    std::map<qint64, TypeSlot> m_slots;
    QList<OBLNotificationCenter::ObserverId> m_observers;
};
