#pragma once
// A rectangle of a grid cell that reports the mouse over it, clicks, double
// clicks and right clicks to its delegate (the cell's controller).
#include <QWidget>

class QVMouseTrackingViewDelegate;

class QVMouseTrackingView : public QWidget
{
    Q_OBJECT
public:
    explicit QVMouseTrackingView(QWidget* parent = nullptr);
    ~QVMouseTrackingView() override;

    QVMouseTrackingViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVMouseTrackingViewDelegate* delegate) { m_delegate = delegate; }

    void updateTrackingAreas();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void mouseMoved(const QEvent* event);
    void click(QMouseEvent* event, int clickCount);

    QVMouseTrackingViewDelegate* m_delegate = nullptr;
};
