#pragma once
// The two first-run tips: tip 1 points at the left column (drag items out
// to the computer or the phone), tip 2 at an item's phone indicator in the
// music or gallery browser (a click sends it or takes it off). Each stays
// until the user closes it with its own button, which is remembered in the
// user defaults for good. This one object decides when a tip may show,
// where it points, when it follows the layout, and closes the tips a view
// path leaves behind. The tips float beside the window without taking the
// keyboard or the clicks: the window stays usable under them.
//
// Main thread, except showToolTip1 and showToolTip2, which move there.
#include "OBLViewController.h"
#include "PCPopupMouseEnteredWindow.h"
#include "QVToolTipViewController.h"

#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>

class PCHoverTableView;
class QVToolTipBrowser;

class QVPopupToolTipViewController : public OBLViewController, public QVQVToolTipViewControllerDelegate
{
    Q_OBJECT
public:
    static inline const QString toolTip1Key = QStringLiteral("ToolTip1");
    static inline const QString toolTip2MusicKey = QStringLiteral("ToolTip2_4music");
    static inline const QString toolTip2GalleryKey = QStringLiteral("ToolTip2_4gallery");

    QVPopupToolTipViewController();
    ~QVPopupToolTipViewController() override;

    static std::shared_ptr<QVPopupToolTipViewController> sharedQVPopupToolTipViewController();
    static std::shared_ptr<QVPopupToolTipViewController> makeSingleton();

    // Closes the tips that do not belong to the current path; answers false
    // (never a refusal of the path).
    bool setViewPath() override;

    void showToolTip();
    void showToolTip1();
    // Shows tip 2, or moves it when it is up. Virtual for the pages' tests.
    virtual void showToolTip2();
    // The user closed a tip: closed, and remembered for good.
    void closeVC(QVToolTipViewController* controller) override;
    // Close without remembering anything.
    void closeToolTipVC1();
    virtual void closeToolTipVC2();
    void closeAllToolTip();
    // Lets go of both contents without closing their windows.
    void deallocToolTipVC();

    // True while tip 2 has content or a window.
    virtual bool showingToolTip2() const;
    bool showingToolTip1() const { return m_toolTipVC1 || m_toolTipWindow1; }

    // After a layout change (zoom, full screen): the tips follow.
    bool shouldChangePoint1();
    bool shouldChangePoint2();
    bool shouldChangePointAll();

    // The browsers' lists: tip 2 hides while one scrolls and comes back at
    // the item that ends up at the top.
    void startScrolling();
    void endScrolling(qint64 firstVisibleRow);
    void cleanMark() { m_rowIndex = 0; }

    // Makes and shows the bubble carrying a tip's view at a point of the
    // centre view's window; null while there is no media column.
    PCPopupMouseEnteredWindow* popupMenu(QWidget* view, QPointF point);

    std::shared_ptr<QVToolTipViewController> toolTipVC1() const { return m_toolTipVC1; }
    std::shared_ptr<QVToolTipViewController> toolTipVC2() const { return m_toolTipVC2; }
    PCPopupMouseEnteredWindow* toolTipWindow1() const { return m_toolTipWindow1; }
    PCPopupMouseEnteredWindow* toolTipWindow2() const { return m_toolTipWindow2; }
    qint64 rowIndex() const { return m_rowIndex; }
    void setRowIndex(qint64 row) { m_rowIndex = row; }
    bool isScrolling() const { return m_isScrolling; }
    bool closeWhenSearch() const { return m_closeWhenSearch; }
    void setCloseWhenSearch(bool value) { m_closeWhenSearch = value; }
    // A no-items label hid or appeared: hiding brings the second tip back if
    // the label's appearing closed it; appearing closes that tip while up.
    void noItemsLabelHidden(bool hidden);
    // Where tip 2 points now; (0, 0) while it is closed.
    QPointF toolTip2Point() const { return m_lastPoint2; }
    // The second tip as its showing records it (the no-items labels' tests).
    void setToolTip2(std::shared_ptr<QVToolTipViewController> controller, QWidget* window, QPointF point);

    // The anchors the browsers give (window coordinates, Qt's top-left).
    // Song list: the column before which the "Indicator" column ends, two
    // thirds into it, on the row the list's length and the top row pick;
    // raised by the browser's action bar.
    static QPointF songTableAnchor(const PCHoverTableView& table, QWidget* window, qreal actionBarHeight,
                                   qint64 itemCount, qint64 rowIndex);
    // A collection item on screen: the right end and middle of its indicator.
    static QPointF collectionItemAnchor(const QWidget& indicator, QWidget* window);
    // An item scrolled out of view, measured on a cell made for it: the
    // indicator's frame in the cell (y up), the browser's height (less 80 for
    // the gallery), the cell's and its group header's heights, the
    // collection's right inset. The answer is y up.
    static QPointF scrolledOutAnchor(const QRectF& indicator, qreal browserHeight, qreal cellHeight,
                                     qreal headerHeight, qreal edgeRight);

protected:
    // The page in the media column, when it is a browser with tips.
    virtual QVToolTipBrowser* centreBrowser() const;

private:
    std::optional<QPointF> toolTip1Point() const;
    std::optional<QPointF> toolTip2Anchor() const;
    void showToolTip2MainThread();
    std::shared_ptr<QVToolTipViewController> makeContent(const QString& key, const QString& text);
    // The tip's view in a new bubble at the point; the old bubble goes.
    PCPopupMouseEnteredWindow* movePopup(QVToolTipViewController& content, PCPopupMouseEnteredWindow* old,
                                         QPointF point);

    std::shared_ptr<QVToolTipViewController> m_toolTipVC1;
    std::shared_ptr<QVToolTipViewController> m_toolTipVC2;
    qint64 m_rowIndex = 0;
    bool m_isScrolling = false;
    bool m_closeWhenSearch = false;
    QPointF m_lastPoint2;
    QPointer<PCPopupMouseEnteredWindow> m_toolTipWindow1;
    QPointer<PCPopupMouseEnteredWindow> m_toolTipWindow2;
    // The no-items labels' tests record a plain window as tip 2's.
    QPointer<QWidget> m_recordedWindow2;
};
