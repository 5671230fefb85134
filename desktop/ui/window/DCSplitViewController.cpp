#include "DCSplitViewController.h"

#include <QSplitter>

DCSplitViewController::DCSplitViewController(Qt::Orientation orientation) : m_orientation(orientation) {}

DCSplitViewController::~DCSplitViewController()
{
    // The panes' views belong to their controllers, not to the splitter.
    for (const auto& pane : {m_centerVC, m_rightOrBottomVC}) {
        if (pane && pane->isViewLoaded())
            pane->releaseViewFromParent();
    }
}

void DCSplitViewController::setCenterVC(std::shared_ptr<OBLViewController> pane)
{
    if (m_centerVC && m_centerVC != pane && m_centerVC->isViewLoaded())
        m_centerVC->releaseViewFromParent();
    m_centerVC = std::move(pane);
    if (isViewLoaded())
        installPanes();
}

void DCSplitViewController::setRightOrBottomVC(std::shared_ptr<OBLViewController> pane)
{
    if (m_rightOrBottomVC && m_rightOrBottomVC != pane && m_rightOrBottomVC->isViewLoaded())
        m_rightOrBottomVC->releaseViewFromParent();
    m_rightOrBottomVC = std::move(pane);
    if (isViewLoaded())
        installPanes();
}

void DCSplitViewController::showHideRightOrBottomViewController(bool hide, bool)
{
    if (hide == m_rightOrBottomHidden)
        return;
    m_rightOrBottomHidden = hide;
    if (m_rightOrBottomVC && m_rightOrBottomVC->isViewLoaded())
        m_rightOrBottomVC->view()->setVisible(!hide);
}

std::unique_ptr<QWidget> DCSplitViewController::loadView()
{
    auto splitter = std::make_unique<QSplitter>(m_orientation);
    splitter->setChildrenCollapsible(false);
    m_splitter = splitter.get();
    return splitter;
}

void DCSplitViewController::installPanes()
{
    if (!m_splitter)
        return;
    int index = 0;
    for (const auto& pane : {m_centerVC, m_rightOrBottomVC}) {
        const bool second = index == 1;
        if (pane) {
            QWidget* paneView = pane->view();
            if (m_splitter->indexOf(paneView) != index)
                m_splitter->insertWidget(index, paneView);
            paneView->setVisible(!(second && m_rightOrBottomHidden));
            ++index;
        }
    }
    if (m_rightOrBottomVC)
        m_splitter->setStretchFactor(m_splitter->indexOf(m_rightOrBottomVC->view()), 0);
    if (m_centerVC)
        m_splitter->setStretchFactor(m_splitter->indexOf(m_centerVC->view()), 1);
}
