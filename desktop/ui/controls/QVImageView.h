#pragma once
// The application's image view. Drags over it are handed to the page in the
// centre column (music songs, a music, music detail, gallery or icons
// collection), so that dropping on a picture drops on the page; where no page
// takes them the drag is refused, and Qt shows the not-allowed cursor.
#include "OBLMainThread.h"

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

    // The picture shown; a null image shows none. It replaces a picture
    // still loading, which is then not shown.
    virtual void setImage(const QPixmap& image);

    // Main thread. Asks the thumbnail cache for the media's thumbnail of the
    // type (0 small, 1 big square, 2 poster): shows at once what the cache
    // answers (cached or default picture of defaultThumbnailType) and the
    // loaded picture when its load finishes, unless the view has been asked
    // for another picture or given one meanwhile (a reused cell shows its
    // own). False, and nothing shown, for an empty ID.
    bool asyncLoadThumbnailByMediaUUID(const QString& mediaUUID, int type, int defaultThumbnailType);
    // Main thread. Shows what the cache holds, else the default picture of
    // defaultThumbnailType; nothing is loaded. False for an empty ID or
    // when there is nothing to show.
    bool syncLoadThumbnailByMediaUUID(const QString& mediaUUID, int type, int defaultThumbnailType);
    // Main thread. Loads the media file's own picture no larger than the
    // view, then shows it and the view (under the same rule); an empty ID,
    // or a view of no size, does nothing.
    void asyncLoadCustomThumbnailByMediaUUID(const QString& mediaUUID);
    // Shows the image, from any thread (on the main thread; nothing once
    // the view has gone); a null image does nothing.
    void refreshByImage(const QImage& image);
    // Shows the image when called on the main thread; a null image, or a
    // call from another thread, does nothing.
    void refreshInMainThreadByImage(const QImage& image);

protected:
    // A drop went through a collection view and succeeded.
    virtual void droppedThroughCollectionView() {}

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // "<ID>_<type>" of the picture the view was last asked for.
    QString m_wantedThumbnail;
    OBLMainThreadHops m_hops; // last: goes first
};
