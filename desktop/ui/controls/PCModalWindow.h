#pragma once
// The borderless dialog window of message windows: translucent, moved by
// dragging its background, centred on the main screen when made. Return
// runs the controller's ok and Escape its cancel, each only when the
// controller has one; every other key is dropped.
#include <QDialog>
#include <QPoint>

#include <functional>

class PCModalWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PCModalWindow(QWidget* parent = nullptr);

    // Into the middle of the main screen.
    void center();

    // The controller's ok and cancel; an empty one means it has none.
    void setOkAction(std::function<void()> ok) { m_ok = std::move(ok); }
    void setCancelAction(std::function<void()> cancel) { m_cancel = std::move(cancel); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_ok;
    std::function<void()> m_cancel;
    QPoint m_dragFrom;
    bool m_dragging = false;
};
