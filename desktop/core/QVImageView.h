#pragma once
// The application's image view. Drags over it are handed to the page in the
// centre column of the media split view (music songs, a music, music detail,
// gallery or icons collection), so that dropping on a picture drops on the
// page; where no page takes them the not-allowed cursor shows.
#include <QLabel>

class QDropEvent;

class QVImageView : public QLabel
{
    Q_OBJECT
public:
    explicit QVImageView(QWidget* parent = nullptr);
    ~QVImageView() override;

    // Main thread. The page's answer, or no operation.
    Qt::DropAction draggingEntered(QDropEvent* drag);
    Qt::DropAction draggingUpdated(QDropEvent* drag);
    void draggingExited();
    // False where no page takes the drop.
    bool performDragOperation(QDropEvent* drag);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void pushNotAllowedCursor();
    void popCursor();

    bool m_cursorPushed = false;
};
