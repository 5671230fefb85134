#pragma once
// The common bar: the running task's title, its progress drawn by a
// PCProgressIndicator and a Stop button. Pressing Stop disables the button
// and asks the delegate, on a background thread, to stop the task.
#include "QVBaseProcBarViewController.h"

#include <QPointer>

#include <mutex>

class PCGenerallyButton;
class PCProgressIndicator;
class PCTextField;
class QAbstractButton;

class QVCommonProBarViewController : public QVBaseProcBarViewController
{
    Q_OBJECT
public:
    QVCommonProBarViewController(int commonType, const QString& operationID);
    ~QVCommonProBarViewController() override;

    // The common-bar type (1 general, 2 sync, 3 backup, 4 restore, 5 song
    // information, others "Wait").
    int type() const { return commonType(); }
    // The type's first title.
    static QString getTitleFromCommonPBVCType(int type);

    // Main thread.
    void setProgressBarTitle(const QString& title);
    void setProgress(double progress);
    void setProgressFromNumber(float progress) { setProgress(double(progress)); }
    void enableStopButnWhenUserCancel();

    void start(const QString& title) override;
    // A report of the end (1.0) is painted at once on the main thread.
    void progressing(double progress, const QString& title) override;
    // The delegate's finishProgress with the bar, on the main thread, once
    // the bar has painted what it shows: a task needs no pause for the
    // window to draw its end.
    void finishProgress() override;
    // Breaking: finishProgress and the block at once. Otherwise first waits
    // until the indicator shows 1.0 (set progress 1 before), the bar was let
    // go, or the wait limit passed. The block runs on the calling thread. YES.
    bool executeProcBarVCBlock(const std::function<void()>& block, bool isBreak) override;

    // Main thread: the Stop button's action.
    void stopProgressAction();
    void stopClicked() { stopProgressAction(); }
    QAbstractButton* stopButton();
    PCTextField* titleField();
    PCProgressIndicator* progressIndicator();

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    // Main thread: paints the shown view at once (a visible view only).
    void paintNow();
    // The view shows the title; the bar's title is left as it is.
    void showTitle(const QString& title);

    std::mutex m_executeLock;
    QPointer<PCTextField> m_progressTitle;
    QPointer<PCProgressIndicator> m_progressIndicator;
    QPointer<PCGenerallyButton> m_stopButn;
};
