#include "PCMusicGenreViewController.h"

#include "HubrixNotifications.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLPresenter.h"
#include "PCGenreGroupTileViewController.h"
#include "PCGroupArrayController.h"
#include "PCMusicContent.h"
#include "PCMusicGenreAlbumDetailViewController.h"
#include "PCNavigationCenter.h"

#include <QEvent>
#include <QLabel>

#include <chrono>

namespace {

constexpr std::chrono::milliseconds genreSecondHalfDelay(10);

class GenreFrameWatcher : public QObject
{
public:
    explicit GenreFrameWatcher(std::function<void()> layout) : m_layout(std::move(layout)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_layout();
        return false;
    }

private:
    std::function<void()> m_layout;
};

void hideView(PCMediaViewController* page)
{
    if (page && page->isViewLoaded())
        page->view()->hide();
}

} // namespace

PCMusicGenreViewController::PCMusicGenreViewController()
{
    m_dirtyObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY),
        [this](const OBLNotification& notification) {
            if (const std::optional<qint64> state = PCGroupArrayController::dirtyStateOf(notification))
                setDirty(*state);
        },
        OBLNotificationCenter::Delivery::MainThread);
}

PCMusicGenreViewController::~PCMusicGenreViewController()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_dirtyObserver);
    PCNavigationCenter::sharedPCNavigationCenter()->removeAllActionsWithTarget(this);
    if (m_albumGroupViewController)
        m_albumGroupViewController->setGroupTileViewDelegate(nullptr);
    // The children's views sit in this page's view: they go first.
    for (PCMediaViewController* page : {static_cast<PCMediaViewController*>(m_albumGroupViewController.get()),
                                        static_cast<PCMediaViewController*>(m_genreAlbumDetailViewController.get())})
        if (page && page->isViewLoaded())
            page->releaseViewFromParent();
}

std::unique_ptr<QWidget> PCMusicGenreViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(1000, 560);
    m_genreField = new QLabel(view.get());
    QFont font = m_genreField->font();
    font.setPointSize(18);
    font.setBold(true);
    m_genreField->setFont(font);
    m_tileView = new QWidget(view.get());
    auto* watcher = new GenreFrameWatcher([page = QPointer<PCMusicGenreViewController>(this)] {
        if (page)
            page->layoutChildren();
    });
    watcher->setParent(view.get());
    view->installEventFilter(watcher);
    return view;
}


void PCMusicGenreViewController::layoutChildren()
{
    if (!isViewLoaded())
        return;
    const QRect bounds = view()->rect();
    m_genreField->setGeometry(20, 8, std::max(0, bounds.width() - 40), titleHeight - 12);
    m_tileView->setGeometry(0, titleHeight, bounds.width(), std::max(0, bounds.height() - titleHeight));
    if (m_albumGroupViewController && m_albumGroupViewController->isViewLoaded())
        m_albumGroupViewController->view()->setGeometry(m_tileView->rect());
    if (m_genreAlbumDetailViewController && m_genreAlbumDetailViewController->isViewLoaded())
        m_genreAlbumDetailViewController->view()->setGeometry(bounds);
}

void PCMusicGenreViewController::makeAlbumTiles()
{
    if (m_albumGroupViewController)
        return;
    view();
    m_albumGroupViewController = OBLViewController::make<PCGenreGroupTileViewController>();
    QWidget* tiles = m_albumGroupViewController->view();
    tiles->setParent(m_tileView);
    tiles->setGeometry(m_tileView->rect());
    tiles->show();
    m_albumGroupViewController->setGroupTileViewDelegate(this);
    m_activeViewController = m_albumGroupViewController.get();
}

void PCMusicGenreViewController::setDirty(qint64 state)
{
    if (m_contentType >= 2)
        m_contentType = int(state);
}

void PCMusicGenreViewController::loadGroup(const PCGroupContentPtr& group)
{
    m_groupContent = group;
    view();
    makeAlbumTiles();
    if (m_genreField)
        m_genreField->setText(group ? group->groupName() : QString());
    m_albumGroupViewController->setGroupContent(group);
    m_albumGroupViewController->reloadGroupList();
    m_albumGroupViewController->orderGroupList(PCMusicContent::SortName);
    m_contentType = 2;
}

void PCMusicGenreViewController::groupTileViewExpand(PCGroupTileViewController*, const PCGroupContentPtr& group)
{
    if (!group)
        return;
    if (!m_genreAlbumDetailViewController) {
        m_genreAlbumDetailViewController = OBLViewController::make<PCMusicGenreAlbumDetailViewController>();
        QWidget* detail = m_genreAlbumDetailViewController->view();
        detail->setParent(view());
        detail->setGeometry(view()->rect());
        detail->hide();
        m_genreAlbumDetailViewController->setGroupOrderType(PCMusicContent::SortTrackNumber);
    }
    m_genreAlbumDetailViewController->setGroupContent(group);
    m_genreAlbumDetailViewController->loadGroup();
    m_genreAlbumDetailViewController->orderGroup();
    showViewController(m_genreAlbumDetailViewController.get(), m_activeViewController);
}

