#pragma once
// The borderless dialog window of the older window tree: translucent and
// moved by dragging its background, with the usual key handling.
#include <QDialog>
#include <QPoint>


class QVWindow : public QDialog
{
    Q_OBJECT
public:
    explicit QVWindow(QWidget* parent = nullptr);

    // Into the middle of the main screen.
    void center();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_dragFrom;
    bool m_dragging = false;
};
