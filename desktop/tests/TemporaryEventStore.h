#pragma once
// An event store in a temporary folder, the shared one while this object
// lives. Tests store their events in it with library records as items (the
// records must be in the library: items are read back through it).
#include "OBLEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventUtility.h"
#include "OBLManualEvent.h"
#include "OBLSingleton.h"
#include "PCMediaFile.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>

class TemporaryEventStore
{
public:
    TemporaryEventStore()
        : m_store(std::make_shared<OBLEventDBManager>(m_folder.filePath(QStringLiteral("OBLEventDB.db"))))
    {
        OBLSingleton<OBLEventDBManager>::replace(m_store);
    }
    ~TemporaryEventStore() { OBLSingleton<OBLEventDBManager>::reset(); }
    TemporaryEventStore(const TemporaryEventStore&) = delete;
    TemporaryEventStore& operator=(const TemporaryEventStore&) = delete;

    const std::shared_ptr<OBLEventDBManager>& store() const { return m_store; }
    QString folder() const { return m_folder.path(); }
    QString path() const { return m_folder.filePath(QStringLiteral("OBLEventDB.db")); }

    // Stores an event of that kind holding the records (types from their
    // gallery grouping), dated by the newest, and answers it as read back.
    template<class Kind = OBLManualEvent>
    std::shared_ptr<OBLEvent> addEvent(const QString& uuid, const QList<PCMediaFilePtr>& items,
                                       const QString& name = QStringLiteral("event"))
    {
        QStringList ids;
        QDateTime newest;
        for (const PCMediaFilePtr& item : items) {
            ids.append(item->mediaID().value_or(QString()));
            const QDateTime date = item->mediaOriginalDate().value_or(item->mediaDate().value_or(QDateTime()));
            if (date.isValid() && (!newest.isValid() || date > newest))
                newest = date;
        }
        if (!newest.isValid())
            newest = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        const QList<int> types = OBLEventUtility::getMediaFileTypeArray(items);
        const qint64 plain = std::count(types.cbegin(), types.cend(), int(OBLEvent::PlainItem));
        const auto record = OBLEvent::initByUUID<Kind>(uuid, OBLEvent::Normal, name, plain ? plain : -1, newest,
                                                       QDateTime::currentDateTimeUtc(), ids.value(0));
        if (!record || !m_store->addEvents({record}) || (!ids.isEmpty() && !m_store->addItems(ids, types, uuid)))
            return nullptr;
        return m_store->queryEventByUUID(uuid);
    }

private:
    QTemporaryDir m_folder;
    std::shared_ptr<OBLEventDBManager> m_store;
};
