#pragma once
// A timeline event: an identifier and the library records it holds (burst
// and highlight-video members included). Readers walk the records under the
// event's lock.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class PCMediaFile;

class OBLEvent
{
public:
    OBLEvent(QString uuid, QList<std::shared_ptr<PCMediaFile>> items);

    const QString& uuid() const { return m_uuid; }
    // order 0: by date, newest first; 1: by date, oldest first; 2: by name.
    void enumerateItemsWithOrder(int order,
                                 const std::function<void(const std::shared_ptr<PCMediaFile>&, bool& stop)>& block) const;
    // Takes the records of those media IDs out of the event.
    void removeFiles(const QStringList& mediaIDs);

private:
    const QString m_uuid;
    mutable std::recursive_mutex m_lock;
    QList<std::shared_ptr<PCMediaFile>> m_items;
};
