#pragma once
// The application's image view. Drags over it are handed to the page in the
// centre column (music songs, a music, music detail, gallery or icons
// collection), so that dropping on a picture drops on the page; where no page
// takes them the drag is refused, and Qt shows the not-allowed cursor.
#include <QLabel>

class QDropEvent;

class QVImageView : public QLabel
{
    Q_OBJECT
public:
    explicit QVImageView(QWidget* parent = nullptr);
    ~QVImageView() override;

    // Main thread. The page's answer, or no operation. Moving over the view
    // asks the page again each time.
    Qt::DropAction draggingEntered(QDropEvent* drag);
    Qt::DropAction draggingUpdated(QDropEvent* drag);
    // False where no page takes the drop; else the page's answer.
    bool performDragOperation(QDropEvent* drag);

    // The picture shown; a null image shows none.
    virtual void setImage(const QPixmap& image);

    // Asks the thumbnail cache for the media's thumbnail of the type (0
    // small, 1 big square, 2 poster): shows at once what the cache answers
    // (cached or default picture of defaultThumbnailType) and the loaded
    // picture when its load finishes. False, and nothing shown, for an
    // empty ID.
    bool asyncLoadThumbnailByMediaUUID(const QString& mediaUUID, int type, int defaultThumbnailType);
    // Loads the media file's own picture at the view's size, then shows it
    // and the view; an empty ID does nothing.
    void asyncLoadCustomThumbnailByMediaUUID(const QString& mediaUUID);
    // Shows the image, from any thread; a null image does nothing.
    void refreshByImage(const QImage& image);

protected:
    // A drop went through a collection view and succeeded.
    virtual void droppedThroughCollectionView() {}

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
