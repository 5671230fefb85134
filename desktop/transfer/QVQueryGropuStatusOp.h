#pragma once
// The on-phone status of one group of the pages (an event, photo albums,
// an artist, an album, a genre or a playlist), asked off the main thread:
// 1 when every member with an ID is on the phone, else the first member
// status below 1; 0 for a group without members.
#include "OBLOperation.h"

#include <QString>
#include <QStringList>

class QVQueryGropuStatusOp : public OBLOperation
{
public:
    QString uuid;
    // The artist or genre of an album group shown within one.
    QString rootId;
    // Photo albums: the albums that make up the group.
    QStringList contentIds;
    // 0 a gallery group, 1 a music group, 2 a playlist.
    int type = 0;
    // 0 event, 1 photo albums, 2 artist, 3 album, 4 genre.
    int groupType = 0;
    int status = 0;

    int loadGroupMapStatusWithType(int groupType) const;

protected:
    void main() override;
};
