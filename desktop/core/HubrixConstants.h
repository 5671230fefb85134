#pragma once
// Text measures and the standard folders into which the application puts
// phone media.
#include <QString>
#include <QStringList>

class QFont;

class HubrixConstants
{
public:
    HubrixConstants() = delete;

    // 0 without a text or a font.
    static qreal widthOfString(const QString& text, const QFont* font);
    // The height of one line of the text in the font; 0 without a font.
    static qreal heightOfString(const QString& text, const QFont* font);
    // The text laid out in a column of the given width minus 3 points, with
    // unbounded height: the height used plus 5 points.
    static qreal heightOfString(const QString& text, const QFont* font, qreal onelineWidth);

    // Each made with its parents when missing; the path even when that fails.
    static QString galleryAlbumPath();
    static QString deviceGalleryPath();
    static QString deviceMusicPath();
    static QString deviceDocumentsPath();

    // The longest text; the first of equal ones; empty for an empty list.
    static QString longString(const QStringList& texts);
};
