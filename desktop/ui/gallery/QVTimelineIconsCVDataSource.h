#pragma once
// The icons of one timeline event, filtered by kind.
#include "QVCollectionViewDataSource.h"

#include <QString>

class QVTimelineIconsCVDataSource : public QVCollectionViewDataSource
{
public:
    const QString& eventUUID() const { return m_eventUUID; }
    void setEventUUID(QString value) { m_eventUUID = std::move(value); }
    // 0 photos, 1 highlight videos, 2 bursts, 3 videos, 5 everything.
    int filterType() const { return m_filterType; }
    void setFilterType(int value) { m_filterType = value; }

private:
    QString m_eventUUID;
    int m_filterType = 5;
};
