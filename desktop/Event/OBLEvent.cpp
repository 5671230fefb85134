#include "OBLEvent.h"

#include "PCMediaFile.h"

#include <algorithm>

OBLEvent::OBLEvent(QString uuid, QList<std::shared_ptr<PCMediaFile>> items)
    : m_uuid(std::move(uuid)), m_items(std::move(items))
{
}

OBLEvent::~OBLEvent() = default;

void OBLEvent::enumerateItemsWithOrder(
    int order, const std::function<void(const std::shared_ptr<PCMediaFile>&, bool& stop)>& block) const
{
    const std::scoped_lock lock(m_lock);
    QList<std::shared_ptr<PCMediaFile>> items = m_items;
    const auto date = [](const std::shared_ptr<PCMediaFile>& item) { return item->mediaDate().value_or(QDateTime()); };
    const auto name = [](const std::shared_ptr<PCMediaFile>& item) { return item->mediaName().value_or(QString()); };
    if (order == 0)
        std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return date(a) > date(b); });
    else if (order == 1)
        std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return date(a) < date(b); });
    else
        std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return name(a) < name(b); });
    bool stop = false;
    for (const auto& item : items) {
        block(item, stop);
        if (stop)
            break;
    }
}

void OBLEvent::removeFiles(const QStringList& mediaIDs)
{
    const std::scoped_lock lock(m_lock);
    m_items.removeIf([&](const std::shared_ptr<PCMediaFile>& item) {
        return mediaIDs.contains(item->mediaID().value_or(QString()));
    });
}
