#include "PCListViewController.h"

#include "PCCollectionView.h"

#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

PCListViewController::PCListViewController() = default;

PCListViewController::~PCListViewController() = default;

std::unique_ptr<QWidget> PCListViewController::loadView()
{
    auto page = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_collectionView = new PCCollectionView;
    layout->addWidget(m_collectionView);
    m_collectionView->setStyleSheet(QStringLiteral("background: white;"));
    m_collectionView->setUniformItemSizes(true);
    m_collectionView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_collectionView->setGridSize(QSize(0, kRowHeight));
    if (m_arrayController)
        m_collectionView->setModel(m_arrayController);
    return page;
}

PCCollectionView* PCListViewController::collectionView()
{
    view();
    return m_collectionView;
}

QItemSelectionModel* PCListViewController::selectionModel()
{
    return collectionView()->selectionModel();
}

void PCListViewController::setArrayController(QSortFilterProxyModel* controller)
{
    m_arrayController = controller;
    if (m_collectionView)
        m_collectionView->setModel(controller);
}

void PCListViewController::deactivate()
{
    if (m_arrayController) {
        m_arrayController->setFilterRegularExpression(QRegularExpression());
        m_arrayController->removeRows(0, m_arrayController->rowCount());
        if (m_collectionView && m_collectionView->selectionModel())
            m_collectionView->selectionModel()->clearSelection();
    }
    PCMediaViewController::deactivate();
}

void PCListViewController::setAllowsMultipleSelection(bool allows)
{
    collectionView()->setSelectionMode(allows ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
}

void PCListViewController::setFocus()
{
    collectionView()->setFocus(Qt::OtherFocusReason);
}
