// The iTunes part of the library scan: the tracks of the iTunes library and
// its playlists. Every iTunes playlist becomes a library playlist of the
// iTunes root whose members mirror it, in the media database and in every
// open phone sync database, so that the next playlist sync sends it.
#include "PCMediaTask.h"

#include "DCCommonUtility.h"
#include "OBLLocalization.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCITunesLibraryHelper.h"
#include "PCImportResult.h"
#include "PCLibraryFolder.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaData.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCMediaPath.h"
#include "PCMime.h"
#include "PCPlaylistNode.h"
#include "QVThumbnailCache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>

#include <taglib/id3v2tag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>

#include <exception>
#include <stdexcept>

namespace {

constexpr qint64 kiTunesConflictRemove = 1;
// The thumbnail type of a song's cover.
constexpr int kiTunesCoverThumbnailType = 1;

QString iTunesLocalized(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(" ")).trimmed();
}

// A track is a plain file that is no movie.
bool iTunesTrackIsFile(const QVariantMap& track)
{
    const auto type = track.constFind(QStringLiteral("Track Type"));
    if (type != track.constEnd() && type->toString() != QLatin1String("File"))
        return false;
    return !track.value(QStringLiteral("Movie")).toBool();
}

// The same change in every open phone sync database, each under its own lock.
void iTunesForEachSyncDatabase(const std::function<void(PCDeviceSyncDatabase&)>& change)
{
    for (const auto& database : PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray())
        if (database)
            database->executeSqlIngBlock(change);
}

} // namespace

// Tracks.

void PCMediaTask::importiTunesMusicLibrary(const PCContextPtr& threadContext, const PCLibraryFolderList& libraryFolders)
{
    beginTransaction();
    try {
        for (const PCLibraryFolderPtr& folder : libraryFolders) {
            if (isCancelled())
                break;
            if (!folder || folder->folderType() != PCLibraryFolder::folderTypeiTunesLibrary || folder->shouldSkip())
                continue;
            PCLogControl::outputLog("%s importiTunesMusicLibrary:%s count:%d", qPrintable(m_taskName),
                                    qPrintable(folder->folderPath()), int(folder->subPaths().size()));
            qint64 existed = 0;
            qint64 inserted = 0;
            for (const QString& path : folder->subPaths()) {
                if (isCancelled())
                    break;
                try {
                    m_theCurrentFile = path;
                    advanceProgress(path);
                    const QFileInfo info(path);
                    if (!info.exists()) {
                        PCLogControl::outputLog("importiTunesMusicLibrary file not existed:%s", qPrintable(path));
                        continue;
                    }
                    if (info.isDir()) {
                        PCLogControl::outputLog("importiTunesMusicLibrary file is a directory:%s", qPrintable(path));
                        continue;
                    }
                    const PCMimeEntry* row = PCMime::getMimeType(info.suffix());
                    if (!row) {
                        PCLogControl::outputLog("mime not supprted:%s", qPrintable(path));
                        continue;
                    }
                    if (!PCMediaOperation::checkMediaClass(row->mediaClass)) {
                        PCLogControl::outputLog("mediaClass:%s not support:%s", qPrintable(row->mediaClass),
                                                qPrintable(path));
                        continue;
                    }
                    if (!PCMediaOperation::isMediaClassMatchedImportType(int(folder->folderType()), row->mediaClass)) {
                        PCLogControl::outputLog("importiTunesMusicLibrary mediaClass:%s not matched importType:%d %s",
                                                qPrintable(row->mediaClass), int(folder->folderType()),
                                                qPrintable(path));
                        continue;
                    }
                    // Without an ID this only keeps the metadata cache small.
                    PCMediaData::sharedPCMediaData()->readMediaData(QString(), path);
                    const qint64 insertedBefore = inserted;
                    const PCMediaFilePtr record =
                        addFoundMedia(path, threadContext, folder, row->mediaClass, false, existed, inserted);
                    if (!record)
                        continue;
                    // A track already stored is no addition: only new records
                    // go into the change records, as in the folder import.
                    if (inserted != insertedBefore)
                        postMediaFileAdded(record, folder);
                    ++m_theImportCount;
                    ++m_theImportMusicCount;
                    saveDataWithCommit(threadContext, libraryFolders);
                } catch (const std::exception& exception) {
                    PCLogControl::outputLog("%s importiTunesMusicLibrary Exception:%s file:%s", qPrintable(m_taskName),
                                            exception.what(), qPrintable(path));
                }
            }
            PCLogControl::outputLog("%s importiTunesMusicLibrary:%s existed:%d inserted:%d", qPrintable(m_taskName),
                                    qPrintable(folder->folderPath()), int(existed), int(inserted));
        }
    } catch (const std::exception& exception) {
        PCLogControl::outputLog("%s importiTunesMusicLibrary Exception:%s", qPrintable(m_taskName), exception.what());
    }
    commitTransaction();
    PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(0);
    saveStore(true);
}

