#pragma once
// A timeline event: an identifier and the library records it holds (burst
// and highlight-video members included), its date and the name it is shown
// under. Readers walk the records under the event's lock. The day, month
// and year events of the timeline are subclasses; other events are titled
// by their name.
#include <QDateTime>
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
    virtual ~OBLEvent();

    const QString& uuid() const { return m_uuid; }
    const QDateTime& eventDate() const { return m_eventDate; }
    void setEventDate(QDateTime value) { m_eventDate = std::move(value); }
    const QString& displayName() const { return m_displayName; }
    void setDisplayName(QString value) { m_displayName = std::move(value); }
    // order 0: by date, newest first; 1: by date, oldest first; 2: by name.
    void enumerateItemsWithOrder(int order,
                                 const std::function<void(const std::shared_ptr<PCMediaFile>&, bool& stop)>& block) const;
    // Takes the records of those media IDs out of the event.
    void removeFiles(const QStringList& mediaIDs);

private:
    const QString m_uuid;
    QDateTime m_eventDate;
    QString m_displayName;
    mutable std::recursive_mutex m_lock;
    QList<std::shared_ptr<PCMediaFile>> m_items;
};
