#include "DCSplitViewController.h"

#include "OBLViewFrame.h"
#include "PCLogControl.h"

#include <QResizeEvent>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// The split view: panes are placed by their controller, and placed again
// when the view changes size (a window resized).
class DCSplitView : public QWidget
{
public:
    explicit DCSplitView(std::function<void()> relayout) : m_relayout(std::move(relayout)) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Also on the first show, whose event carries no old size.
        m_relayout();
    }

private:
    std::function<void()> m_relayout;
};

QString describe(const OBLViewController* controller)
{
    if (!controller)
        return QStringLiteral("(null)");
    return QStringLiteral("<%1: %2>")
        .arg(QString::fromLatin1(controller->metaObject()->className()))
        .arg(quintptr(controller), 0, 16);
}

void place(QWidget* view, const QRectF& frame)
{
    // Bounds follow the frame (origin 0, same size).
    OBLViewFrame::setFrame(view, frame);
}

} // namespace

DCSplitViewController::DCSplitViewController(int orientation) : m_orientation(orientation) {}

DCSplitViewController::~DCSplitViewController()
{
    for (const auto& pane : {m_rightOrBottomVC, m_leftOrTopVC, m_centerVC}) {
        if (pane && pane->isViewLoaded())
            pane->releaseViewFromParent();
    }
}

std::unique_ptr<QWidget> DCSplitViewController::loadView()
{
    return std::make_unique<DCSplitView>([this] { layoutPanes(); });
}

QWidget* DCSplitViewController::paneView(const std::shared_ptr<OBLViewController>& pane)
{
    return pane ? pane->view() : nullptr;
}

bool DCSplitViewController::sideShown(Side side)
{
    QWidget* paneWidget = paneView(side == Side::LeftOrTop ? m_leftOrTopVC : m_rightOrBottomVC);
    return paneWidget && !paneWidget->isHidden();
}

bool DCSplitViewController::isLeftOrTopHidden() const
{
    return !m_leftOrTopVC || !m_leftOrTopVC->isViewLoaded() || m_leftOrTopVC->view()->isHidden();
}

bool DCSplitViewController::isRightOrBottomHidden() const
{
    return !m_rightOrBottomVC || !m_rightOrBottomVC->isViewLoaded() || m_rightOrBottomVC->view()->isHidden();
}

void DCSplitViewController::swapPane(std::shared_ptr<OBLViewController>& slot,
                                     std::shared_ptr<OBLViewController> pane)
{
    const std::shared_ptr<OBLViewController> old = std::exchange(slot, nullptr);
    if (old) {
        old->viewCtrlWillDisappear();
        if (old != pane && old->isViewLoaded())
            old->releaseViewFromParent();
    }
    pane->viewCtrlWillAppear();
    slot = std::move(pane);
}

void DCSplitViewController::setCenterVC(std::shared_ptr<OBLViewController> pane)
{
    if (!pane)
        return;
    PCLogControl::outputLog("DCSplitViewController setCenterVC from:%s to:%s", qPrintable(describe(m_centerVC.get())),
                            qPrintable(describe(pane.get())));
    QWidget* splitView = view();
    swapPane(m_centerVC, std::move(pane));

    QRectF frame = OBLViewFrame::bounds(splitView);
    if (m_orientation == Vertical) {
        if (sideShown(Side::LeftOrTop))
            frame.setHeight(frame.height() - m_leftOrTopVCOffset);
        if (sideShown(Side::RightOrBottom)) {
            frame.translate(0, m_rightOrBottomVCOffset);
            frame.setHeight(frame.height() - m_rightOrBottomVCOffset);
        }
    } else {
        if (sideShown(Side::LeftOrTop)) {
            frame.translate(m_leftOrTopVCOffset, 0);
            frame.setWidth(frame.width() - m_leftOrTopVCOffset);
        }
        if (sideShown(Side::RightOrBottom))
            frame.setWidth(frame.width() - m_rightOrBottomVCOffset);
    }
    QWidget* centre = m_centerVC->view();
    if (centre->parentWidget() != splitView)
        centre->setParent(splitView);
    place(centre, frame);
    centre->show();
    // Side panes stay above the centre.
    centre->lower();
}

