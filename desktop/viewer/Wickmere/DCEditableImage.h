#pragma once
// One picture file opened for editing: its first image turned upright by the
// file's orientation, its metadata, and the view transform (rotation in
// degrees, counter-clockwise positive; scale; translation) under which the
// editor's canvas shows it. It draws itself for the screen and renders
// itself, whole or cropped, into a new file with the source's metadata
// carried over and the orientation reset.
//
// Every geometry here is y-up: origin at the bottom left, y growing upwards,
// 1 point = 1 pixel at scale 1. The painters handed to the drawing calls are
// in that frame (DCImageUtility::yUpTransform over the canvas's height).
#include "OBLPhotoMetadata.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QPainter;

class DCEditableImage
{
public:
    // No bitmap and no properties: draws nothing, saves nothing.
    DCEditableImage() = default;

    // Null for an empty URL, a file that cannot be read, or one whose first
    // image does not decode.
    static std::shared_ptr<DCEditableImage> initWithURL(const QUrl& url);

    // The upright bitmap, ARGB32 premultiplied; null when the file could not
    // be decoded or turned.
    const QImage& image() const { return m_image; }
    // Of image 0 as read: "PixelWidth", "PixelHeight" and, when the file has
    // one, "Orientation" (the tag as stored). Empty for no properties.
    const QVariantMap& properties() const { return m_properties; }
    // The file's EXIF (with its TIFF image directory), IPTC and XMP blocks,
    // carried into every save.
    const OBLPhotoMetadata& metadata() const { return m_metadata; }

    const QUrl& url() const { return m_url; }
    void setUrl(const QUrl& url) { m_url = url; }
    // The MIME type of the file's extension: the default output type.
    const QString& uti() const { return m_uti; }
    void setUti(const QString& uti) { m_uti = uti; }

    double rotation() const { return m_rotation; }
    // Recomputes the edited size at once.
    void setRotation(double degrees);
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }
    void setScaleX(double scale) { m_scaleX = scale; }
    void setScaleY(double scale) { m_scaleY = scale; }
    void setScaleX(double x, double y)
    {
        m_scaleX = x;
        m_scaleY = y;
    }
    double translateX() const { return m_translateX; }
    double translateY() const { return m_translateY; }
    void setTranslateX(double x) { m_translateX = x; }
    void setTranslateY(double y) { m_translateY = y; }
    void setTranslateX(double x, double y)
    {
        m_translateX = x;
        m_translateY = y;
    }
    // The upright bitmap's pixel size.
    QSizeF originImageSize() const { return m_originImageSize; }
    void setOriginImageSize(const QSizeF& size) { m_originImageSize = size; }
    // The upright image's bounding box once turned by the rotation.
    QSizeF editedImageSize() const { return m_editedImageSize; }
    void setEditedImageSize(const QSizeF& size) { m_editedImageSize = size; }
    // Where the edited image lay on the canvas at the last on-screen draw.
    QRectF visiableRect() const { return m_visiableRect; }
    void setVisiableRect(const QRectF& rect) { m_visiableRect = rect; }
    // The canvas rectangle of that draw; the tools flip the canvas's event
    // positions against its height.
    QRectF canvasRect() const { return m_canvasRect; }

    // The whole edited image into a new file of the given MIME type.
    bool saveAs(const QUrl& url, const QString& type);
    // The part of the edited image in rect (edited-space pixels) into a new
    // file. The file at url is replaced only once the new one is written
    // whole: a failing step leaves it untouched and answers false. Types no
    // Qt image writer takes fail.
    bool saveCrop(const QRectF& rect, const QUrl& url, const QString& type);

    // The on-screen draw into rect (normally the canvas bounds).
    void drawWithContext(QPainter* context, const QRectF& rect);
    void drawWithContext(QPainter* context, bool forSave, const QRectF& rect, bool allowTranslate, bool allowScale,
                         bool allowCalcVisiableRect);
    void applyTransformationWithContext(QPainter* context, const QRectF& rect, bool allowTranslate, bool allowScale,
                                        bool allowCalcVisiableRect);
    void drawRawDataWithContext(QPainter* context, bool forSave, const QRectF& rect);
    void translateWithContext(QPainter* context);
    void rotateWithContext(QPainter* context, const QRectF& rect);
    void scaleWithContext(QPainter* context, const QRectF& rect);

    void calcVisiableRectInRect(const QRectF& rect);
    void calcEditedImageSize();
    // The orientation tag as stored (1 to 8 as in EXIF; other values as they
    // stand); 1 when missing or with no properties.
    qint64 getImageOrientation() const;
    void fixupImageOrientation();

private:
    QImage m_image;
    QVariantMap m_properties;
    OBLPhotoMetadata m_metadata;
    QUrl m_url;
    QString m_uti;
    double m_rotation = 0;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    double m_translateX = 0;
    double m_translateY = 0;
    QSizeF m_originImageSize;
    QSizeF m_editedImageSize;
    QRectF m_visiableRect;
    QRectF m_canvasRect;
};
