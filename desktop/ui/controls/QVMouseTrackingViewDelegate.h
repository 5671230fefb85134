#pragma once
// The mouse over one rectangle of a grid cell. Entering is reported as a move.
class QEvent;
class QVMouseTrackingView;

class QVMouseTrackingViewDelegate
{
public:
    virtual ~QVMouseTrackingViewDelegate() = default;
    virtual void mouseTrackingViewClickWithShift(QVMouseTrackingView* view, const QEvent* event) { (void)view, (void)event; }
    virtual void mouseTrackingViewWasDoubleClicked(QVMouseTrackingView* view, const QEvent* event) { (void)view, (void)event; }
    virtual void mouseTrackingViewWasRightClicked(QVMouseTrackingView* view, const QEvent* event) { (void)view, (void)event; }
    virtual void mouseTrackingViewMouseDown(QVMouseTrackingView* view, const QEvent* event) { (void)view, (void)event; }
    virtual void mouseTrackingViewMouseMoved(QVMouseTrackingView* view, const QEvent* event) { (void)view, (void)event; }
    virtual void mouseTrackingViewMouseEntered(QVMouseTrackingView* view, const QEvent* event) { (void)view, (void)event; }
    virtual void mouseTrackingViewMouseExited(QVMouseTrackingView* view, const QEvent* event) { (void)view, (void)event; }
};
