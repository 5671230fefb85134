#pragma once
// The view of one gallery item in the older window tree's grids and rows:
// it follows the mouse, strokes the selection frame and turns presses into
// calls to its delegate. PCContentsDarkView darkens whatever lies under it
// and hands right clicks on to the content view beneath.
#include <QPointer>
#include <memory>
#include <QWidget>

class PCContentView;
class QMouseEvent;

// Every call is optional; the defaults do nothing.
class PCContentViewDeleagte
{
public:
    virtual ~PCContentViewDeleagte() = default;
    virtual void contentViewClickWithShift(PCContentView*, QMouseEvent*) {}
    virtual void contentViewWasDoubleClicked(PCContentView*, QMouseEvent*) {}
    virtual void contentViewWasRightClicked(PCContentView*, QMouseEvent*) {}
    virtual void contentViewMouseDown(PCContentView*, QMouseEvent*) {}
    virtual void contentViewMouseMoved(PCContentView*, QMouseEvent*) {}
    virtual void contentViewMouseEntered(PCContentView*, QMouseEvent*) {}
    virtual void contentViewMouseExited(PCContentView*, QMouseEvent*) {}
};

class PCContentView : public QWidget
{
    Q_OBJECT
public:
    explicit PCContentView(QWidget* parent = nullptr);

    // A view with the same frame, flags and delegate.
    std::unique_ptr<PCContentView> copy() const;

    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool value) { m_isSelected = value; }
    bool isHover() const { return m_isHover; }
    void setIsHover(bool value) { m_isHover = value; }
    // Not owned.
    PCContentViewDeleagte* contentDelegate() const { return m_contentDelegate; }
    void setContentDelegate(PCContentViewDeleagte* delegate) { m_contentDelegate = delegate; }

    // Tells the delegate whether the pointer is over the view now; a view
    // that appears under a resting pointer gets no move event otherwise.
    void createTrackingArea();

    void rightMouseDown(QMouseEvent* event);
    void contentViewMouseDragged(QMouseEvent*) {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void mouseMoved(QMouseEvent* event);
    void mouseExited(QMouseEvent* event);

    bool m_isSelected = false;
    bool m_isHover = false;
    PCContentViewDeleagte* m_contentDelegate = nullptr;
};

class PCContentsDarkView : public QWidget
{
    Q_OBJECT
public:
    explicit PCContentsDarkView(QWidget* parent = nullptr);

    // The first of at most ten ancestors that takes right clicks gets the
    // event; with none it is dropped. Answers the one that took it.
    QWidget* rightMouseDown(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
