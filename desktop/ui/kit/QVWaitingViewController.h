#pragma once
// The small waiting dialog: "Waiting_Infomation" over a busy bar that a
// 1/30 s timer (on the clock in force) keeps full while the work runs. The
// page that opens it starts its work first and calls closeWindow when the
// work is done; the dialog then answers 1.
#include "QVWindowViewController.h"

#include "OBLClock.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

// The busy bar: filled to its value, with stripes that move one step per
// tick while it runs.
class QVWaitingBar : public QWidget
{
    Q_OBJECT
public:
    explicit QVWaitingBar(QWidget* parent = nullptr);
    int value() const { return m_value; }
    void setValue(int value);
    // One step of the stripes.
    void step();
    int phase() const { return m_phase; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_value = 0;
    int m_phase = 0;
};

class QVWaitingViewController : public QVWindowViewController
{
    Q_OBJECT
public:
    QVWaitingViewController();
    ~QVWaitingViewController() override;

    // Scripts answer it by this key.
    QString presenterKey() const override { return QStringLiteral("QVWaitingViewController"); }

    // Main thread, or posted there: stops the bar, answers 1 and closes.
    void closeWindow() override;
    // The timer's tick: the bar is full.
    void progress();
    // Stops the timer.
    void disTimer();

    // Main thread, once the view is loaded.
    QVWaitingBar* progressIndicator() const { return m_progressIndicator; }
    QLabel* progressField() const { return m_progressField; }
    bool isAnimating() const { return m_time != 0; }
    int ticks() const { return m_ticks; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    QPointer<QVWaitingBar> m_progressIndicator;
    QPointer<QLabel> m_progressField;
    OBLClock::TimerId m_time = 0;
    std::shared_ptr<OBLClock> m_clock;
    int m_ticks = 0;
};
