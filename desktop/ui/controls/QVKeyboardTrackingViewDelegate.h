#pragma once
// Takes the key presses of a QVKeyboardTrackingView.
#include <QList>

class QKeyEvent;

class QVKeyboardTrackingViewDelegate
{
public:
    virtual ~QVKeyboardTrackingViewDelegate() = default;
    // One event at a time; the view ignores the answer.
    virtual bool interpretKeyEvents(const QList<QKeyEvent*>& events) = 0;
};
