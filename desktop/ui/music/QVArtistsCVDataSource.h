#pragma once
// The data source of the music page's artists (group type 0) and albums (1).
#include "QVMusicGroupCVDataSource.h"

class QVArtistsCVDataSource : public QVMusicGroupCVDataSource
{
public:
    ~QVArtistsCVDataSource() override;

protected:
    QVMusicGroupList queryGroupsOfType(QVMusicUniversalDataSource& universalDS, int groupType,
                                       const QVMusicUniversalDataSource::GroupUpdateBlock& update) override;
};
