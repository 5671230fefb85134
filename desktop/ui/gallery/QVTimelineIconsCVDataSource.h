#pragma once
// The icons of one timeline event, filtered by kind: the event's photos and
// videos, a burst or a highlight capture as one entry. How a read lands:
// QVIconsCVDataSource.
#include "QVIconsCVDataSource.h"

#include <QString>
#include <QVariant>

#include <memory>

class PCGalleryContent;
class PCMediaFile;
class QVPVMediaContent;

class QVTimelineIconsCVDataSource : public QVIconsCVDataSource
{
public:
    QVTimelineIconsCVDataSource();
    ~QVTimelineIconsCVDataSource() override;

    QString eventUUID() const;
    void setEventUUID(QString value);
    // The filter's kind, the filtering logged.
    QVariantList queryItems() override;

    // The icons page's other hook, as importMediaFileUpdated: an invalid
    // object is ignored, anything else queries again from the main thread's
    // queue.
    void eventUpdated(const QVariant& object);

    // The entry of one gallery item of the event, its portrait the file of
    // the item's ID.
    static std::shared_ptr<QVPVMediaContent> entryForItem(const PCGalleryContent& item,
                                                          const std::shared_ptr<PCMediaFile>& portrait,
                                                          const QString& eventUUID);

private:
    bool readMediaContents(quint64 generation) override;

    QString m_eventUUID; // under m_mutex
};
