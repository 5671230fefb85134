#pragma once
// The music player bar's side of phone songs: the play list built from the
// phone music page by the selection, its start song made present on this
// computer, and the list handed to the music engine through the media
// operations. The check runs on a serial queue of its own ("check"), off the
// main thread, because the start song's copy waits for its copy task.
#include "PCMusicContent.h"

#include <QString>

namespace QVMediaPlayerViewController_DeviceMediaPlayer {

// Plays the phone songs from the song of that ID: with one song selected
// the page's whole list from it, with several the selected songs in their
// order, with none the page's list from its start. Returns at once.
void playMediaOnDevice(const QString& songID);
// On the "check" queue: copies the start song when its file is missing
// (nothing plays when the copy is refused for lack of room), asks about a
// song still missing (OK soft-deletes its library record and drops it from
// the list), then starts the engine on the list.
void checkMusicOnDevice(PCMusicContentList songs, int index);
// Tests: until the "check" queue has run what it holds.
void waitForChecks();

} // namespace QVMediaPlayerViewController_DeviceMediaPlayer
