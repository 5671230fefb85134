#pragma once
// An album entry of the gallery pages: the library photo albums it stands
// for.
#include <QStringList>

class QVAlbumContent
{
public:
    const QStringList& uuids() const { return m_uuids; }
    void setUuids(QStringList value) { m_uuids = std::move(value); }

private:
    QStringList m_uuids;
};
