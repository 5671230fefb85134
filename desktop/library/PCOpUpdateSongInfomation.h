#pragma once
// Writes edited song information into the songs' tags and brings every
// store up to date: the song records, their cover thumbnails, the dates of
// the playlists that hold them, in the library and in every phone's sync
// database, and the phone mapping rows. Queued on the application task queue
// by PCMediaOperation::updateStarted.
#include "QVUpdateSongOperation.h"

#include <QVariantMap>

class PCUpdateMedia;

class PCOpUpdateSongInfomation : public QVUpdateSongOperation
{
public:
    using QVUpdateSongOperation::QVUpdateSongOperation;

    void updateSongInfo(const Songs& songs);
    // Main thread: the final message, the refresh notification and the
    // monitors' resume. "UpdatedMusic" and "FailedMusic" hold the change
    // records.
    static void updateFinished(const QVariantMap& result);

    // The number of songs of the update that began last.
    static qint64 totalNumber();

protected:
    void main() override;

private:
    // The tag writes of one song; NO when the file could not be written.
    static bool writeTags(const PCMusicInfo& song);
};