// Playlists.

void PCMediaTask::importiTunesPlayLists(const PCContextPtr& threadContext, const PCLibraryFolderList& libraryFolders)
{
    for (const PCLibraryFolderPtr& folder : libraryFolders) {
        if (isCancelled())
            break;
        if (!folder || folder->folderType() != PCLibraryFolder::folderTypeiTunesPlaylists || folder->shouldSkip())
            continue;
        PCLogControl::outputLog("%s importiTunesPlayLists", qPrintable(m_taskName));
        const auto* playlists = dynamic_cast<const PCiTunesPlaylistFolder*>(folder.get());
        if (playlists && playlists->iTunesDictionary() && playlists->playlistNodes())
            performImport(*playlists->playlistNodes(), *playlists->iTunesDictionary(), threadContext, folder);
        else
            PCLogControl::outputLog("%s importiTunesPlayLists error", qPrintable(m_taskName));
    }
}

void PCMediaTask::performImport(const QList<PCPlaylistNode>& playlistNodes, const QVariantMap& iTunesDictionary,
                                const PCContextPtr& threadContext, const PCLibraryFolderPtr& libraryFolder)
{
    const auto tracks = iTunesDictionary.constFind(QStringLiteral("Tracks"));
    if (tracks == iTunesDictionary.constEnd() || tracks->typeId() != QMetaType::QVariantMap) {
        PCLogControl::outputLog("%s performImport get tracks failed", qPrintable(m_taskName));
        return;
    }
    const auto playlists = iTunesDictionary.constFind(QStringLiteral("Playlists"));
    if (playlists == iTunesDictionary.constEnd() || playlists->typeId() != QMetaType::QVariantList) {
        PCLogControl::outputLog("%s performImport get playlists failed", qPrintable(m_taskName));
        return;
    }
    qint64 total = 0;
    for (const PCPlaylistNode& node : playlistNodes)
        total += node.playlistSongNumber();
    const QVariantList playlistList = playlists->toList();
    PCLogControl::outputLog("%s performImport playlists count:%d songs:%d", qPrintable(m_taskName),
                            int(playlistList.size()), int(total));
    const QVariantMap trackTable = tracks->toMap();
    qint64 index = 0;
    for (const QVariant& entry : playlistList) {
        if (isCancelled())
            break;
        const QVariantMap playlist = entry.toMap();
        const QString name = playlist.value(QStringLiteral("Name")).toString();
        // The nodes name the playlists to import; a special playlist that
        // shares a name with one of them (a folder of playlists, iTunes' own
        // lists) still stays out.
        if (PCITunesLibraryHelper::isPlaylistSkipped(playlist))
            continue;
        const bool chosen = std::any_of(playlistNodes.cbegin(), playlistNodes.cend(),
                                        [&name](const PCPlaylistNode& node) { return node.playlistName() == name; });
        if (chosen)
            addPlaylist(name, playlist, playlistNodes, trackTable, index, total, threadContext, libraryFolder);
    }
}

