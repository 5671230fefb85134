#pragma once
// The highlight player's floating progress window: a transparent strip over
// the movie with its slider and the elapsed and remaining time. It follows
// the player's reports ("QUOVAVIDEOPROCESS") and tells where the user moved
// its slider ("QUOVAVIDEOPROCESSDRAG"). A raised overlay widget of the
// movie's window; its alpha is 0 (hidden) or 1 (shown). Main thread.
#include "OBLNotificationCenter.h"
#include "PCQuovaVideoProcessBar.h"

#include <QWidget>

class PCQuovaVideoProcessSlider;
class QLabel;

class PCQuovaVideoWindow : public QWidget, public PCQuovaVideoProcessBarDelegate
{
    Q_OBJECT
public:
    static constexpr int TimeGrey = 168;

    explicit PCQuovaVideoWindow(QWidget* parent = nullptr);
    ~PCQuovaVideoWindow() override;

    PCQuovaVideoProcessSlider* quovaVideoProcessSlider() const { return m_quovaVideoProcessSlider; }
    QLabel* leftTime() const { return m_leftTime; }
    QLabel* rightTime() const { return m_rightTime; }
    double totalValue() const { return m_totalValue; }
    void setTotalValue(double seconds) { m_totalValue = seconds; }
    // 0 hides the window, anything else shows it.
    double alphaValue() const { return m_alphaValue; }
    void setAlphaValue(double alpha);

    void quovaVideoProgressChanged(const OBLNotification& notification);
    // The slider moved; it keeps the value it took.
    void quovaProcess();
    void mouseOnProcessView(PCQuovaVideoProcessBar* bar) override { Q_UNUSED(bar) }
    void mouseOutProcessView(PCQuovaVideoProcessBar* bar) override { Q_UNUSED(bar) }

private:
    PCQuovaVideoProcessSlider* m_quovaVideoProcessSlider = nullptr;
    QLabel* m_leftTime = nullptr;
    QLabel* m_rightTime = nullptr;
    double m_totalValue = 0;
    double m_alphaValue = 1;
    OBLNotificationCenter::ObserverId m_progressObserver = 0;
};
