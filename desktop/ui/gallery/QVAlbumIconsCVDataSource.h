#pragma once
// The icons of one album (or of a phone's albums on this computer): the
// photos and videos of the album IDs, a burst or a highlight capture as one
// entry, filtered by kind. How a read lands: QVIconsCVDataSource.
#include "QVIconsCVDataSource.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PCMediaFile;
class QVPVMediaContent;

class QVAlbumIconsCVDataSource : public QVIconsCVDataSource
{
public:
    QVAlbumIconsCVDataSource();
    ~QVAlbumIconsCVDataSource() override;

    QStringList albumUUIDs() const;
    void setAlbumUUIDs(QStringList value);
    // The album's members as the read takes them, without entries: the
    // files of the albums' members by case-insensitive name, and the album
    // each file was listed under (the last album of the list that holds
    // it). The benchmark's baseline runs this too.
    struct Members
    {
        QList<std::shared_ptr<PCMediaFile>> files;
        QHash<QString, QString> albumOf;
    };
    // halted is asked after each member row and before the fetch; a halted
    // read answers what it had.
    static Members fetchMembers(const QStringList& albumUUIDs, const std::function<bool()>& halted);

private:
    bool readMediaContents(quint64 generation) override;

    QStringList m_albumUUIDs; // under m_mutex
};