void DCSplitViewController::setLeftOrTopVC(std::shared_ptr<OBLViewController> pane)
{
    setSidePane(Side::LeftOrTop, std::move(pane));
}

void DCSplitViewController::setRightOrBottomVC(std::shared_ptr<OBLViewController> pane)
{
    setSidePane(Side::RightOrBottom, std::move(pane));
}

void DCSplitViewController::setSidePane(Side side, std::shared_ptr<OBLViewController> pane)
{
    if (!pane)
        return;
    const bool leftOrTop = side == Side::LeftOrTop;
    std::shared_ptr<OBLViewController>& slot = leftOrTop ? m_leftOrTopVC : m_rightOrBottomVC;
    PCLogControl::outputLog(leftOrTop ? "DCSplitViewController setLeftOrTopVC from:%s to:%s"
                                      : "DCSplitViewController setRightOrBottomVC from:%s to:%s",
                            qPrintable(describe(slot.get())), qPrintable(describe(pane.get())));
    QWidget* splitView = view();
    const QRectF splitBounds = OBLViewFrame::bounds(splitView);
    const double offset = leftOrTop ? m_leftOrTopVCOffset : m_rightOrBottomVCOffset;
    const QRectF centreFrame = m_centerVC && m_centerVC->isViewLoaded() ? OBLViewFrame::frame(m_centerVC->view())
                                                                        : QRectF();
    QRectF frame;
    if (m_orientation == Horizontal && leftOrTop) {
        frame = QRectF(0, 0, offset, splitBounds.height());
    } else if (m_orientation == Vertical && leftOrTop) {
        const double y = m_centerVC ? std::max(0.0, centreFrame.y() + centreFrame.height() - offset) : 0.0;
        frame = QRectF(0, y, splitBounds.width(), offset);
    } else if (m_orientation == Horizontal) {
        const double x = m_centerVC ? std::max(0.0, centreFrame.x() + centreFrame.width() - offset) : 0.0;
        frame = QRectF(x, 0, offset, splitBounds.height());
    } else {
        frame = QRectF(0, 0, splitBounds.width(), offset);
    }

    bool visible = false;
    if (slot && slot->isViewLoaded() && slot->view()->parentWidget() == splitView) {
        frame = OBLViewFrame::frame(slot->view());
        visible = !slot->view()->isHidden();
    }
    swapPane(slot, std::move(pane));

    QWidget* paneWidget = slot->view();
    paneWidget->hide();
    if (paneWidget->parentWidget() != splitView)
        paneWidget->setParent(splitView);
    place(paneWidget, frame);
    paneWidget->setVisible(visible);
    paneWidget->raise();
}

void DCSplitViewController::setLeftOrTopVCOffset(double offset)
{
    setSideOffset(Side::LeftOrTop, offset);
}

void DCSplitViewController::setRightOrBottomVCOffset(double offset)
{
    setSideOffset(Side::RightOrBottom, offset);
}

void DCSplitViewController::setSideOffset(Side side, double offset)
{
    const bool leftOrTop = side == Side::LeftOrTop;
    double& stored = leftOrTop ? m_leftOrTopVCOffset : m_rightOrBottomVCOffset;
    const double diff = offset - stored;
    stored = offset;
    if (diff == 0)
        return;
    const std::shared_ptr<OBLViewController>& pane = leftOrTop ? m_leftOrTopVC : m_rightOrBottomVC;
    if (!pane)
        return;
    QWidget* paneWidget = pane->view();
    QRectF frame = OBLViewFrame::frame(paneWidget);
    if (m_orientation == Horizontal && leftOrTop) {
        frame.setWidth(frame.width() + diff);
    } else if (m_orientation == Vertical && leftOrTop) {
        frame = QRectF(frame.x(), frame.y() - diff, frame.width(), frame.height() + diff);
    } else if (m_orientation == Horizontal) {
        frame = QRectF(frame.x() - diff, frame.y(), frame.width() + diff, frame.height());
    } else {
        frame.setHeight(frame.height() + diff);
    }
    place(paneWidget, frame);

    if (!m_centerVC || paneWidget->isHidden())
        return;
    QWidget* centre = m_centerVC->view();
    QRectF centreFrame = OBLViewFrame::frame(centre);
    if (m_orientation == Horizontal && leftOrTop)
        centreFrame = QRectF(centreFrame.x() + diff, centreFrame.y(), centreFrame.width() - diff, centreFrame.height());
    else if (m_orientation == Vertical && leftOrTop)
        centreFrame.setHeight(centreFrame.height() - diff);
    else if (m_orientation == Horizontal)
        centreFrame.setWidth(centreFrame.width() - diff);
    else
        centreFrame = QRectF(centreFrame.x(), centreFrame.y() + diff, centreFrame.width(), centreFrame.height() - diff);
    place(centre, centreFrame);
}

