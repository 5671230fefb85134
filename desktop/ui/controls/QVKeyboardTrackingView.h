#pragma once
// Hands every key press to its delegate and handles none itself (the
// photo detail page's keys).
#include <QWidget>

class QVKeyboardTrackingViewDelegate;

class QVKeyboardTrackingView : public QWidget
{
    Q_OBJECT
public:
    explicit QVKeyboardTrackingView(QWidget* parent = nullptr);

    QVKeyboardTrackingViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVKeyboardTrackingViewDelegate* delegate) { m_delegate = delegate; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVKeyboardTrackingViewDelegate* m_delegate = nullptr;
};
