#pragma once
// The first-run tips' owner: laid over the centre area, told every view
// path so that it can close the tips that do not belong to it. It keeps the
// second tip (sending to the phone) and what the pages' no-items labels need
// of it: whether that tip is up, closing it, and the mark that a label's
// appearing closed it. The tips' own showing is not built yet.
#include "OBLViewController.h"

#include <QPointF>
#include <QPointer>

#include <memory>

class QVToolTipViewController;

class QVPopupToolTipViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVPopupToolTipViewController();
    ~QVPopupToolTipViewController() override;

    // Main thread.
    static std::shared_ptr<QVPopupToolTipViewController> sharedQVPopupToolTipViewController();
    static std::shared_ptr<QVPopupToolTipViewController> makeSingleton();

    // Closes the tips the path leaves behind; never stops the walk's caller
    // from going on (the answer is not a refusal of the path).
    bool setViewPath() override { return false; }
    // The window's size or full-screen state changed: the tips follow.
    void shouldChangePointAll() {}

    // Main thread from here on. Set when the second tip was closed because
    // a page's no-items label appeared; false at start.
    bool closeWhenSearch() const { return m_closeWhenSearch; }
    void setCloseWhenSearch(bool value) { m_closeWhenSearch = value; }

    // True while the second tip's controller exists or its window is still
    // recorded as open.
    virtual bool showingToolTip2() const;
    // Shows the second tip again (not built yet: nothing is shown).
    virtual void showToolTip2() {}
    // Logs, closes the second tip's window, lets go of its controller and
    // window and forgets where it stood.
    virtual void closeToolTipVC2();

    // The second tip as its showing records it.
    void setToolTip2(std::shared_ptr<QVToolTipViewController> controller, QWidget* window, QPointF point);
    QPointF toolTip2Point() const { return m_toolTip2Point; }

private:
    bool m_closeWhenSearch = false;
    std::shared_ptr<QVToolTipViewController> m_toolTipVC2;
    QPointer<QWidget> m_toolTipWindow2;
    QPointF m_toolTip2Point;
};
