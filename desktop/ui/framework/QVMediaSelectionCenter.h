#pragma once
// The media pages' shared selection: what the user selected, twice (in
// display order, and keyed by item identifier), with a few summary values
// the action pane and the player read.
//
// The lists are guarded by the centre's own recursive lock. A page that
// changes several values at once does so inside doAction, and a reader that
// needs them consistent reads them inside doAction too: it then never sees
// half of an update. Each summary value on its own is atomic, so a plain
// read from any thread is safe; its change signal is emitted on the thread
// that made the change (bind through QVEnabledBinding to get it on the main
// thread).
#include "PCGalleryContent.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

class QVMediaSelectionCenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isMediaSelected READ isMediaSelected WRITE setIsMediaSelected NOTIFY isMediaSelectedChanged)
    Q_PROPERTY(bool isSelectOne READ isSelectOne WRITE setIsSelectOne NOTIFY isSelectOneChanged)
    Q_PROPERTY(qint64 firstMediaIndex READ firstMediaIndex WRITE setFirstMediaIndex NOTIFY firstMediaIndexChanged)
    Q_PROPERTY(bool isGroup READ isGroup WRITE setIsGroup NOTIFY isGroupChanged)
    Q_PROPERTY(qint64 selectedMediaCount READ selectedMediaCount WRITE setSelectedMediaCount NOTIFY
                   selectedMediaCountChanged)
    Q_PROPERTY(qint64 selectedMediaType READ selectedMediaType WRITE setSelectedMediaType NOTIFY
                   selectedMediaTypeChanged)
public:
    // Kinds of selection.
    enum MediaType : qint64 {
        TypeNone = -1,
        TypeLibraryPhoto = 1, // also any mixed gallery selection with a photo
        TypeLibraryVideo = 2, // videos only
        TypeLibraryMusic = 24,
        TypePhoneMedia = 25,
    };

    QVMediaSelectionCenter();
    ~QVMediaSelectionCenter() override;

    static std::shared_ptr<QVMediaSelectionCenter> sharedQVMediaSelectionCenter();

    // Runs the block with the lock held; the lock is recursive, so the
    // block may call every other operation. An empty block does nothing.
    void doAction(const std::function<void(QVMediaSelectionCenter&)>& block);

    // Copies, read under the lock.
    QVariantList getSelection() const;
    // Null past the end.
    QVariant getSelectionAtIndex(qint64 index) const;
    qint64 getSelectionCount() const;
    QVariantMap getSelectionDict() const;
    QStringList getSelectionDictAllKeys() const;
    QVariantList getSelectionDictAllValues() const;

    void setSelectionAry(const QVariantList& items);
    // The older name of setSelectionAry.
    void setSelection(const QVariantList& items) { setSelectionAry(items); }
    void clearSelectionAry();
    void setSelectionDict(const QVariantMap& items);
    void clearSelectionDict();
    // Empties both lists and resets the summary, except isGroup.
    void clearSelection();
    // A music table's songs as the selection, in one step: the entries in
    // row order and by ID, counted as count (a playlist may hold a song
    // twice); no entries clears the selection.
    void selectLibrarySongs(const QVariantList& items, const QVariantMap& byID, qint64 count);
    // The gallery grids' albums or events as the selection, in one step:
    // their groups in grid order and by key; none clears the selection.
    void selectLibraryPhotoGroups(const QVariantList& groups, const QVariantMap& byKey);

    // The gallery pages' selection: the shown items at those indexes, each
    // as its description ("PC_Media_ID", "PC_Media_Path", "PC_Media_Type",
    // "PC_Media_Map_Status"; a burst or highlight-video group with its
    // members). Nothing at all happens unless both are given. The
    // dictionary is left as it is.
    void updateSelectedMedia(const PCGalleryContentList* items, const std::set<qint64>* indexes);
    // A song selection in group, track and name order (the player plays it
    // so); only for type 24 with a non-empty dictionary, whose values are
    // song descriptions with "parentGroupUUID", "musicTrackNumber" and
    // "musicName".
    void orderSelectedMediaAry();

    bool isMediaSelected() const { return m_isMediaSelected.load(); }
    void setIsMediaSelected(bool value);
    bool isSelectOne() const { return m_isSelectOne.load(); }
    void setIsSelectOne(bool value);
    qint64 firstMediaIndex() const { return m_firstMediaIndex.load(); }
    void setFirstMediaIndex(qint64 value);
    bool isGroup() const { return m_isGroup.load(); }
    void setIsGroup(bool value);
    qint64 selectedMediaCount() const { return m_selectedMediaCount.load(); }
    void setSelectedMediaCount(qint64 value);
    qint64 selectedMediaType() const { return m_selectedMediaType.load(); }
    void setSelectedMediaType(qint64 value);

    // The description of one gallery item, without its members.
    static QVariantMap mediaDictionary(const PCGalleryContent& item);

signals:
    void isMediaSelectedChanged();
    void isSelectOneChanged();
    void firstMediaIndexChanged();
    void isGroupChanged();
    void selectedMediaCountChanged();
    void selectedMediaTypeChanged();

private:
    mutable std::recursive_mutex m_lock;
    QVariantList m_selectedMediaAry;
    QVariantMap m_selectedMediaDict;
    std::atomic<bool> m_isMediaSelected{false};
    std::atomic<bool> m_isSelectOne{false};
    std::atomic<qint64> m_firstMediaIndex{0};
    std::atomic<bool> m_isGroup{false};
    std::atomic<qint64> m_selectedMediaCount{0};
    std::atomic<qint64> m_selectedMediaType{0};
};
