#pragma once
// The one selection of the older window tree: what the page in front has
// selected, as media records in the page's order ("PC_Media_ID",
// "PC_Media_Path", "PC_Media_Type", "PC_Media_Map_Status"; a burst or
// highlight-video set as one record with its members), with the flags and
// counts that enable the commands. Gallery pages hand their items over and
// the centre makes the records; music and group pages fill the list and set
// the flags themselves.
//
// The lists are guarded by the centre's own recursive lock; a caller that
// reads or changes several values as one step does so inside doAction. The
// flags are atomic and read without the lock; a change of the selected flag
// or of the selected type is signalled by the centre's notifier, on the
// thread that made it (views connect with their own context, so it reaches
// them on the main thread).
#include "PCGalleryContent.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

class PCMediaSelectionNotifier : public QObject
{
    Q_OBJECT
signals:
    void selectionChanged();
};

class PCMediaSelectionCenter
{
public:
    enum MediaType : qint64 {
        TypeNone = -1,
        TypeMusic = 0,
        TypeGalleryPhoto = 1, // at least one photo
        TypeGalleryVideo = 2, // videos only
        TypeOrderedSongs = 24,
    };

    PCMediaSelectionCenter() = default;
    PCMediaSelectionCenter(const PCMediaSelectionCenter&) = delete;
    PCMediaSelectionCenter& operator=(const PCMediaSelectionCenter&) = delete;

    static std::shared_ptr<PCMediaSelectionCenter> sharedPCMediaSelectionCenter();

    qsizetype count() const;
    // Empties both lists and resets the flags; isGroup stays.
    void clearSelection();
    // The gallery page's items at the selected positions (ascending).
    void updateSelectedMedia(const PCGalleryContentList& items, const std::set<qint64>& indexes);
    // Type 24 only: the keyed records by group, track number and name.
    void orderSelectedMedias();
    // Runs the block under the lock and answers its result; no block, NO.
    bool doAction(const std::function<bool()>& block);

    // Copies, read under the lock; the setters replace under the lock.
    QVariantMap selectedMediasDic() const;
    void setSelectedMediasDic(QVariantMap value);
    QVariantList selectedMedia() const;
    void setSelectedMedia(QVariantList value);
    // The live list, for a caller that edits it in place inside doAction.
    QVariantList& selectedMediaRef() { return m_selectedMedia; }

    bool isSelectOne() const { return m_isSelectOne.load(); }
    void setIsSelectOne(bool value) { m_isSelectOne.store(value); }
    bool isMediaSelected() const { return m_isMediaSelected.load(); }
    void setIsMediaSelected(bool value)
    {
        if (m_isMediaSelected.exchange(value) != value)
            emit m_notifier->selectionChanged();
    }
    qint64 firstMediaIndex() const { return m_firstMediaIndex.load(); }
    void setFirstMediaIndex(qint64 value) { m_firstMediaIndex.store(value); }
    bool isGroup() const { return m_isGroup.load(); }
    void setIsGroup(bool value) { m_isGroup.store(value); }
    qint64 selectedMediaCount() const { return m_selectedMediaCount.load(); }
    void setSelectedMediaCount(qint64 value) { m_selectedMediaCount.store(value); }
    qint64 selectedMediaType() const { return m_selectedMediaType.load(); }
    void setSelectedMediaType(qint64 value)
    {
        if (m_selectedMediaType.exchange(value) != value)
            emit m_notifier->selectionChanged();
    }
    PCMediaSelectionNotifier* notifier() const { return m_notifier.get(); }

private:
    mutable std::recursive_mutex m_lock;
    QVariantMap m_selectedMediasDic;
    QVariantList m_selectedMedia;
    std::atomic<bool> m_isMediaSelected{false};
    std::atomic<bool> m_isSelectOne{false};
    std::atomic<qint64> m_firstMediaIndex{0};
    std::atomic<bool> m_isGroup{false};
    std::atomic<qint64> m_selectedMediaCount{0};
    std::atomic<qint64> m_selectedMediaType{0};
    const std::unique_ptr<PCMediaSelectionNotifier> m_notifier = std::make_unique<PCMediaSelectionNotifier>();
};