QString PCMediaTask::getNewPlaylistName(const QString& playlistName, const QString& stringFormat, qint64 index)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    // The name is text, never a format: only the suffix pattern is filled in.
    for (QString candidate = playlistName;; ++index) {
        const std::optional<PCMusicPlaylist> holder = media->queryMusicPlaylistWithPlaylistName(candidate, 0);
        if (!holder || holder->rootid() == PCMediaDatabase::iTunesRootID)
            return candidate;
        candidate = playlistName + QString(stringFormat).replace(QLatin1String("%d"), QString::number(index));
    }
}

QSet<QString> PCMediaTask::musicsInDBPlaylist(const QString& playlistID)
{
    QSet<QString> members;
    for (const PCMusicPlaylistIDs& row :
         PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDsWithPlaylistID(playlistID))
        members.insert(row.musicID());
    return members;
}

void PCMediaTask::checkPlaylist(const QString& playlistID, qint64 conflictOperation,
                                const QSet<QString>& musicsIniTunesPlaylist)
{
    if (conflictOperation != kiTunesConflictRemove)
        return;
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    for (const QString& mediaID : musicsInDBPlaylist(playlistID)) {
        if (musicsIniTunesPlaylist.contains(mediaID))
            continue;
        media->removeMusicPlaylistIDsWithMusicID(mediaID, playlistID);
        m_bShouldUpdatePlaylistModifyDate = true;
        iTunesForEachSyncDatabase([&](PCDeviceSyncDatabase& database) {
            database.executeUpdate(QStringLiteral("DELETE FROM devicePlaylistIDs WHERE musicID = ? AND playlistID = ?"),
                                   {mediaID, playlistID});
            database.updatePlaylistModifyDate(playlistID);
        });
    }
}

void PCMediaTask::collectInfomation(const PCMediaFilePtr& mediaFile, const QVariantMap& track)
{
    const auto text = [&track](const char* key) -> std::optional<QString> {
        const auto found = track.constFind(QLatin1String(key));
        return found == track.constEnd() ? std::nullopt : std::optional<QString>(found->toString());
    };
    const auto number = [&track](const char* key) -> std::optional<qint64> {
        const auto found = track.constFind(QLatin1String(key));
        return found == track.constEnd() ? std::nullopt : std::optional<qint64>(found->toLongLong());
    };
    mediaFile->setMediaName(text("Name").value_or(PCLastComponent(mediaFile->mediaPath().value_or(QString()))));
    mediaFile->setMediaAlbum(text("Album").value_or(iTunesLocalized("UnknownAlbum")));
    mediaFile->setMediaGenre(text("Genre").value_or(iTunesLocalized("UnknownGenres")));
    mediaFile->setMediaArtist(text("Artist").value_or(iTunesLocalized("UnknownArtist")));
    if (const auto duration = number("Total Time"))
        mediaFile->setMediaDuration(double(*duration));
    mediaFile->setMediaTrackNumber(qint32(number("Track Number").value_or(-1)));
    if (const auto bitRate = number("Bit Rate"))
        mediaFile->setMediaBitrate(qint32(*bitRate * 1000));
    if (const auto sampleRate = number("Sample Rate"))
        mediaFile->setMediaSample(qint32(*sampleRate));
    mediaFile->setMediaReleaseDate(text("Year").value_or(QString()));
}

