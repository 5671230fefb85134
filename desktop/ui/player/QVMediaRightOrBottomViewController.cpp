#include "QVMediaRightOrBottomViewController.h"

#include "OBLSingleton.h"
#include "QVBurstPreviewViewController.h"
#include "QVMediaPlayerViewController.h"
#include "QVQuovaPlayerViewController.h"
#include "QVVideoPlayerViewController.h"

#include <QResizeEvent>

namespace {

// The pane's view: what it holds spans its width.
class QVBottomPaneView : public QWidget
{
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
    , m_backgroundVC(OBLViewController::make<OBLViewController>())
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
    return true;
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
