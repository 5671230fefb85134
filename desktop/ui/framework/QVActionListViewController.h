#pragma once
// The column of large action buttons at the bottom of the left column
// (Delete, Send to phone, Add folder, ...): one button per action code, the
// first code lowest, stacked in a scroll view that scrolls only past ten
// buttons. It sizes the navigation-and-action split's bottom pane to them
// and tells its delegate which button was pressed; what a code means is the
// delegate's.
//
// Main thread only. Frames are y-up (OBLViewFrame).
#include "OBLViewController.h"

#include <QList>

#include <mutex>

class QVActionListDelegate;
class QVCheckButn;
class QVProBackgroundView;
class QVScrollerBackgroundView;

class QVActionListViewController : public OBLViewController
{
    Q_OBJECT
public:
    explicit QVActionListViewController(const QList<int>& codes = {});
    ~QVActionListViewController() override;

    // Pane height for that many buttons: 0 for none, the buttons and their
    // gaps up to ten, 368 beyond (the list then scrolls).
    static double paneHeightForCount(qsizetype count);
    static constexpr int maxButtonsWithoutScroller = 10;

    // Builds every button anew from listArr.
    void reloadView();
    // Replaces the whole list and rebuilds; an empty list changes nothing.
    void addButn(const QList<int>& codes);
    // Removes the buttons of those codes; the others keep their objects,
    // bindings and state and close up.
    void deleteButn(const QList<int>& codes);
    // Lays out the buttons left after a deletion; makes none.
    void updateView();
    // The split's bottom offset follows the number of codes.
    void updateActionVCFrame();
    // Every button's action: all states off, then the delegate hears it.
    void butnAction(QVCheckButn* sender);

    QVActionListDelegate* actionDelegate() const { return m_actionDelegate; }
    void setActionDelegate(QVActionListDelegate* delegate) { m_actionDelegate = delegate; }
    const QList<int>& listArr() const { return m_listArr; }
    void setListArr(const QList<int>& codes) { m_listArr = codes; }
    const QList<QVCheckButn*>& butnArr() const { return m_butnArr; }
    QVScrollerBackgroundView* backgroundScrollView() const { return m_backgroundScrollView; }
    // The first button for that code, or null.
    QVCheckButn* buttonForCode(int code) const;

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    // The layout for the current view size: the scroll view, a document
    // view (a new one when asked) and the buttons of butnArr in list order.
    void layout(bool newDocumentView);
    void layoutEmpty();
    void scrollToTop();

    QVActionListDelegate* m_actionDelegate = nullptr;
    QList<int> m_listArr;
    QList<QVCheckButn*> m_butnArr;
    QVScrollerBackgroundView* m_backgroundScrollView = nullptr;
    QVProBackgroundView* m_documentView = nullptr;
    // Guards butnArr; taken again by the same thread while rebuilding.
    std::recursive_mutex m_butnLock;
};
