#include "OBLPhotoWriteBack.h"

#include "DCImageEditError.h"
#include "DCImageEditViewController.h"
#include "DCImageUtility.h"
#include "NSImage_QuickLook.h"
#include "NSImage_Utility.h"
#include "PCLogControl.h"
#include "QVThumbnailCache.h"

#include <QFile>
#include <QUrl>

namespace {

constexpr int bigSquareThumbnail = 1;
const QSizeF thumbnailSource(320, 320);
const QSizeF thumbnailSize(160, 160);

} // namespace

bool OBLPhotoWriteBack::writeEditedPhoto(DCImageEditViewController& editor, const QString& targetPath,
                                         const QString& mediaUUID, OBLError* error)
{
    if (!editor.saveEditableImageWithAlarm(false, QUrl::fromLocalFile(targetPath), QString())) {
        DCImageEditError::set(error, DCImageEditError::writeUnknown,
                              QStringLiteral("the edited picture cannot be written to \"%1\"").arg(targetPath));
        return false;
    }
    replaceThumbnail(targetPath, mediaUUID);
    return true;
}

bool OBLPhotoWriteBack::replacePhotoWithFile(const QString& sourcePath, const QString& targetPath,
                                             const QString& mediaUUID, OBLError* error)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        DCImageEditError::set(error, DCImageEditError::readNoSuchFile, source.errorString());
        return false;
    }
    if (!DCImageUtility::writeContentsToFile(targetPath, source.readAll(), error)) {
        PCLogControl::outputLogFormat(PCLogControl::levelError, "%s cannot be put in place of %s",
                                      qUtf8Printable(sourcePath), qUtf8Printable(targetPath));
        return false;
    }
    replaceThumbnail(targetPath, mediaUUID);
    return true;
}

bool OBLPhotoWriteBack::replaceThumbnail(const QString& path, const QString& mediaUUID)
{
    if (mediaUUID.isEmpty())
        return false;
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    const QImage picture = quickLookImageByPath(path, thumbnailSource);
    if (picture.isNull()) {
        cache->removeThumbnailByMediaUUIDs({mediaUUID});
        PCLogControl::outputLogFormat(PCLogControl::levelWarning, "no thumbnail of %s", qUtf8Printable(path));
        return false;
    }
    return cache->syncAddThumbnail(scaledImageToCoverSize(picture, thumbnailSize), mediaUUID, bigSquareThumbnail);
}
