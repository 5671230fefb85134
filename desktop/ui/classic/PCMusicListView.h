#pragma once
// The view of one song row of the older window tree's music lists: it
// follows the mouse and turns clicks into calls on its row item. Fields and
// views placed inside a row pass their right clicks up to it (its class
// name is what they look for).
//
// Main thread only.
#include "PCSelectedView.h"

#include <memory>

class PCMusicListView;
class QMouseEvent;

// The row item's side of the view. Every call is optional.
class PCListViewDeleagte
{
public:
    virtual ~PCListViewDeleagte() = default;
    virtual void selectWithShift(PCMusicListView*, QMouseEvent*) {}
    virtual void listViewWasDoubleClicked(PCMusicListView*, QMouseEvent*) {}
    virtual void listViewWasRightClicked(PCMusicListView*, QMouseEvent*) {}
    virtual void listViewMouseMove(PCMusicListView*, QMouseEvent*) {}
    virtual void listViewMouseExit(PCMusicListView*, QMouseEvent*) {}
};

class PCMusicListView : public PCSelectedView
{
    Q_OBJECT
public:
    explicit PCMusicListView(QWidget* parent = nullptr);

    // A view with the same frame, selection, delegate and hover flag.
    std::unique_ptr<PCMusicListView> copy() const;

    // Not owned: the item owns its view.
    PCListViewDeleagte* listViewDelegate() const { return m_listViewDelegate; }
    void setListViewDelegate(PCListViewDeleagte* delegate) { m_listViewDelegate = delegate; }
    bool isHover() const { return m_isHover; }
    void setIsHover(bool value) { m_isHover = value; }

    // Tells the delegate whether the pointer rests on the view now: a row
    // that a list moves under a resting pointer gets no move event
    // otherwise.
    void updateTrackingAreas();

    // The pointer's events, also for a null event (the tracking update).
    void mouseEntered(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void mouseExited(QMouseEvent* event);
    void rightMouseDown(QMouseEvent* event);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool pointerInside(const QMouseEvent* event) const;

    PCListViewDeleagte* m_listViewDelegate = nullptr;
    bool m_isHover = false;
};
