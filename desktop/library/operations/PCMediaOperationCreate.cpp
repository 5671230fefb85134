// New library playlists and albums, and the names of new phone playlists
// and albums, each asked for through the name dialog.
#include "PCMediaOperation.h"

#include "DCCommonUtility.h"
#include "HubrixConstants.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "PCMusicPlaylist.h"
#include "PCPhotoAlbum.h"
#include "PCSyncDevice.h"
#include "QVDialogsDelegate.h"
#include "QVMessageBox.h"
#include "QVOBLTask.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kDefaultCategoryID = QStringLiteral("5DF05449-EED7-40D0-803D-53BA55E2B584");

// The name dialog under windowKey, closing first a dialog open under
// oldWindowUUID; made learns the new dialog's uuid.
QVNewNameAnswer askNewName(int type, const QString& windowKey, const QString& oldWindowUUID,
                           const std::function<void(const QString&)>& made)
{
    if (QVDialogsDelegate* dialogs = QVDialogsDelegate::shared())
        return dialogs->runNewNameDialog(type, windowKey, oldWindowUUID, made);
    QVDialogsDelegate::unanswered("name dialog");
    return {};
}

} // namespace

bool PCMediaOperation::refuseWhileCreating(const char* titleKey)
{
    if (!QVOBLTask::isNewPlaylistOrAlbumOp())
        return false;
    const QString title = OBLLocalization::localizedString(QString::fromLatin1(titleKey), {}, QLatin1String(""));
    const QString message = MessageBody::sharedMessageBody()->loadingMessageBodyFromTask();
    QVMessageBox::sharedQVMessageBox()->messageBox(title, QVMessageBox::StyleOK, message, message);
    return true;
}

QVNewNameAnswer PCMediaOperation::runNameDialog(int type, const QString& key, const QString& defaultKey)
{
    const QString windowKey = key.isEmpty() ? defaultKey : key;
    const auto registry = QVMessageBox::sharedQVMessageBox();
    const QString oldUUID = registry->getObjectFromMessageUUID(windowKey);
    const QVNewNameAnswer answer = askNewName(type, windowKey, oldUUID, [&](const QString& uuid) {
        registry->addObjectIntoMessageUUID(windowKey, uuid);
    });
    registry->removeObjectFromMessageUUID(windowKey);
    return answer;
}

QString PCMediaOperation::albumProposal(int n)
{
    QString format =
        OBLLocalization::localizedString(QStringLiteral("New_Album_Index"), {}, QStringLiteral("New album %d"));
    if (!format.contains(QLatin1String("%d")))
        format += QLatin1String(" %d");
    return format.replace(QLatin1String("%d"), QString::number(n));
}

bool PCMediaOperation::isPlainFolderName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && trimmed != QLatin1String(".")
        && trimmed != QLatin1String("..");
}

std::shared_ptr<PCPhotoAlbum> PCMediaOperation::createPhotoAlbumInPC(const QString& key)
{
    auto album = std::make_shared<PCPhotoAlbum>();
    if (refuseWhileCreating("DIALOGTITLE_UNABLECREATEALBUM"))
        return album;
    const QVNewNameAnswer answer =
        runNameDialog(QVDialogsDelegate::NewNameLibraryAlbum, key, QStringLiteral("NEW_MEDIA_ALBUM"));
    m_isTaskImportRun = answer.isTaskImportRun;
    if (!answer.isAccepted())
        return nullptr;
    const QString path = answer.inputName;
    if (path.isEmpty())
        return album;
    // A name that climbs or nests would put the folder outside the album
    // folder: refused as if the dialog had been cancelled.
    if (!isPlainFolderName(answer.typedName))
        return nullptr;
    QDir().mkpath(path);
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    if (!media->queryAlbumIDWithPath(path).isEmpty())
        return album;
    const QString albumID = DCCommonUtility::createUUID();
    const QString name = QFileInfo(path).fileName();
    if (media->createPhotoAlbum(name, albumID, 0, path)) {
        album->setAlbumPath(path);
        album->setAlbumID(albumID);
        album->setAlbumName(name);
    }
    return album;
}

QString PCMediaOperation::insertLibraryPlaylist(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QString playlistID =
        PCMediaDatabase::sharedPCMediaDatabase()->insertIntoPlaylist(QString(), name, kDefaultCategoryID, 0);
    if (playlistID.isEmpty())
        return {};
    // Every phone ever connected learns of it now and follows at its next
    // playlist synchronisation.
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    for (const PCDeviceSyncDatabasePtr& database : PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray()) {
        if (database)
            database->createDevicePlaylist(name, playlistID, now, 0, 0);
    }
    return playlistID;
}

std::shared_ptr<PCMusicPlaylist> PCMediaOperation::createPlaylistInPC_MainThread(const QString& key)
{
    auto playlist = std::make_shared<PCMusicPlaylist>();
    if (refuseWhileCreating("DIALOGTITLE_UNABLECREATEPLAYLIST"))
        return playlist;
    const QVNewNameAnswer answer =
        runNameDialog(QVDialogsDelegate::NewNameLibraryPlaylist, key, QStringLiteral("NEW_MEDIA_PLAYLIST"));
    if (!answer.isAccepted())
        return nullptr;
    const QString name = answer.inputName;
    const QString playlistID = insertLibraryPlaylist(name);
    if (!playlistID.isEmpty()) {
        playlist->setPlaylistID(playlistID);
        playlist->setPlaylistName(name);
    }
    return playlist;
}