void DCSplitViewController::showHideLeftOrTopViewController(bool hide, bool)
{
    showHideSide(Side::LeftOrTop, hide);
}

void DCSplitViewController::showHideRightOrBottomViewController(bool hide, bool)
{
    showHideSide(Side::RightOrBottom, hide);
}

void DCSplitViewController::showHideLeftOrTopViewControllerAnimated(bool animated)
{
    if (m_leftOrTopVC)
        showHideLeftOrTopViewController(!m_leftOrTopVC->view()->isHidden(), animated);
}

void DCSplitViewController::showHideRightOrBottomViewControllerAnimated(bool animated)
{
    if (m_rightOrBottomVC)
        showHideRightOrBottomViewController(!m_rightOrBottomVC->view()->isHidden(), animated);
}

void DCSplitViewController::showHideSide(Side side, bool hide)
{
    const bool leftOrTop = side == Side::LeftOrTop;
    const std::shared_ptr<OBLViewController>& pane = leftOrTop ? m_leftOrTopVC : m_rightOrBottomVC;
    if (!pane)
        return;
    QWidget* paneWidget = pane->view();
    if (paneWidget->isHidden() == hide)
        return;
    // Showing takes the pane's room from the centre; hiding gives it back.
    const double room = (leftOrTop ? m_leftOrTopVCOffset : m_rightOrBottomVCOffset) * (hide ? -1 : 1);
    if (m_centerVC) {
        QWidget* centre = m_centerVC->view();
        QRectF frame = OBLViewFrame::frame(centre);
        if (m_orientation == Horizontal && leftOrTop)
            frame = QRectF(frame.x() + room, frame.y(), frame.width() - room, frame.height());
        else if (m_orientation == Vertical && leftOrTop)
            frame.setHeight(frame.height() - room);
        else if (m_orientation == Horizontal)
            frame.setWidth(frame.width() - room);
        else
            frame = QRectF(frame.x(), frame.y() + room, frame.width(), frame.height() - room);
        place(centre, frame);
    }
    paneWidget->setVisible(!hide);
}

void DCSplitViewController::layoutPanes()
{
    if (!isViewLoaded())
        return;
    const QRectF b = OBLViewFrame::bounds(view());
    const bool first = sideShown(Side::LeftOrTop);
    const bool second = sideShown(Side::RightOrBottom);
    const double lead = m_leftOrTopVCOffset;
    const double trail = m_rightOrBottomVCOffset;
    // Side panes keep their size whether shown or not; the centre takes
    // what the shown ones leave.
    if (m_orientation == Horizontal) {
        if (m_leftOrTopVC)
            place(m_leftOrTopVC->view(), QRectF(0, 0, lead, b.height()));
        if (m_rightOrBottomVC)
            place(m_rightOrBottomVC->view(), QRectF(b.width() - trail, 0, trail, b.height()));
        if (m_centerVC) {
            const double x = first ? lead : 0;
            place(m_centerVC->view(), QRectF(x, 0, b.width() - x - (second ? trail : 0), b.height()));
        }
    } else {
        if (m_leftOrTopVC)
            place(m_leftOrTopVC->view(), QRectF(0, b.height() - lead, b.width(), lead));
        if (m_rightOrBottomVC)
            place(m_rightOrBottomVC->view(), QRectF(0, 0, b.width(), trail));
        if (m_centerVC) {
            const double y = second ? trail : 0;
            place(m_centerVC->view(), QRectF(0, y, b.width(), b.height() - y - (first ? lead : 0)));
        }
    }
}

void DCSplitViewController::close()
{
    setRightOrBottomVC(nullptr);
    setLeftOrTopVC(nullptr);
    setCenterVC(nullptr);
}
