#include "QVImageView.h"

#include "OBLViewController.h"
#include "QVCentrePage.h"
#include "QVDropPages.h"
#include "QVThumbnailCache.h"

#include <QDragEnterEvent>

namespace {

// The view that takes a drag for the centre page: the song list or a
// collection view; both empty where the page takes none.
struct DropRoute
{
    QVSongDropTarget* songs = nullptr;
    QVDropTarget* collection = nullptr;
};

QVDropTarget* collectionViewOf(QVDropCollectionController* controller)
{
    return controller ? controller->collectionView() : nullptr;
}

// The page is held for the length of one call: a drop may replace it.
DropRoute routeTo(OBLViewController* page)
{
    if (auto* music = dynamic_cast<QVMusicDropPage*>(page)) {
        const int groupType = music->currentGroupType();
        if (groupType == 2)
            return {music->songVC(), nullptr};
        if (groupType >= 0 && groupType <= 4)
            return {nullptr, collectionViewOf(music->collectionVC())};
        return {};
    }
    if (auto* detail = dynamic_cast<QVMusicDetailDropPage*>(page))
        return {nullptr, collectionViewOf(detail->wfCollectionVC())};
    if (auto* gallery = dynamic_cast<QVGalleryDropPage*>(page)) {
        const int category = gallery->category();
        if (category == 0 || category == 1)
            return {nullptr, collectionViewOf(gallery->collectionVC())};
        return {};
    }
    if (auto* icons = dynamic_cast<QVIconsDropPage*>(page))
        return {nullptr, collectionViewOf(icons->collectionVC())};
    return {};
}

} // namespace

QVImageView::QVImageView(QWidget* parent)
    : QLabel(parent)
{
    setAcceptDrops(true);
}

QVImageView::~QVImageView() = default;

Qt::DropAction QVImageView::draggingEntered(QDropEvent* drag)
{
    const std::shared_ptr<OBLViewController> page = QVCentrePage::current();
    const DropRoute route = routeTo(page.get());
    if (route.songs)
        return route.songs->songViewDraggingEntered(drag);
    if (route.collection)
        return route.collection->draggingEntered(drag);
    return Qt::IgnoreAction;
}

Qt::DropAction QVImageView::draggingUpdated(QDropEvent* drag)
{
    return draggingEntered(drag);
}

bool QVImageView::performDragOperation(QDropEvent* drag)
{
    const std::shared_ptr<OBLViewController> page = QVCentrePage::current();
    const DropRoute route = routeTo(page.get());
    if (route.songs)
        return route.songs->songViewPerformDragOperation(drag);
    if (!route.collection || !route.collection->performDragOperation(drag))
        return false;
    droppedThroughCollectionView();
    return true;
}

void QVImageView::setImage(const QPixmap& image)
{
    // A picture set from outside replaces the one being loaded.
    m_wantedThumbnail.clear();
    setPixmap(image);
}

void QVImageView::dragEnterEvent(QDragEnterEvent* event)
{
    // Taken whatever the page answers, so that the moves keep coming and the
    // page is asked again as the drag goes on; the move that Qt sends right
    // after the enter carries the refusal.
    const Qt::DropAction action = draggingEntered(event);
    if (action != Qt::IgnoreAction)
        event->setDropAction(action);
    event->accept();
}

void QVImageView::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction action = draggingUpdated(event);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void QVImageView::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void QVImageView::dropEvent(QDropEvent* event)
{
    if (performDragOperation(event))
        event->accept();
    else
        event->ignore();
}

bool QVImageView::asyncLoadThumbnailByMediaUUID(const QString& mediaUUID, int type, int defaultThumbnailType)
{
    if (mediaUUID.isEmpty())
        return false;
    const QString wanted = mediaUUID + QLatin1Char('_') + QString::number(type);
    // The loaded picture comes by a queued call, never before this returns.
    const QImage answer = QVThumbnailCache::sharedQVThumbnailCache()->queryThumbnailByMediaUUID(
        mediaUUID, type, defaultThumbnailType, this, [this, wanted](const QImage& image) {
            if (m_wantedThumbnail == wanted && !image.isNull())
                setImage(QPixmap::fromImage(image));
        });
    setImage(QPixmap::fromImage(answer));
    m_wantedThumbnail = wanted;
    return true;
}

bool QVImageView::syncLoadThumbnailByMediaUUID(const QString& mediaUUID, int type, int defaultThumbnailType)
{
    if (mediaUUID.isEmpty())
        return false;
    const QImage answer = QVThumbnailCache::sharedQVThumbnailCache()->queryThumbnailByMediaUUID(
        mediaUUID, type, defaultThumbnailType, nullptr, {});
    if (answer.isNull())
        return false;
    setImage(QPixmap::fromImage(answer));
    return true;
}

void QVImageView::asyncLoadCustomThumbnailByMediaUUID(const QString& mediaUUID)
{
    if (mediaUUID.isEmpty())
        return;
    const QString wanted = mediaUUID + QStringLiteral("_4");
    const bool queued = QVThumbnailCache::sharedQVThumbnailCache()->queryCustomThumbnailByMediaUUID(
        mediaUUID, size(), this, [this, wanted](const QImage& image) {
            if (m_wantedThumbnail != wanted || image.isNull())
                return;
            setImage(QPixmap::fromImage(image));
            setVisible(true);
        });
    if (queued)
        m_wantedThumbnail = wanted;
}

void QVImageView::refreshByImage(const QImage& image)
{
    if (image.isNull())
        return;
    m_hops.onMainThread([this, image] { setImage(QPixmap::fromImage(image)); });
}

void QVImageView::refreshInMainThreadByImage(const QImage& image)
{
    if (image.isNull() || !OBLMainThread::isMainThread())
        return;
    setImage(QPixmap::fromImage(image));
    update();
}
