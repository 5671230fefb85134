#pragma once
// The icons of one album (or of a phone's albums on this computer): the
// photos and videos of the album IDs, filtered by kind.
#include "QVCollectionViewDataSource.h"

#include <QStringList>

class QVAlbumIconsCVDataSource : public QVCollectionViewDataSource
{
public:
    const QStringList& albumUUIDs() const { return m_albumUUIDs; }
    void setAlbumUUIDs(QStringList value) { m_albumUUIDs = std::move(value); }
    // 0 photos, 1 highlight videos, 2 bursts, 3 videos, 5 everything.
    int filterType() const { return m_filterType; }
    void setFilterType(int value) { m_filterType = value; }

private:
    QStringList m_albumUUIDs;
    int m_filterType = 5;
};
