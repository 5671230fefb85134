#include "PCMediaSelectionCenter.h"

#include "OBLSingleton.h"

std::shared_ptr<PCMediaSelectionCenter> PCMediaSelectionCenter::sharedPCMediaSelectionCenter()
{
    return OBLSingleton<PCMediaSelectionCenter>::instance();
}

void PCMediaSelectionCenter::updateSelectedMedia(const QVariantList& items, const QList<int>& indexes)
{
    const std::scoped_lock lock(m_lock);
    m_selectedMedia.clear();
    for (int index : indexes)
        if (index >= 0 && index < items.size())
            m_selectedMedia.append(items.at(index));
    m_firstMediaIndex = indexes.isEmpty() ? -1 : *std::min_element(indexes.cbegin(), indexes.cend());
}

QVariantList PCMediaSelectionCenter::selectedMedia() const
{
    const std::scoped_lock lock(m_lock);
    return m_selectedMedia;
}

bool PCMediaSelectionCenter::isMediaSelected() const
{
    const std::scoped_lock lock(m_lock);
    return !m_selectedMedia.isEmpty();
}

bool PCMediaSelectionCenter::isGroup() const
{
    const std::scoped_lock lock(m_lock);
    return m_isGroup;
}

void PCMediaSelectionCenter::setIsGroup(bool value)
{
    const std::scoped_lock lock(m_lock);
    m_isGroup = value;
}

int PCMediaSelectionCenter::selectedMediaType() const
{
    const std::scoped_lock lock(m_lock);
    return m_selectedMediaType;
}

void PCMediaSelectionCenter::setSelectedMediaType(int value)
{
    const std::scoped_lock lock(m_lock);
    m_selectedMediaType = value;
}

int PCMediaSelectionCenter::firstMediaIndex() const
{
    const std::scoped_lock lock(m_lock);
    return m_firstMediaIndex;
}

void PCMediaSelectionCenter::setFirstMediaIndex(int index)
{
    const std::scoped_lock lock(m_lock);
    m_firstMediaIndex = index;
}

void PCMediaSelectionCenter::clearSelection()
{
    const std::scoped_lock lock(m_lock);
    m_selectedMedia.clear();
    m_isGroup = false;
    m_firstMediaIndex = -1;
    m_selectedMediaType = -1;
}
