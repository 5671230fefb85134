#include "HubrixConstants.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QStandardPaths>

#include <limits>

namespace {

QString folderIn(QStandardPaths::StandardLocation location, const char* name)
{
    const QString path = QStandardPaths::writableLocation(location) + QLatin1Char('/') + QLatin1String(name);
    if (!QFileInfo(path).isDir())
        QDir().mkpath(path); // fails when a file has the name; the path is still the answer
    return path;
}

} // namespace

qreal HubrixConstants::widthOfString(const QString& text, const QFont* font)
{
    if (text.isNull() || !font)
        return 0;
    return QFontMetricsF(*font).horizontalAdvance(text);
}

qreal HubrixConstants::heightOfString(const QString&, const QFont* font)
{
    if (!font)
        return 0;
    return QFontMetricsF(*font).height();
}

qreal HubrixConstants::heightOfString(const QString& text, const QFont* font, qreal onelineWidth)
{
    if (!font)
        return 0;
    const QRectF column(0, 0, onelineWidth - 3, std::numeric_limits<int>::max());
    return QFontMetricsF(*font).boundingRect(column, Qt::TextWordWrap, text).height() + 5;
}

QString HubrixConstants::galleryAlbumPath()
{
    return folderIn(QStandardPaths::PicturesLocation, "Zelto");
}

QString HubrixConstants::deviceGalleryPath()
{
    return folderIn(QStandardPaths::PicturesLocation, "Zelto_DEVICE_MEDIA");
}

QString HubrixConstants::deviceMusicPath()
{
    return folderIn(QStandardPaths::MusicLocation, "Zelto_DEVICE_MEDIA");
}

QString HubrixConstants::deviceDocumentsPath()
{
    return folderIn(QStandardPaths::DocumentsLocation, "Zelto_DEVICE_MEDIA");
}

QString HubrixConstants::longString(const QStringList& texts)
{
    QString longest;
    for (const QString& text : texts) {
        if (text.length() > longest.length())
            longest = text;
    }
    return longest;
}
