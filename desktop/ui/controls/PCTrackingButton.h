#pragma once
// What the image-drawn buttons share: the pointer's comings and goings,
// presses, releases and drags told to the button as one kind of event each;
// an on/off state that may also be mixed; and, for a button without a
// title, its tool tip as its accessible name.
#include "PCButtonImageState.h"

#include <QAbstractButton>

class PCTrackingButton : public QAbstractButton
{
    Q_OBJECT
public:
    // 0 off, 1 on, -1 mixed. A click on a checkable button leaves mixed.
    int controlState() const { return m_mixed ? -1 : int(isChecked()); }
    void setControlState(int state);

protected:
    explicit PCTrackingButton(QWidget* parent = nullptr);

    // Called after Qt's own handling of the event, if any. A disabled button
    // still hears of presses on it.
    virtual void buttonEvent(PCButtonEvent event);
    // Whether a press at the point starts a click; a refused press goes to
    // the parent.
    virtual bool acceptsPress(const QPointF& point) const;
    // An empty title lets the tool tip name the button.
    void refreshAccessibleName();

    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void nextCheckState() override;

private:
    bool m_mixed = false;
    bool m_pressed = false;
    bool m_dragged = false;
};
