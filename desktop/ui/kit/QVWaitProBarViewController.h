#pragma once
// The wait bar: a title, a striped busy bar that runs from load until the
// strip lets the bar go, and a Stop button.
#include "OBLClock.h"
#include "QVBaseProcBarViewController.h"

#include <QPointer>

#include <memory>
#include <mutex>

class PCGenerallyButton;
class PCTextField;
class QProgressBar;
class QVWaitProBarViewControllerDelegate;

class QVWaitProBarViewController : public QVBaseProcBarViewController
{
    Q_OBJECT
public:
    QVWaitProBarViewController(int kind, const QString& operationID);
    ~QVWaitProBarViewController() override;

    std::shared_ptr<QVWaitProBarViewControllerDelegate> waitPBVCDelegate() const;
    void setWaitPBVCDelegate(const std::shared_ptr<QVWaitProBarViewControllerDelegate>& delegate);

    // Main thread.
    void setProgressBarTitle(const QString& title);
    void stopProgressAction();
    void disTimer();

    // Any thread.
    void start(const QString& title) override;
    void finishProgress() override;

    PCTextField* titleField();
    PCGenerallyButton* stopButton();
    QProgressBar* progressIndicator();

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    mutable std::mutex m_delegateLock;
    std::weak_ptr<QVWaitProBarViewControllerDelegate> m_delegate;
    QPointer<PCTextField> m_progressTitle;
    QPointer<QProgressBar> m_progressIndicator;
    QPointer<PCGenerallyButton> m_stopButn;
    std::shared_ptr<OBLClock> m_timerClock;
    OBLClock::TimerId m_time = 0;
};
