#include "PCMovieDownloadsViewController.h"

#include "PCCollectionView.h"
#include "PCListViewController.h"
#include "PCMovieDownloadItem.h"

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QWidget>

PCMovieDownloadsViewController::PCMovieDownloadsViewController()
    : m_downloads(std::make_unique<QStandardItemModel>())
    , m_downloadsArrayController(std::make_unique<QSortFilterProxyModel>())
{
    m_downloadsArrayController->setSourceModel(m_downloads.get());
}

PCMovieDownloadsViewController::~PCMovieDownloadsViewController()
{
    // The list lets go of the controller before the controller goes.
    if (m_downloadsListViewController) {
        m_downloadsListViewController->releaseViewFromParent();
        m_downloadsListViewController.reset();
    }
}

std::unique_ptr<QWidget> PCMovieDownloadsViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(nibName());
    m_downloadsListViewController = OBLViewController::make<PCListViewController>();
    if (!m_downloadsListViewController)
        return view;
    // The list fills the page whatever size it is given.
    auto* fill = new QVBoxLayout(view.get());
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_downloadsListViewController->view());
    m_downloadsListViewController->setArrayController(m_downloadsArrayController.get());
    // The list's view owns its row prototype.
    PCCollectionView* rows = m_downloadsListViewController->collectionView();
    rows->setItemDelegate(new PCMovieDownloadItem(rows));
    return view;
}
