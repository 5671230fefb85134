#include "QVCollectionViewController.h"

#include "OBLMainThread.h"
#include "QVMediaSelectionCenter.h"

#include <QVBoxLayout>

QVCollectionViewController::QVCollectionViewController() = default;

QVCollectionViewController::~QVCollectionViewController()
{
    if (m_collectionView) {
        m_collectionView->setScrollView(nullptr);
        m_collectionView->setViewCtrl(nullptr);
        m_collectionView->setCollectionDelegate(nullptr);
    }
    if (m_dataSource && m_dataSource->observer() == this)
        m_dataSource->setObserver(nullptr);
}

void QVCollectionViewController::setDataSource(std::shared_ptr<QVCollectionViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
}

void QVCollectionViewController::setUiConfigure(std::shared_ptr<QVCollectionViewControllerUIConfigure> configure)
{
    m_uiConfigure = std::move(configure);
}

void QVCollectionViewController::setUiLogic(std::shared_ptr<QVCollectionViewControllerUILogic> logic)
{
    m_uiLogic = std::move(logic);
}

DCCollectionView* QVCollectionViewController::collectionView()
{
    view();
    return m_collectionView;
}

DCCollectionView* QVCollectionViewController::makeCollectionView()
{
    return new DCCollectionView;
}

std::unique_ptr<QWidget> QVCollectionViewController::loadView()
{
    auto page = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(qRound(m_edgeLeft), 0, qRound(m_edgeRight), 0);
    m_collectionView = makeCollectionView();
    layout->addWidget(m_collectionView);
    // As loaded from the interface file.
    m_collectionView->awakeFromNib();
    m_collectionView->setScrollView(m_collectionView);
    m_collectionView->setViewCtrl(this);
    m_collectionView->setCollectionDelegate(this);
    if (m_dataSource) {
        m_dataSource->setObserver(this);
        if (m_dataSource->queryStatus() == 0)
            m_dataSource->query();
    }
    return page;
}

void QVCollectionViewController::reloadCollection()
{
    if (!m_collectionView || !m_dataSource)
        return;
    m_collectionView->reloadDataWithItems(m_dataSource->queryItems(), m_dataSource->queryGroups(), false);
}

bool QVCollectionViewController::interpretKeyEvents(const QList<QKeyEvent*>& events)
{
    if (!m_uiLogic || events.isEmpty()
        || QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelection().isEmpty())
        return false;
    return m_uiLogic->interpretKeyEvents(events);
}

void QVCollectionViewController::queryStarted(QVCollectionViewDataSource* dataSource)
{
    if (isOwn(dataSource) && m_queryObserver)
        m_queryObserver->queryStarted(dataSource);
}

#define QV_COLLECTION_RELOADING_REPORT(name)                                                      \
    void QVCollectionViewController::name(QVCollectionViewDataSource* dataSource)                 \
    {                                                                                             \
        if (!isOwn(dataSource))                                                                   \
            return;                                                                               \
        if (OBLMainThread::isMainThread())                                                        \
            reloadCollection();                                                                   \
        else                                                                                      \
            QMetaObject::invokeMethod(this, [this] { reloadCollection(); }, Qt::QueuedConnection); \
        if (m_queryObserver)                                                                      \
            m_queryObserver->name(dataSource);                                                    \
    }
QV_COLLECTION_RELOADING_REPORT(queryResultUpdated)
QV_COLLECTION_RELOADING_REPORT(queryEnded)
QV_COLLECTION_RELOADING_REPORT(queryCanceled)
#undef QV_COLLECTION_RELOADING_REPORT

QSize QVCollectionViewController::collectionViewItemSize(DCCollectionView*)
{
    return m_uiConfigure ? m_uiConfigure->itemSize(this) : QSize(100, 100);
}

std::shared_ptr<OBLViewController> QVCollectionViewController::collectionViewNewItemViewController(DCCollectionView*)
{
    return m_uiConfigure ? m_uiConfigure->newItemViewController(this) : nullptr;
}

void QVCollectionViewController::collectionViewWillShowItem(DCCollectionView* view, OBLViewController* controller,
                                                            int index)
{
    if (m_uiConfigure)
        m_uiConfigure->willShowItem(this, controller, view->contentArray().value(index));
}

void QVCollectionViewController::collectionViewDidHideItem(DCCollectionView*, OBLViewController* controller, int)
{
    if (m_uiConfigure)
        m_uiConfigure->didHideItem(this, controller);
}

void QVCollectionViewController::collectionViewSelectionChanged(DCCollectionView*)
{
    if (m_uiLogic)
        m_uiLogic->selectionChanged(this);
}

void QVCollectionViewController::collectionViewDoubleClick(DCCollectionView*, int index)
{
    if (m_uiLogic)
        m_uiLogic->doubleClick(this, index);
}

QPixmap QVCollectionViewController::collectionViewDragImage(DCCollectionView*, const QList<int>& indexes,
                                                            OBLViewController* item)
{
    return m_uiLogic ? m_uiLogic->dragImage(this, indexes, item) : QPixmap();
}

bool QVCollectionViewController::collectionViewWriteItems(DCCollectionView*, const QList<int>& indexes,
                                                          QMimeData* pasteboard)
{
    return m_uiLogic && m_uiLogic->writeItems(this, indexes, pasteboard);
}

Qt::DropAction QVCollectionViewController::collectionViewValidateDrop(DCCollectionView*, QDropEvent* drag)
{
    return m_uiLogic ? m_uiLogic->validateDrop(this, drag) : Qt::IgnoreAction;
}

bool QVCollectionViewController::collectionViewAcceptDrop(DCCollectionView*, QDropEvent* drag)
{
    return m_uiLogic && m_uiLogic->acceptDrop(this, drag);
}
