#pragma once
// The highlight progress window's bar: the shared image bar (background
// across the view, progress over the value's share of the width, a value
// clamped to 0 .. 1 and ignored when it does not change) with the time it
// stands for and a delegate that no bar tells anything yet.
#include "PCProgressIndicator.h"

class PCQuovaVideoProcessBar;

class PCQuovaVideoProcessBarDelegate
{
public:
    virtual ~PCQuovaVideoProcessBarDelegate() = default;
    virtual void mouseOnProcessView(PCQuovaVideoProcessBar* bar) = 0;
    virtual void mouseOutProcessView(PCQuovaVideoProcessBar* bar) = 0;
};

class PCQuovaVideoProcessBar : public PCProgressIndicator
{
    Q_OBJECT
public:
    explicit PCQuovaVideoProcessBar(QWidget* parent = nullptr);

    // Not owned.
    PCQuovaVideoProcessBarDelegate* quovaVideoProcessBarDelegate() const { return m_quovaVideoProcessBarDelegate; }
    void setQuovaVideoProcessBarDelegate(PCQuovaVideoProcessBarDelegate* delegate)
    {
        m_quovaVideoProcessBarDelegate = delegate;
    }
    // Seconds.
    double currentTime() const { return m_currentTime; }
    void setCurrentTime(double seconds) { m_currentTime = seconds; }

private:
    PCQuovaVideoProcessBarDelegate* m_quovaVideoProcessBarDelegate = nullptr;
    double m_currentTime = 0;
};