std::optional<QByteArray> PCMediaTask::getImageData(const QString& filePath)
{
    const QString extension = QFileInfo(filePath).suffix().toLower();
    const QByteArray encoded = QFile::encodeName(filePath);
    if (extension == QLatin1String("mp3")) {
        TagLib::MPEG::File file(encoded.constData(), false);
        TagLib::ID3v2::Tag* tag = file.isValid() ? file.ID3v2Tag(false) : nullptr;
        if (!tag)
            return std::nullopt;
        const TagLib::ID3v2::FrameList frames = tag->frameList("APIC");
        if (frames.isEmpty())
            return std::nullopt;
        const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frames.front());
        if (!picture)
            return std::nullopt;
        const TagLib::ByteVector bytes = picture->picture();
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    if (extension == QLatin1String("m4a")) {
        TagLib::MP4::File file(encoded.constData(), false);
        TagLib::MP4::Tag* tag = file.isValid() ? file.tag() : nullptr;
        if (!tag || !tag->contains("covr"))
            return std::nullopt;
        const TagLib::MP4::CoverArtList covers = tag->item("covr").toCoverArtList();
        if (covers.isEmpty())
            return std::nullopt;
        const TagLib::ByteVector bytes = covers.front().data();
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    return std::nullopt;
}

void PCMediaTask::addPlaylist(const QString& playlistName, const QVariantMap& playlistItem,
                              const QList<PCPlaylistNode>&, const QVariantMap& tracks, qint64& index,
                              qint64, const PCContextPtr& threadContext, const PCLibraryFolderPtr& libraryFolder)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    m_bShouldUpdatePlaylistModifyDate = false;
    beginTransaction();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString playlistID;
    try {
        const QString name = getNewPlaylistName(playlistName, QStringLiteral("_(%d)"), 1);
        if (const auto existing = media->queryMusicPlaylistWithPlaylistName(name, 0)) {
            playlistID = existing->playlistID();
            if (m_taskType == TaskImport)
                PCLogControl::outputLog("%s addPlaylist:%s import but existed", qPrintable(m_taskName),
                                        qPrintable(name));
        } else {
            PCLogControl::outputLog("%s addPlaylist:%s", qPrintable(m_taskName), qPrintable(name));
            playlistID = media->insertIntoPlaylist(DCCommonUtility::createUUID(), name, PCMediaDatabase::iTunesRootID,
                                                   0, now);
            const double created = double(now.toSecsSinceEpoch());
            iTunesForEachSyncDatabase([&](PCDeviceSyncDatabase& database) {
                database.createDevicePlaylist(name, playlistID, created, 0, 0);
            });
            m_tempImportResult->setPlaylistUpdated(true);
        }

        if (playlistID.isEmpty())
            throw std::runtime_error("the playlist row was not written");
        QSet<QString> known = musicsInDBPlaylist(playlistID);
        QSet<QString> listed;
        const auto addMember = [&](const QString& mediaID) {
            media->addMediaToPlaylist(mediaID, playlistID);
            m_bShouldUpdatePlaylistModifyDate = true;
            iTunesForEachSyncDatabase([&](PCDeviceSyncDatabase& database) {
                database.addMusicToPlaylist(mediaID, playlistID);
                database.updatePlaylistModifyDate(playlistID);
            });
        };

        for (const QVariant& entry : playlistItem.value(QStringLiteral("Playlist Items")).toList()) {
            if (isCancelled())
                break;
            QString path;
            try {
                m_theCurrentFile.clear();
                advanceProgress(playlistName);
                ++index;
                const QString trackID = entry.toMap().value(QStringLiteral("Track ID")).toString();
                const auto found = tracks.constFind(trackID);
                if (found == tracks.constEnd())
                    continue;
                const QVariantMap track = found->toMap();
                if (!iTunesTrackIsFile(track))
                    continue;
                const QString location = track.value(QStringLiteral("Location")).toString();
                const std::optional<QString> localPath = PCITunesLibraryHelper::localPathOfURL(location);
                if (!localPath) {
                    PCLogControl::outputLog("Location:%s parse failed", qPrintable(location));
                    continue;
                }
                path = *localPath;
                m_theCurrentFile = path;

                // The index holds every record, those made earlier in this
                // run included.
                const auto stored = m_mediaFilesDict.constFind(indexKey(path));
                if (stored != m_mediaFilesDict.cend() && !stored->mediaID.isEmpty()) {
                    const QString mediaID = QString::fromUtf8(stored->mediaID);
                    listed.insert(mediaID);
                    if (!known.contains(mediaID)) {
                        addMember(mediaID);
                        known.insert(mediaID);
                    }
                    continue;
                }

                const QFileInfo info(path);
                if (!info.exists() || info.isDir())
                    continue;
                const PCMimeEntry* row = PCMime::getMimeType(info.suffix());
                if (!row) {
                    PCLogControl::outputLog("%s mime not supprted:%s", qPrintable(m_taskName), qPrintable(path));
                    continue;
                }
                if (!PCMediaOperation::checkMediaClass(row->mediaClass)) {
                    PCLogControl::outputLog("%s mediaClass:%s not support:%s", qPrintable(m_taskName),
                                            qPrintable(row->mediaClass), qPrintable(path));
                    continue;
                }
                if (!PCMediaOperation::isMediaClassMatchedImportType(int(libraryFolder->folderType()),
                                                                     row->mediaClass)) {
                    PCLogControl::outputLog("%s mediaClass:%s not matched importType:%d %s", qPrintable(m_taskName),
                                            qPrintable(row->mediaClass), int(libraryFolder->folderType()),
                                            qPrintable(path));
                    continue;
                }
                if (!libraryFolder->isImport() && store->isAllMediaFileExisted(threadContext, path))
                    continue;
                if (libraryFolder->isImport())
                    store->deleteSoftDeletedFile(threadContext, path);

                auto record = std::make_shared<PCMediaFile>();
                try {
                    record->setMediaID(DCCommonUtility::createUUID());
                    record->setMediaPath(path);
                    const std::optional<QByteArray> cover = getImageData(path);
                    collectInfomation(record, track);
                    record->setMediaRes(QString());
                    record->setMediaThumbnail(cover ? 1 : 0);
                    record->setMediaType(qint32(PCCoreDataMgr::mediaClassTable().indexOf(row->mediaClass)));
                    record->setMediaClass(row->mediaClass);
                    record->setMediaProtocol(row->protocolInfo);
                    record->setMediaParentID(PCMediaDatabase::iTunesRootID);
                    record->setMediaRootID(PCMediaDatabase::iTunesRootID);
                    record->setMediaSize(info.size());
                    // The store keeps milliseconds: an untouched file must
                    // compare equal on the next scan.
                    record->setMediaDate(
                        QDateTime::fromMSecsSinceEpoch(info.lastModified().toMSecsSinceEpoch(), Qt::UTC));
                    record->setMediaImportDate(now);
                    record->setMediaPlayFrequency(0);
                    store->insertMediaFile(threadContext, [&record](const PCDBFilePtr& stored, bool&) {
                        stored->setDataByMediaFile(record);
                    });
                    indexMediaFile(record, path);
                    if (cover) {
                        const QImage image = QImage::fromData(*cover);
                        if (!image.isNull())
                            QVThumbnailCache::sharedQVThumbnailCache()->addThumbnail(image, *record->mediaID(),
                                                                                     kiTunesCoverThumbnailType);
                    }
                } catch (const std::exception& exception) {
                    PCLogControl::outputLog("%s addPlaylist mediaFile Exception:%s file:%s", qPrintable(m_taskName),
                                            exception.what(), qPrintable(path));
                    store->deleteMediaFile(threadContext, record, false);
                    continue;
                }
                const QString mediaID = *record->mediaID();
                listed.insert(mediaID);
                known.insert(mediaID);
                addMember(mediaID);
            } catch (const std::exception& exception) {
                PCLogControl::outputLog("%s addPlaylist Exception:%s", qPrintable(m_taskName), exception.what());
                PCLogControl::outputLog("%s addPlaylist Exception playlistName:%s file:%s", qPrintable(m_taskName),
                                        qPrintable(playlistName), qPrintable(path));
            }
        }
        if (!isCancelled())
            checkPlaylist(playlistID, kiTunesConflictRemove, listed);
    } catch (const std::exception& exception) {
        PCLogControl::outputLog("%s addPlaylist Exception:%s", qPrintable(m_taskName), exception.what());
        PCLogControl::outputLog("%s addPlaylist Exception playlistName:%s", qPrintable(m_taskName),
                                qPrintable(playlistName));
    }
    if (m_bShouldUpdatePlaylistModifyDate && !playlistID.isEmpty()) {
        m_tempImportResult->setPlaylistUpdated(true);
        media->updatePlaylistModifyDate(playlistID, false);
    }
    commitTransaction();
    PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(0);
    saveStore(true);
}
