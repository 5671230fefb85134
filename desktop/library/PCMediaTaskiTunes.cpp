// The iTunes part of the library scan: the tracks of the iTunes library and
// its playlists. Stand-in bodies until the iTunes import lands here.
#include "PCMediaTask.h"

void PCMediaTask::importiTunesMusicLibrary(const PCContextPtr&, const PCLibraryFolderList&) {}
void PCMediaTask::importiTunesPlayLists(const PCContextPtr&, const PCLibraryFolderList&) {}
void PCMediaTask::performImport(const QList<PCPlaylistNode>&, const QVariantMap&,
                                const PCContextPtr&, const PCLibraryFolderPtr&)
{
}
void PCMediaTask::addPlaylist(const QString&, const QVariantMap&, const QList<PCPlaylistNode>&,
                              const QVariantMap&, qint64&, qint64, const PCContextPtr&, const PCLibraryFolderPtr&)
{
}
QString PCMediaTask::getNewPlaylistName(const QString& playlistName, const QString&, qint64) { return playlistName; }
QSet<QString> PCMediaTask::musicsInDBPlaylist(const QString&) { return {}; }
void PCMediaTask::checkPlaylist(const QString&, qint64, const QSet<QString>&) {}
void PCMediaTask::collectInfomation(const PCMediaFilePtr&, const QVariantMap&) {}
std::optional<QByteArray> PCMediaTask::getImageData(const QString&) { return std::nullopt; }
