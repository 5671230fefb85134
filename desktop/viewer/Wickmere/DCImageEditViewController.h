#pragma once
// The image editor: a working copy of one photo (DCEditableImage) turned
// by quarter turns and cropped, shown in the editor view the page gives,
// and written back with the photo's metadata.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class OBLError;
class QWidget;

// The picture being edited: the loaded original, the turn and the crop.
class DCEditableImage
{
public:
    QImage original;
    // Clockwise quarter turns, normalised to 0, 90, 180 or 270.
    int rotation = 0;
    // In the turned picture's pixels; empty for no crop.
    QRect crop;

    // The original turned, then cropped.
    QImage edited() const;
    bool isEdited() const { return rotation != 0 || !crop.isEmpty(); }
};

class DCImageEditViewController : public QObject
{
    Q_OBJECT
public:
    // Draws the working copy into editorView (the page's own widget).
    explicit DCImageEditViewController(QWidget* editorView);
    ~DCImageEditViewController() override;

    // Loads the working copy; false with the error set for a file that is
    // no picture.
    bool loadImage(const QString& path, OBLError* error);
    const DCEditableImage& editableImage() const { return m_image; }

    // Turns by a multiple of 90 degrees, positive clockwise.
    void rotate(int degrees);
    // The crop tool: a frame the user drags, kept to ratio (width over
    // height) when ratio > 0.
    void beginCrop();
    void setCropRatio(double ratio);
    void setCropSelection(const QRect& selection);
    QRect cropSelection() const;
    bool isCropping() const { return m_cropping; }
    // Applies the selection to the working copy; false without one.
    bool applyCrop();
    void cancelCrop();
    // Back to the loaded picture.
    void reset();

    // Writes the edited picture to path in type ("jpg", "png", ...) through
    // a temporary file in path's folder, carrying the original's metadata
    // (orientation reset after a turn). alarm: a failure is also shown to
    // the user. False with the error set, and the file at path untouched,
    // when anything fails.
    bool saveEditableImageWithAlarm(bool alarm, const QString& path, const QString& type, OBLError* error);

private:
    QPointer<QWidget> m_editorView;
    DCEditableImage m_image;
    QString m_sourcePath;
    QRect m_selection;
    double m_ratio = 0;
    bool m_cropping = false;
};
