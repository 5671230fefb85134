#pragma once
// The common progress bar: a title, the bar and a Stop button, which is
// disabled when pressed while the task is asked, on a background thread,
// to stop (the bar's progress delegate).
#include "QVBaseProcBarViewController.h"

#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

class QVCommonProBarViewController : public QVBaseProcBarViewController
{
    Q_OBJECT
public:
    QVCommonProBarViewController(int commonType, const QString& operationID);

    // Breaking: the bar finishes and the block runs at once. Otherwise the
    // bar first waits until its indicator has reached 1. The block runs on
    // the calling thread. YES.
    bool executeProcBarVCBlock(const std::function<void()>& block, bool isBreak) override;

    // Main thread: the Stop button's action.
    void stopClicked();
    QPushButton* stopButton();

protected:
    std::unique_ptr<QWidget> loadView() override;
    void updateView() override;

private:
    QPointer<QLabel> m_titleLabel;
    QPointer<QProgressBar> m_bar;
    QPointer<QPushButton> m_stopButton;
};
