#include "QVArtistsCVDataSource.h"

QVArtistsCVDataSource::~QVArtistsCVDataSource()
{
    stopQueries();
}

QVMusicGroupList QVArtistsCVDataSource::queryGroupsOfType(QVMusicUniversalDataSource& universalDS, int groupType,
                                                          const QVMusicUniversalDataSource::GroupUpdateBlock& update)
{
    switch (groupType) {
    case QVMusicGroupContent::TypeAlbum:
        return universalDS.queryAlbum(this, update);
    case QVMusicGroupContent::TypeArtist:
        return universalDS.queryArtist(this, update);
    default:
        return {};
    }
}
