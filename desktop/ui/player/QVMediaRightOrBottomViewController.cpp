#include "QVMediaRightOrBottomViewController.h"

#include "DCSplitViewController.h"
#include "OBLSingleton.h"
#include "QVBackgroundPlayerViewController.h"
#include "QVBurstPreviewViewController.h"
#include "QVMediaPlayerViewController.h"
#include "QVPageShell.h"
#include "QVQuovaPlayerViewController.h"
#include "QVVideoPlayerViewController.h"
#include "QVViewPathMgr.h"

#include <QResizeEvent>

namespace {

// The pane's view: what it holds spans its width; white where nothing is
// shown.
class QVBottomPaneView : public QWidget
{
public:
    QVBottomPaneView()
    {
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setGeometry(0, 0, width(), height());
    }
};

} // namespace

QVMediaRightOrBottomViewController::QVMediaRightOrBottomViewController()
    : m_mediaPlayerVC(OBLViewController::make<QVMediaPlayerViewController>())
    , m_videoPlayerPVC(OBLViewController::make<QVVideoPlayerViewController>())
    , m_quovaPlayerVC(OBLViewController::make<QVQuovaPlayerViewController>())
    , m_backgroundVC(OBLViewController::make<QVBackgroundPlayerViewController>())
{
}

QVMediaRightOrBottomViewController::~QVMediaRightOrBottomViewController()
{
    // The controllers outlive the pane's view only if they let go of theirs.
    for (const int pane : {MusicPlayer, VideoPlayer, QuovaPlayer, BurstPreview, Background}) {
        const auto controller = paneController(pane);
        if (controller && controller->isViewLoaded() && isViewLoaded() &&
            controller->view()->parentWidget() == view())
            controller->releaseViewFromParent();
    }
}

std::shared_ptr<QVMediaRightOrBottomViewController>
QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()
{
    return OBLSingleton<QVMediaRightOrBottomViewController>::instance();
}

bool QVMediaRightOrBottomViewController::setViewPath()
{
    if (QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath().isNull())
        return false;
    showRightOrBottomVC();
    return true;
}

int QVMediaRightOrBottomViewController::checkViewPath() const
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->currentViewPath().isNull())
        return 0;
    const qint64 area = paths->level0KeyCode();
    if (area == 2)
        return MusicPlayer;
    if (area != 4)
        return 0;
    // In this order: a path with both the video and the highlight bit is a
    // video's.
    static constexpr std::pair<qint64, int> galleryViews[] = {
        {1024, VideoPlayer}, {4096, QuovaPlayer}, {2048, BurstPreview}, {512, Background}, {0x200000, VideoPlayer}};
    const qint64 view = paths->level1KeyCode();
    for (const auto& [bit, pane] : galleryViews) {
        if (view & bit)
            return pane;
    }
    return 0;
}

void QVMediaRightOrBottomViewController::showRightOrBottomVC()
{
    const int pane = checkViewPath();
    const auto split = QVPageShell::shared()->mediaSplitViewController();
    const bool splitHoldsPane = split->rightOrBottomVC().get() == this;
    if (pane != 0) {
        addRightOrBottomViewController(pane);
        if (splitHoldsPane && split->isRightOrBottomHidden())
            split->showHideRightOrBottomViewController(false, false);
    } else if (splitHoldsPane && !split->isRightOrBottomHidden()) {
        split->showHideRightOrBottomViewController(true, false);
    }
}

void QVMediaRightOrBottomViewController::addRightOrBottomViewController(int pane)
{
    switch (pane == 0 ? MusicPlayer : pane) {
    case MusicPlayer:
        initMediaPlayerVC();
        break;
    case VideoPlayer:
        initVideoPlayerVC();
        break;
    case QuovaPlayer:
        initQuovaPlayerVC();
        break;
    case BurstPreview:
        if (!m_burstPreviewVC)
            initBurstPreviewVC();
        showRightOrBottomViewController(BurstPreview);
        break;
    case Background:
        initBackgroundPlayerVC();
        break;
    default:
        hideVC(pane);
        break;
    }
}

void QVMediaRightOrBottomViewController::hideVC(int)
{
    initBackgroundPlayerVC();
}

void QVMediaRightOrBottomViewController::initMediaPlayerVC()
{
    showRightOrBottomViewController(MusicPlayer);
}

void QVMediaRightOrBottomViewController::initVideoPlayerVC()
{
    showRightOrBottomViewController(VideoPlayer);
}

void QVMediaRightOrBottomViewController::initQuovaPlayerVC()
{
    showRightOrBottomViewController(QuovaPlayer);
}

void QVMediaRightOrBottomViewController::initBackgroundPlayerVC()
{
    showRightOrBottomViewController(Background);
}

std::unique_ptr<QWidget> QVMediaRightOrBottomViewController::loadView()
{
    auto view = std::make_unique<QVBottomPaneView>();
    view->setObjectName(QStringLiteral("mediaRightOrBottomView"));
    view->resize(640, PaneHeight);
    return view;
}

std::shared_ptr<OBLViewController> QVMediaRightOrBottomViewController::paneController(int pane) const
{
    switch (pane) {
    case MusicPlayer:
        return m_mediaPlayerVC;
    case VideoPlayer:
        return m_videoPlayerPVC;
    case QuovaPlayer:
        return m_quovaPlayerVC;
    case BurstPreview:
        return m_burstPreviewVC;
    case Background:
        return m_backgroundVC;
    default:
        return nullptr;
    }
}

void QVMediaRightOrBottomViewController::adopt(const std::shared_ptr<OBLViewController>& controller)
{
    if (!controller)
        return;
    QWidget* child = controller->view();
    QWidget* pane = view();
    if (child->parentWidget() == pane)
        return;
    if (child->parentWidget() && child->window() != pane->window())
        return;
    child->setParent(pane);
    child->setGeometry(0, 0, pane->width(), PaneHeight);
}

void QVMediaRightOrBottomViewController::initBurstPreviewVC()
{
    if (m_burstPreviewVC && m_burstPreviewVC->isViewLoaded())
        m_burstPreviewVC->releaseViewFromParent();
    m_burstPreviewVC = OBLViewController::make<QVBurstPreviewViewController>();
    QWidget* strip = m_burstPreviewVC->view();
    strip->setParent(view());
    strip->setGeometry(0, 0, view()->width(), PaneHeight);
    strip->setVisible(m_shownPane == BurstPreview);
}

void QVMediaRightOrBottomViewController::showRightOrBottomViewController(int pane)
{
    m_shownPane = pane;
    for (const int each : {MusicPlayer, VideoPlayer, QuovaPlayer, BurstPreview, Background}) {
        const auto controller = paneController(each);
        if (!controller)
            continue;
        if (each == pane) {
            adopt(controller);
            controller->view()->show();
        } else if (controller->isViewLoaded() && controller->view()->parentWidget() == view()) {
            controller->view()->hide();
        }
    }
}
