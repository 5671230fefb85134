#pragma once
// A scroll view on the light grey (242, 242, 242) whose wheel scrolling can
// be switched off: a wheel event is then neither scrolled nor passed on.
#include <QScrollArea>

class QVScrollerBackgroundView : public QScrollArea
{
    Q_OBJECT
public:
    explicit QVScrollerBackgroundView(QWidget* parent = nullptr);

    bool disableScroll() const { return m_disableScroll; }
    void setDisableScroll(bool disable) { m_disableScroll = disable; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    bool m_disableScroll = false;
};
