#pragma once
// The highlight bar the user moves: a press on the track (the view less 4
// points at either end) or a drag step that stays on it sets the value and
// sends the action with the slider; beyond either end a drag leaves the
// value where it got to. Release, entry, exit and moves do nothing here.
#include "PCQuovaVideoProcessBar.h"

#include <QPointer>

#include <functional>

class PCQuovaSlider : public PCQuovaVideoProcessBar
{
    Q_OBJECT
public:
    using Selector = std::function<void(PCQuovaSlider* sender)>;
    static constexpr qreal TrackInset = 4;

    explicit PCQuovaSlider(QWidget* parent = nullptr);

    // The target is not owned: once it is gone nothing is sent.
    void setSelector(Selector selector, QObject* target);
    // The value a point gives: (x - 4) / (width - 8), unclamped.
    static double fractionAt(qreal x, qreal width);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void sendAction();

private:
    Selector m_selector;
    QPointer<QObject> m_target;
};
