#pragma once
// The movie section of the older window tree: four category buttons
// (recent, movies, TV, downloads) over a white group view holding the
// downloads page. No page of the tree opens it yet. Main thread.
#include "PCMediaViewController.h"

#include <memory>

class PCBackgroundView;
class PCMovieDownloadsViewController;
class PCTitleButton;

class PCMovieViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("PCMovieViewController"); }

    PCMovieViewController();
    ~PCMovieViewController() override;

    void updateBackState(int state) override { setActivateStatus(state); }

    // The parts, made with the view.
    PCTitleButton* recentButn();
    PCTitleButton* movieButn();
    PCTitleButton* tvButn();
    PCTitleButton* downloadButn();
    PCBackgroundView* groupView();
    PCMovieDownloadsViewController* movieDownloadsViewController();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    PCTitleButton* m_recentButn = nullptr;
    PCTitleButton* m_movieButn = nullptr;
    PCTitleButton* m_tvButn = nullptr;
    PCTitleButton* m_downloadButn = nullptr;
    PCBackgroundView* m_groupView = nullptr;
    std::shared_ptr<PCMovieDownloadsViewController> m_movieDownloadsViewController;
};
