#pragma once
// A title button for the phone's name: the title is black whether or not the
// pointer is over it, and a title too long for the button loses its tail.
#include "PCStdTitleButton.h"

class PCDeviceTitleButton : public PCStdTitleButton
{
    Q_OBJECT
public:
    explicit PCDeviceTitleButton(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    PCAttributedTitle normalString() const { return m_normal; }
    PCAttributedTitle hoverString() const { return m_hover; }
    PCAttributedTitle shownTitle() const { return isHover() ? m_hover : m_normal; }
    // The title as it fits the button's width.
    QString drawnText() const;

protected:
    void buttonEvent(PCButtonEvent event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PCAttributedTitle m_normal;
    PCAttributedTitle m_hover;
};
