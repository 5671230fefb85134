#pragma once
// A split view of a centre pane and a right or bottom pane, each a view
// controller; the second pane can be hidden and shown again.
#include "OBLViewController.h"

#include <Qt>

#include <memory>

class QSplitter;

class DCSplitViewController : public OBLViewController
{
    Q_OBJECT
public:
    explicit DCSplitViewController(Qt::Orientation orientation = Qt::Vertical);
    ~DCSplitViewController() override;

    // Main thread.
    std::shared_ptr<OBLViewController> centerVC() const { return m_centerVC; }
    void setCenterVC(std::shared_ptr<OBLViewController> pane);
    std::shared_ptr<OBLViewController> rightOrBottomVC() const { return m_rightOrBottomVC; }
    void setRightOrBottomVC(std::shared_ptr<OBLViewController> pane);

    // Main thread: hides (YES) or shows (NO) the second pane; nothing when it
    // is in that state already. The panes do not animate.
    void showHideRightOrBottomViewController(bool hide, bool animated);
    bool isRightOrBottomHidden() const { return m_rightOrBottomHidden; }

protected:
    std::unique_ptr<QWidget> loadView() override;
    // Puts the panes' views into the split view (main thread, view loaded).
    void installPanes();

private:
    const Qt::Orientation m_orientation;
    std::shared_ptr<OBLViewController> m_centerVC;
    std::shared_ptr<OBLViewController> m_rightOrBottomVC;
    bool m_rightOrBottomHidden = false;
    QSplitter* m_splitter = nullptr; // owned by the view
};
