#pragma once
// Whether a selection is made of AAC files only: the song-information
// dialog cannot edit their tags, so the music menus disable that item.
#include "PCMusicContent.h"

#include <QList>
#include <QVariantList>

class QVAACMusic
{
public:
    QVAACMusic() = delete;

    // True for an empty list, and when every song with an ID has an ".aac"
    // path (any case); songs without ID are passed over.
    static bool checkAACMusic(const QList<PCMusicContentPtr>& musics);
    // True for an empty list, and when each group on its own holds only
    // AAC files.
    static bool checkGroupAACMusic(const QVariantList& groups);
};
