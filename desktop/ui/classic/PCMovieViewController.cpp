#include "PCMovieViewController.h"

#include "OBLLocalization.h"
#include "OBLViewFrame.h"
#include "PCBackgroundView.h"
#include "PCMovieDownloadsViewController.h"
#include "PCTitleButton.h"

#include <QFontDatabase>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The page's layout (y-up, in a 800 x 500 page): the buttons in a row along
// the top, the group view below them.
constexpr QSize kMoviePageSize(800, 500);
constexpr int kMovieButtonWidth = 120;
constexpr int kMovieButtonHeight = 24;
constexpr int kMovieButtonTop = 8;
constexpr int kMovieGroupTop = kMovieButtonTop + kMovieButtonHeight + 8;

} // namespace

PCMovieViewController::PCMovieViewController() = default;

PCMovieViewController::~PCMovieViewController()
{
    if (m_movieDownloadsViewController && m_movieDownloadsViewController->isViewLoaded())
        m_movieDownloadsViewController->releaseViewFromParent();
}

std::unique_ptr<QWidget> PCMovieViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(nibName());
    view->resize(kMoviePageSize);

    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(12);
    font.setBold(true);
    const std::pair<PCTitleButton**, const char*> buttons[] = {
        {&m_recentButn, "Movie_Group_Recent"},
        {&m_movieButn, "Movie_Group_Movies"},
        {&m_tvButn, "Movie_Group_TV"},
        {&m_downloadButn, "Movie_Group_Download"},
    };
    const char* names[] = {"recentButn", "movieButn", "tvButn", "downloadButn"};
    int column = 0;
    for (const auto& [button, key] : buttons) {
        *button = new PCTitleButton(view.get());
        (*button)->setObjectName(QString::fromLatin1(names[column]));
        (*button)->setTitle(OBLLocalization::localizedString(QString::fromLatin1(key)), font, 0);
        OBLViewFrame::setFrame(*button, QRectF(12 + column * kMovieButtonWidth,
                                               kMoviePageSize.height() - kMovieButtonTop - kMovieButtonHeight, kMovieButtonWidth,
                                               kMovieButtonHeight));
        ++column;
    }

    m_groupView = new PCBackgroundView(view.get());
    m_groupView->setObjectName(QStringLiteral("groupView"));
    m_groupView->setBackgroundColor(QColor::fromRgbF(1, 1, 1, 1));
    OBLViewFrame::setFrame(m_groupView, QRectF(0, 0, kMoviePageSize.width(), kMoviePageSize.height() - kMovieGroupTop));

    m_movieDownloadsViewController = OBLViewController::make<PCMovieDownloadsViewController>();
    auto* fill = new QVBoxLayout(m_groupView);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_movieDownloadsViewController->view());
    return view;
}

#define PC_MOVIE_PAGE_PART(Type, name, member)                                                                        \
    Type* PCMovieViewController::name()                                                                               \
    {                                                                                                                  \
        view();                                                                                                        \
        return member;                                                                                                 \
    }
PC_MOVIE_PAGE_PART(PCTitleButton, recentButn, m_recentButn)
PC_MOVIE_PAGE_PART(PCTitleButton, movieButn, m_movieButn)
PC_MOVIE_PAGE_PART(PCTitleButton, tvButn, m_tvButn)
PC_MOVIE_PAGE_PART(PCTitleButton, downloadButn, m_downloadButn)
PC_MOVIE_PAGE_PART(PCBackgroundView, groupView, m_groupView)
PC_MOVIE_PAGE_PART(PCMovieDownloadsViewController, movieDownloadsViewController,
                   m_movieDownloadsViewController.get())
#undef PC_MOVIE_PAGE_PART