std::shared_ptr<PCMusicPlaylist> PCMediaOperation::createPlaylistInPC(const QString& key)
{
    if (OBLMainThread::isMainThread())
        return createPlaylistInPC_MainThread(key);
    std::shared_ptr<PCMusicPlaylist> made;
    OBLMainThread::sync([&] { made = createPlaylistInPC_MainThread(key); });
    return made ? std::make_shared<PCMusicPlaylist>(*made) : nullptr;
}

bool PCMediaOperation::createPlaylistInComputer(const QString& key, QString& playlistId, QString& playlistName)
{
    if (refuseWhileCreating("DIALOGTITLE_UNABLECREATEPLAYLIST"))
        return false;
    const QVNewNameAnswer answer =
        runNameDialog(QVDialogsDelegate::NewNameLibraryPlaylist, key, QStringLiteral("NEW_MEDIA_PLAYLIST"));
    if (!answer.isAccepted())
        return false;
    const QString name = answer.inputName;
    const QString playlistID = insertLibraryPlaylist(name);
    if (playlistID.isEmpty())
        return false;
    playlistId = playlistID;
    playlistName = name;
    return true;
}

QString PCMediaOperation::createMusicPlaylistID()
{
    if (refuseWhileCreating("DIALOGTITLE_UNABLECREATEPLAYLIST"))
        return {};
    // Kept out of the shared box's registry: the key itself stands as the
    // uuid of the dialog to close first.
    const QString windowKey = QStringLiteral("NEW_MEDIA_PLAYLIST");
    const QVNewNameAnswer answer = askNewName(QVDialogsDelegate::NewNameLibraryPlaylist, windowKey, windowKey, {});
    if (!answer.isAccepted())
        return {};
    return insertLibraryPlaylist(answer.inputName);
}

std::optional<QString> PCMediaOperation::createPlaylistInDevice()
{
    if (!namingDevice())
        return QLatin1String("");
    if (refuseWhileCreating("DIALOGTITLE_UNABLECREATEPLAYLIST"))
        return std::nullopt;
    const QVNewNameAnswer answer =
        runNameDialog(QVDialogsDelegate::NewNamePhonePlaylist, {}, QStringLiteral("NEW_DEVICE_PLAYLIST"));
    if (!answer.isAccepted())
        return std::nullopt;
    return answer.inputName;
}

std::optional<QString> PCMediaOperation::createAlbumInDevice()
{
    const PhonePtr phone = namingDevice();
    if (!phone)
        return QLatin1String("");
    if (refuseWhileCreating("DIALOGTITLE_UNABLECREATEALBUM"))
        return std::nullopt;
    const QVNewNameAnswer answer =
        runNameDialog(QVDialogsDelegate::NewNamePhoneAlbum, {}, QStringLiteral("NEW_DEVICE_ALBUM"));
    if (!answer.isAccepted())
        return std::nullopt;
    const QString name = answer.inputName;
    if (name.isEmpty())
        return name;
    // The album must stay one folder below the phone's Pictures.
    if (!isPlainFolderName(name))
        return std::nullopt;
    const auto storage = phone->currentDeviceStorage();
    const QString mountPoint = storage ? storage->mountPoint() : QString();
    return QDir(mountPoint).filePath(QStringLiteral("Pictures/%1").arg(name));
}

bool PCMediaOperation::isNewAlbumNameExistInPC(const QString& folderPath)
{
    if (!QFileInfo(folderPath).isDir())
        return false;
    const QString wanted = QDir::cleanPath(folderPath);
    for (const PCPhotoAlbum& album : PCMediaDatabase::sharedPCMediaDatabase()->fetchAllPhotoAlbums()) {
        if (QDir::cleanPath(album.albumPath()).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString PCMediaOperation::uniqueFolderAblum(const QString& folderName)
{
    // A name that would lead out of the album folder gets the first proposal.
    const QString name = isPlainFolderName(folderName) ? folderName : albumProposal(1);
    return uniqueFolder(QDir(HubrixConstants::galleryAlbumPath()).filePath(name));
}

QString PCMediaOperation::uniqueFolder(const QString& folderPath)
{
    if (!QFileInfo(folderPath).isDir())
        return folderPath;
    const QList<PCPhotoAlbum> albums = PCMediaDatabase::sharedPCMediaDatabase()->fetchAllPhotoAlbums();
    const auto isAlbum = [&albums](const QString& path) {
        const QString wanted = QDir::cleanPath(path);
        return std::any_of(albums.begin(), albums.end(), [&wanted](const PCPhotoAlbum& album) {
            return QDir::cleanPath(album.albumPath()).compare(wanted, Qt::CaseInsensitive) == 0;
        });
    };
    const QDir parent = QFileInfo(folderPath).dir();
    QString candidate = folderPath;
    for (int n = 2;; ++n) {
        if (!isAlbum(candidate))
            return candidate;
        candidate = parent.filePath(albumProposal(n));
        if (!QFileInfo(candidate).isDir())
            return candidate;
    }
}
