#pragma once
// A picture drawn as a square thumbnail (its centred square, on a soft
// shadow, 3 points inside the bounds), which also takes file drops for the
// root window: a drop is accepted only while the root window would import
// it, and always goes on as PC_NOTIFICATION_DRAGOPERATION (object: a
// std::shared_ptr<QMimeData> holding the dropped URLs). A dropped picture is never shown: the next image set after
// such a drop is ignored. Right clicks go to the enclosing list or contents
// view (PCRightMouseDownView's rule).
#include <QImage>
#include <QPainterPath>
#include <QWidget>

class QMimeData;
class QPainter;

class PCImageView : public QWidget
{
    Q_OBJECT
public:
    explicit PCImageView(QWidget* parent = nullptr);
    ~PCImageView() override;

    const QImage& image() const { return m_image; }
    // Ignored (clearing the mark) right after a drop of a picture file.
    virtual void setImage(const QImage& image);
    bool draggedImage() const { return m_draggedImage; }
    void setDraggedImage(bool dragged) { m_draggedImage = dragged; }

    // The smallest size of the same aspect that covers target.
    static QSizeF scaledSize(const QSizeF& size, const QSizeF& toCoverSize);
    // Whether a drop could go to the root window now.
    static bool dropAllowedNow();
    // Whether the data's first file is a picture the view would show.
    static bool isDroppedImageFile(const QMimeData& data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // The thumbnail's shadow: path filled with a shadow 3 points right and
    // down, blurred by 3, black at half opacity.
    static void fillWithShadow(QPainter& painter, const QPainterPath& path);
    // The image's centred square, smoothly scaled into rect.
    static void drawImage(QPainter& painter, const QImage& image, const QRectF& rect);

private:
    // One cursor of ours at most while a drag is over the view.
    void showDropCursor(bool accepted);
    void endDropCursor();

    QImage m_image;
    bool m_draggedImage = false;
    bool m_cursorPushed = false;
};
