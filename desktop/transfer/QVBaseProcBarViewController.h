#pragma once
// One progress bar of the bar area, tagged with the key of the task it
// shows. Callable from any thread: the state changes at once, the view
// follows on the main thread.
#include "OBLViewController.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QVProcBarDelegate;

class QVBaseProcBarViewController : public OBLViewController
{
    Q_OBJECT
public:
    // The kinds QVProcBarViewController::showProBarVC makes.
    enum Kind : int { DeviceBar = 0, CommonBar = 1, WaitBar = 2 };

    QVBaseProcBarViewController(int kind, int commonType, const QString& operationID);
    ~QVBaseProcBarViewController() override;

    int kind() const { return m_kind; }
    int commonType() const { return m_commonType; }
    QString operationID() const { return m_operationID; }

    virtual void start(const QString& title);
    // fraction from 0 to 1.
    virtual void progressing(double fraction, const QString& title);
    // Completes the bar and takes it out of the bar area.
    virtual void finishProgress();
    // The base bar does nothing with the block and answers NO.
    virtual bool executeProcBarVCBlock(const std::function<void()>& block, bool isBreak);

    std::shared_ptr<QVProcBarDelegate> progressDelegate() const;
    void setProgressDelegate(const std::shared_ptr<QVProcBarDelegate>& delegate);

    QString title() const;
    double fraction() const;
    bool isStarted() const;
    bool isFinished() const;

protected:
    // Main thread: show the state now held.
    virtual void updateView() {}
    void scheduleViewUpdate();
    // Blocks until the fraction has reached 1 (or quit interrupts the clock).
    void waitUntilComplete();

private:
    const int m_kind;
    const int m_commonType;
    const QString m_operationID;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QString m_title;
    double m_fraction = 0.0;
    bool m_started = false;
    bool m_finished = false;
    std::weak_ptr<QVProcBarDelegate> m_progressDelegate;
};
