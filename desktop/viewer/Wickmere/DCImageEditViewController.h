#pragma once
// The image editor: a working copy of one photo (DCEditingPicture) turned
// by quarter turns and cropped, shown in the editor view the page gives,
// and written back with the photo's metadata.
#include "OBLPhotoMetadata.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class OBLError;
class QWidget;

// The picture being edited: the loaded original, the turn and the crop.
class DCEditingPicture
{
public:
    // Upright: the file's orientation is undone when it is loaded.
    QImage original;
    // Clockwise quarter turns, normalised to 0, 90, 180 or 270.
    int rotation = 0;
    // In the turned picture's pixels; empty for no crop.
    QRect crop;

    // The original turned, then cropped.
    QImage edited() const;
    bool isEdited() const { return rotation != 0 || !crop.isEmpty(); }
    // The original turned, without the crop.
    QImage turned() const;
    QSize turnedSize() const;
};

class DCImageEditViewController : public QObject
{
    Q_OBJECT
public:
    // Draws the working copy into editorView (the page's own widget), on a
    // canvas that fills it.
    explicit DCImageEditViewController(QWidget* editorView);
    ~DCImageEditViewController() override;

    // Loads the working copy; false with the error set for a file that is
    // no picture.
    bool loadImage(const QString& path, OBLError* error);
    const DCEditingPicture& editableImage() const { return m_image; }
    // The file loaded last; empty before the first load.
    const QString& sourcePath() const { return m_sourcePath; }

    // Turns by a multiple of 90 degrees, positive clockwise; other angles
    // are ignored. A crop and a selection turn with the picture.
    void rotate(int degrees);
    // The crop tool: a frame the user drags, kept to ratio (width over
    // height) when ratio > 0. It starts free, over the whole picture. A turn
    // made before is first written into the loaded file (the working copy),
    // which the editor then holds unturned, so that the frame is drawn on
    // the picture as it will be saved.
    void beginCrop();
    // A new ratio puts the largest frame of that ratio in the middle of the
    // picture (the whole picture for 0).
    void setCropRatio(double ratio);
    double cropRatio() const { return m_ratio; }
    // In the turned picture's pixels: kept inside the picture and, with a
    // ratio, to the largest frame of it centred in the rectangle.
    void setCropSelection(const QRect& selection);
    QRect cropSelection() const;
    bool isCropping() const { return m_cropping; }
    // Applies the selection to the working copy and ends the crop tool;
    // false, and nothing cropped, without a selection or with one that
    // keeps the whole picture. The crop is also written into the loaded
    // file, which the editor then holds uncropped, so that the file is the
    // working copy the page may copy back. Should a write into the loaded
    // file fail (here or at beginCrop), the edit stays in memory for the
    // next save.
    bool applyCrop();
    void cancelCrop();
    // Back to the working copy as last written: the loaded file, with what
    // beginCrop and applyCrop wrote into it.
    void reset();

    // Writes the edited picture to path in type ("jpg", "png", ...; empty:
    // the loaded file's own type) through a temporary file in path's
    // folder, carrying the original's metadata (orientation reset after a
    // turn). alarm: a failure is also shown to the user. False with the
    // error set, and the file at path untouched, when anything fails.
    bool saveEditableImageWithAlarm(bool alarm, const QString& path, const QString& type, OBLError* error);

    // The canvas in the editor view: where the picture is drawn, in the
    // canvas's coordinates; empty without a picture.
    QWidget* canvas() const { return m_canvas; }
    QRect pictureRectInCanvas() const;
    // Between the turned picture's pixels and the canvas's coordinates.
    QPoint pictureToCanvas(const QPoint& pixel) const;
    QPoint canvasToPicture(const QPoint& point) const;

    // The canvas's mouse while cropping: a press on the picture starts a new
    // frame from that point, and the drag spans it to the mouse.
    void mousePressedAt(const QPoint& canvasPoint);
    void mouseDraggedTo(const QPoint& canvasPoint);
    void mouseReleased();

signals:
    // The selection or the picture changed; the canvas redraws.
    void changed();

private:
    class Canvas;

    // Writes the edited picture into the loaded file and holds it as the
    // new original; logs and keeps the edit in memory when that fails.
    void bakeIntoSource();
    bool writePicture(const QImage& picture, const QString& path, const QByteArray& format, OBLError* error) const;
    QByteArray formatFor(const QString& type, const QString& path) const;
    // The shown picture changed (turn, crop, load, crop tool on or off).
    void refresh();
    // Only the selection changed.
    void refreshSelection();

    QPointer<QWidget> m_editorView;
    QPointer<QWidget> m_canvas;
    DCEditingPicture m_image;
    OBLPhotoMetadata m_metadata;
    QByteArray m_format;
    QString m_sourcePath;
    QRect m_selection;
    double m_ratio = 0;
    bool m_cropping = false;
    // A drag in progress and its fixed corner, in the picture's pixels.
    bool m_dragging = false;
    QPoint m_dragAnchor;
};
