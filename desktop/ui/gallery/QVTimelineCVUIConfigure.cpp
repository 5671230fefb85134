#include "QVTimelineCVUIConfigure.h"

#include "OBLEvent.h"
#include "OBLOperationQueue.h"
#include "QVEventGroupContent.h"
#include "QVMediaSelectionCenter.h"
#include "QVPopupToolTipViewController.h"
#include "QVThumbnailCache.h"
#include "QVTimelineCVDateFormatter.h"
#include "QVTimelineCellViewController.h"
#include "QVTimelineGroupViewController.h"

#include <QWidget>

namespace {

QSize viewSize(OBLViewController* controller)
{
    QWidget* root = controller ? controller->view() : nullptr;
    return root ? root->size() : QSize(0, 0);
}

} // namespace

QVTimelineCVUIConfigure::QVTimelineCVUIConfigure()
    : m_cellSize(viewSize(OBLViewController::make<QVTimelineCellViewController>().get()))
    , m_headerSize(viewSize(OBLViewController::make<QVTimelineGroupViewController>().get()))
    , m_dayFormatter(QVTimelineCVDateFormatter::dayFormatter())
    , m_monthFormatter(QVTimelineCVDateFormatter::monthFormatter())
    , m_yearFormatter(QVTimelineCVDateFormatter::yearFormatter())
    , m_posterQueue(std::make_shared<OBLOperationQueue>())
{
    m_posterQueue->setMaxConcurrentOperationCount(1);
}

QVTimelineCVUIConfigure::~QVTimelineCVUIConfigure()
{
    m_posterQueue->cancelAllOperations();
}

std::shared_ptr<OBLViewController> QVTimelineCVUIConfigure::reusableViewControllerForCollectionView(DCCollectionView*)
{
    return OBLViewController::make<QVTimelineCellViewController>();
}

void QVTimelineCVUIConfigure::collectionViewWillShowViewController(DCCollectionView*, OBLViewController* controller,
                                                                   const QVariant& item)
{
    auto* cell = qobject_cast<QVTimelineCellViewController*>(controller);
    const auto event = item.value<std::shared_ptr<OBLEvent>>();
    if (!cell || !event)
        return;
    cell->setEvent(event);
    cell->setDayGroupDateFormatter(m_dayFormatter);
    cell->setMonthGroupDateFormatter(m_monthFormatter);
    cell->setYearGroupDateFormatter(m_yearFormatter);
    cell->setPosterQueue(m_posterQueue);
    cell->loadContentViews();
    const QStringList keys = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys();
    cell->showHideSelectionView(!keys.contains(event->uuid()));
}

void QVTimelineCVUIConfigure::collectionViewViewControllerBecameInvisible(DCCollectionView*,
                                                                          OBLViewController* controller)
{
    auto* cell = qobject_cast<QVTimelineCellViewController*>(controller);
    if (!cell)
        return;
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    // The poster asked for may be another file than the cover.
    if (!cell->posterMediaUUID().isEmpty())
        cache->cancelLoadThumbnailByMediaUUID(cell->posterMediaUUID());
    if (cell->event() && cell->event()->portraitUUID() != cell->posterMediaUUID())
        cache->cancelLoadThumbnailByMediaUUID(cell->event()->portraitUUID());
    cell->clearContentViews();
    cell->setDayGroupDateFormatter(nullptr);
    cell->setMonthGroupDateFormatter(nullptr);
    cell->setYearGroupDateFormatter(nullptr);
    cell->setEvent(nullptr);
}

void QVTimelineCVUIConfigure::collectionViewDidSelectItem(DCCollectionView* view, const QVariant&,
                                                          OBLViewController* controller)
{
    auto* cell = qobject_cast<QVTimelineCellViewController*>(controller);
    if (view && cell && cell->selectionView() && cell->selectionView()->isHidden())
        cell->showHideSelectionView(false);
}

void QVTimelineCVUIConfigure::collectionViewDidDeselectItem(DCCollectionView* view, const QVariant&,
                                                            OBLViewController* controller)
{
    auto* cell = qobject_cast<QVTimelineCellViewController*>(controller);
    if (view && cell)
        cell->showHideSelectionView(true);
}

unsigned QVTimelineCVUIConfigure::groupHeaderHeightForCollectionView(DCCollectionView* view)
{
    return view && hasSections() ? unsigned(m_headerSize.height()) : 0;
}

QWidget* QVTimelineCVUIConfigure::collectionViewHeaderForGroup(DCCollectionView* view, const QVariant& group)
{
    if (!view || !group.isValid() || !hasSections())
        return nullptr;
    QString title;
    if (group.canConvert<QVEventGroupContent>())
        title = group.value<QVEventGroupContent>().title();
    else
        title = group.toString();
    auto header = OBLViewController::make<QVTimelineGroupViewController>();
    header->setName(title);
    header->view()->setGeometry(QRect());
    header->loadContentViews();
    m_headers.push_back(header);
    return header->view();
}

void QVTimelineCVUIConfigure::collectionViewStartScroll(DCCollectionView*)
{
    QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->startScrolling();
}

void QVTimelineCVUIConfigure::collectionViewEndScroll(DCCollectionView*, int firstIndexForTop)
{
    QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->endScrolling(firstIndexForTop);
}
