#pragma once
// The shared selection of the older window tree's pages: one map per
// selected medium, whether it holds groups, the kind of media and the first
// selected index. Callable from any thread.
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

#include <memory>
#include <mutex>

class PCMediaSelectionCenter
{
public:
    static std::shared_ptr<PCMediaSelectionCenter> sharedPCMediaSelectionCenter();

    // items: one map per medium of the page; indexes: the selected rows.
    void updateSelectedMedia(const QVariantList& items, const QList<int>& indexes);
    QVariantList selectedMedia() const;
    bool isMediaSelected() const;
    bool isGroup() const;
    void setIsGroup(bool value);
    // 1 photo; -1 while nothing is selected.
    int selectedMediaType() const;
    void setSelectedMediaType(int value);
    int firstMediaIndex() const;
    void setFirstMediaIndex(int index);
    void clearSelection();

private:
    mutable std::mutex m_lock;
    QVariantList m_selectedMedia;
    bool m_isGroup = false;
    int m_selectedMediaType = -1;
    int m_firstMediaIndex = -1;
};