void PCMusicGenreViewController::showViewController(PCMediaViewController* shown, PCMediaViewController* hidden)
{
    if (shown == m_activeViewController)
        return;
    hideView(hidden);
    if (shown) {
        const QPointer<PCMediaViewController> page(shown);
        const QPointer<PCMusicGenreViewController> self(this);
        OBLPresenter::shared()->performAfterDelay(
            genreSecondHalfDelay,
            [self, page] {
                if (self && page)
                    self->showViewController(page.data());
            },
            this);
    }
    m_activeViewController = shown;
    const QPointer<PCMediaViewController> shownPage(shown);
    const QPointer<PCMediaViewController> hiddenPage(hidden);
    PCNavigationCenter::sharedPCNavigationCenter()->registerUndo(
        this, [this, shownPage, hiddenPage] { showViewController(hiddenPage.data(), shownPage.data()); });
}

void PCMusicGenreViewController::showViewController(PCMediaViewController* page)
{
    if (!page)
        return;
    if (m_contentType == 2 && page == m_albumGroupViewController.get())
        m_albumGroupViewController->setIsNotNeedLoad(true);
    page->activate();
    page->view()->show();
}

void PCMusicGenreViewController::updateBackState(int state)
{
    setActivateStatus(state);
    if (m_activeViewController)
        m_activeViewController->updateBackState(state);
}

void PCMusicGenreViewController::activate()
{
    PCMediaViewController::activate();
    if (m_contentType == 3) {
        updateWholeMapStatus();
        m_contentType = 2;
    } else if (m_contentType == 0 || m_contentType == 1) {
        if (m_albumGroupViewController) {
            m_albumGroupViewController->reloadGroupList();
            if (!m_albumGroupViewController->genreTileContents().isEmpty() && m_genreAlbumDetailViewController
                && m_activeViewController == m_genreAlbumDetailViewController.get()) {
                m_genreAlbumDetailViewController->loadGroup();
                m_genreAlbumDetailViewController->orderGroup();
                m_genreAlbumDetailViewController->activate();
            }
        }
        m_contentType = 2;
    }
    cancelSearch();
}

void PCMusicGenreViewController::deactivate()
{
    hideView(m_albumGroupViewController.get());
    hideView(m_genreAlbumDetailViewController.get());
    PCMediaViewController::deactivate();
}

void PCMusicGenreViewController::searchMedia(const QString& text)
{
    if (m_activeViewController)
        m_activeViewController->searchMedia(text);
}

bool PCMusicGenreViewController::cancelSearch()
{
    if (m_activeViewController)
        m_activeViewController->cancelSearch();
    return true;
}

void PCMusicGenreViewController::playMedia()
{
    if (m_activeViewController)
        m_activeViewController->playMedia();
}

void PCMusicGenreViewController::forwardRefresh(const std::function<void(PCMediaViewController&)>& request)
{
    if (!m_albumGroupViewController)
        return;
    // The page decides the Back steps of an emptied genre itself.
    m_albumGroupViewController->setGoesBackWhenEmpty(false);
    request(*m_albumGroupViewController);
    m_albumGroupViewController->setGoesBackWhenEmpty(true);
    const bool detailInFront =
        m_genreAlbumDetailViewController && m_activeViewController == m_genreAlbumDetailViewController.get();
    if (m_albumGroupViewController->genreTileContents().isEmpty()) {
        // Back from the album to the tiles, then out of the genre. Both
        // steps wait until the refresh is over, and run only while no other
        // step is being undone: the first step's own activation would
        // otherwise undo inside this undo.
        const int steps = detailInFront ? 2 : 1;
        OBLMainThread::async([self = QPointer<PCMusicGenreViewController>(this), steps] {
            const auto navigation = PCNavigationCenter::sharedPCNavigationCenter();
            for (int step = 0; self && step < steps; ++step) {
                if (!navigation->canUndo() || navigation->isUndoing())
                    return;
                navigation->endUndoGrouping();
                navigation->undo();
            }
        });
        return;
    }
    if (detailInFront)
        request(*m_genreAlbumDetailViewController);
}

void PCMusicGenreViewController::updateMedia(const QVariantList& added, const QVariantList& removed,
                                             const QVariantList& updated)
{
    forwardRefresh([&](PCMediaViewController& page) { page.updateMedia(added, removed, updated); });
}

void PCMusicGenreViewController::updateMapStatus(const QVariant& info)
{
    forwardRefresh([&](PCMediaViewController& page) { page.updateMapStatus(info); });
}

void PCMusicGenreViewController::updateWholeMapStatus()
{
    forwardRefresh([](PCMediaViewController& page) { page.updateWholeMapStatus(); });
}
