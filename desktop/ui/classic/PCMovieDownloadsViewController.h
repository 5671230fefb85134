#pragma once
// The movie section's downloads page: a list over its own array controller,
// each row drawn by a PCMovieDownloadItem. No page opens it yet and nothing
// adds downloads, so the list stays empty. Main thread.
#include "OBLViewController.h"

#include <QPointer>

#include <memory>

class PCListViewController;
class QSortFilterProxyModel;
class QStandardItemModel;

class PCMovieDownloadsViewController : public OBLViewController
{
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("PCMovieDownloadsViewController"); }

    PCMovieDownloadsViewController();
    ~PCMovieDownloadsViewController() override;

    QSortFilterProxyModel* downloadsArrayController() const { return m_downloadsArrayController.get(); }
    // Made with the view.
    PCListViewController* downloadsListViewController() const { return m_downloadsListViewController.get(); }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    std::unique_ptr<QStandardItemModel> m_downloads;
    // Over m_downloads; a proxy selects nothing of what is inserted.
    std::unique_ptr<QSortFilterProxyModel> m_downloadsArrayController;
    std::shared_ptr<PCListViewController> m_downloadsListViewController;
};
