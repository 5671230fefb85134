// New library playlists and albums named through the name dialog, and the
// report of pictures moved into an album.
#include "PCMediaOperation.h"

#include "DCCommonUtility.h"
#include "HubrixConstants.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCLogControl.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaResult.h"
#include "PCMesssageTransition.h"
#include "PCUpdateMedia.h"
#include "QVDialogsDelegate.h"
#include "QVMessageBox.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString albumReportText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

} // namespace

QString PCMediaOperation::createMusicPlaylist()
{
    const QVNewNameAnswer answer =
        runNameDialog(QVDialogsDelegate::NewNameLibraryPlaylist, {}, QStringLiteral("NEW_MEDIA_PLAYLIST"));
    if (!answer.isAccepted())
        return {};
    const QString name = answer.inputName;
    // No row, no playlist: the caller must not go on as if one was made.
    if (insertLibraryPlaylist(name).isEmpty())
        return {};
    return name;
}

QString PCMediaOperation::createPhotoAlbum()
{
    const QVNewNameAnswer answer =
        runNameDialog(QVDialogsDelegate::NewNameLibraryAlbum, {}, QStringLiteral("NEW_MEDIA_ALBUM"));
    m_isTaskImportRun = answer.isTaskImportRun;
    if (!answer.isAccepted())
        return {};
    const QString path = answer.inputName;
    if (path.isEmpty())
        return {};
    // An album is a folder directly inside the gallery album folder; any
    // other answer would make or adopt a folder elsewhere.
    const QFileInfo folder(QDir::cleanPath(path));
    if (!isPlainFolderName(answer.typedName) || !isPlainFolderName(folder.fileName())
        || QDir::cleanPath(folder.path()) != QDir::cleanPath(HubrixConstants::galleryAlbumPath()))
        return {};
    QDir().mkpath(path);
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    if (!media->queryAlbumIDWithPath(path).isEmpty())
        return {};
    const QString albumID = DCCommonUtility::createUUID();
    if (!media->createPhotoAlbum(folder.fileName(), albumID, 0, path))
        return {};
    return albumID;
}

void PCMediaOperation::postAddToAlbum(const QString& albumID, const QString& albumName, qint64 insertedItem,
                                      qint64 existedItem, const QList<std::shared_ptr<PCUpdateMedia>>& removedMediaArray,
                                      const QStringList& removedAlbums)
{
    Q_UNUSED(removedAlbums);
    PCLogControl::outputLog("MediaOperation postAddToAlbum albumID:%s albumName:%s insertedItem:%d existedItem:%d",
                            qPrintable(albumID), qPrintable(albumName), int(insertedItem), int(existedItem));
    if (insertedItem > 0) {
        const auto collection = PCMediaCollection::sharedPCMediaCollection();
        collection->clearMediaCollection(0);
        collection->clearMediaCollection(1);
        const auto center = OBLNotificationCenter::defaultCenter();
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYDIRTY), 1));
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYIMPORTED), 0));
        center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONADDGALLERYTOALBUM), albumID));
        center->post(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_CREATEALBUM)));
        if (!removedMediaArray.isEmpty()) {
            auto result = std::make_shared<PCMediaResult>();
            result->setRemovedArray(removedMediaArray);
            result->setNonMap(true);
            center->post(OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYREFRESHED), result));
        }
    }
    const QString text = PCMesssageTransition::messageTransition(
        albumReportText(insertedItem <= 1 ? "MOVEALBUM_RESULT" : "MOVEALBUM_RESULTS"),
        {{QStringLiteral("[NUMBER]"), QString::number(insertedItem)}, {QStringLiteral("[NAME]"), albumName}});
    QVMessageBox::sharedQVMessageBox()->messageBoxIsSmaller(albumReportText("Libraryupdated"), QVMessageBox::StyleOK,
                                                            true, text, text);
}
