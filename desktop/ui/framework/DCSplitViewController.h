#pragma once
// The building block of the main window: a view holding up to three pane
// controllers' views, a left-or-top pane, a centre pane and a right-or-bottom
// pane, as columns (orientation 0) or rows (orientation 1), the side panes
// of fixed size ("offsets"). Side panes can be hidden and shown; the centre
// takes the room they leave. No divider, no resizing by the user.
//
// Frames are y-up (OBLViewFrame): with B the split view's bounds, orientation
// 1 puts the top pane at y B.height - T and the bottom pane at y 0.
#include "OBLViewController.h"

#include <QRectF>

#include <memory>

class DCSplitViewController : public OBLViewController
{
    Q_OBJECT
public:
    enum Orientation : int { Horizontal = 0, Vertical = 1 };

    explicit DCSplitViewController(int orientation = Vertical);
    // Takes the panes' views back from the split view.
    ~DCSplitViewController() override;

    int orientation() const { return m_orientation; }
    double leftOrTopVCOffset() const { return m_leftOrTopVCOffset; }
    double rightOrBottomVCOffset() const { return m_rightOrBottomVCOffset; }
    std::shared_ptr<OBLViewController> leftOrTopVC() const { return m_leftOrTopVC; }
    std::shared_ptr<OBLViewController> centerVC() const { return m_centerVC; }
    std::shared_ptr<OBLViewController> rightOrBottomVC() const { return m_rightOrBottomVC; }

    // Main thread. Replace a pane; null is ignored (a pane cannot be emptied
    // this way). The outgoing controller is told viewCtrlWillDisappear, the
    // incoming one viewCtrlWillAppear. A side pane put where there was none
    // starts hidden; one put in place of another takes its frame and
    // visibility. Owners insert the centre first: side frames follow it.
    void setCenterVC(std::shared_ptr<OBLViewController> pane);
    void setLeftOrTopVC(std::shared_ptr<OBLViewController> pane);
    void setRightOrBottomVC(std::shared_ptr<OBLViewController> pane);

    // Main thread: a new size for a side pane; the centre moves when the
    // pane is shown. Before the pane exists this only records the value.
    void setLeftOrTopVCOffset(double offset);
    void setRightOrBottomVCOffset(double offset);

    // Main thread: hide (true) or show (false) a side pane; nothing when it
    // is absent or already so. Panes never animate.
    void showHideLeftOrTopViewController(bool hide, bool animated);
    void showHideRightOrBottomViewController(bool hide, bool animated);
    void showHideLeftOrTopViewControllerAnimated(bool animated);
    void showHideRightOrBottomViewControllerAnimated(bool animated);
    bool isLeftOrTopHidden() const;
    bool isRightOrBottomHidden() const;

    // Sets the three panes to null, which the setters ignore: the panes stay.
    virtual void close();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    enum class Side { LeftOrTop, RightOrBottom };
    void setSidePane(Side side, std::shared_ptr<OBLViewController> pane);
    void swapPane(std::shared_ptr<OBLViewController>& slot, std::shared_ptr<OBLViewController> pane);
    void setSideOffset(Side side, double offset);
    void showHideSide(Side side, bool hide);
    QWidget* paneView(const std::shared_ptr<OBLViewController>& pane);
    bool sideShown(Side side);
    // The whole layout again after the split view changed size.
    void layoutPanes();

    const int m_orientation;
    double m_rightOrBottomVCOffset = 0;
    double m_leftOrTopVCOffset = 0;
    std::shared_ptr<OBLViewController> m_centerVC;
    std::shared_ptr<OBLViewController> m_leftOrTopVC;
    std::shared_ptr<OBLViewController> m_rightOrBottomVC;
};
