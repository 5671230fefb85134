#pragma once
// A progress bar the user sets by clicking and dragging. The track is the
// view less 4 points at either end; a click on it, or a drag step that stays
// within it, sets the value and sends the action (on every accepted step,
// even when the value did not change).
#include "PCProgressIndicator.h"

#include <QPointer>

#include <functional>

class PCSlider : public PCProgressIndicator
{
    Q_OBJECT
public:
    // Called with the slider.
    using Selector = std::function<void(PCSlider* sender)>;

    explicit PCSlider(QWidget* parent = nullptr);

    // The target is not owned: once it is gone nothing is sent. Without a
    // selector nothing is sent either.
    void setSelector(Selector selector, QObject* target);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRectF track() const;
    void sendAction();

    Selector m_selector;
    QPointer<QObject> m_target;
};
