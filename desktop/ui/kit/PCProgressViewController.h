#pragma once
// An embeddable progress view: a title, a bar and a Stop button that asks
// the progress delegate to stop.
#include "OBLViewController.h"

#include <QPointer>

#include <memory>

class PCProgressIndicator;
class PCProgressViewController;
class QLabel;
class QPushButton;

class PCProgressViewDelegate
{
public:
    virtual ~PCProgressViewDelegate() = default;
    virtual bool answersStopProgress() const { return true; }
    virtual void stopProgress(PCProgressViewController* progressView) = 0;
};

class PCProgressViewController : public OBLViewController
{
    Q_OBJECT
public:
    PCProgressViewController();
    ~PCProgressViewController() override;

    // Not owned.
    void setProgressDelegate(const std::shared_ptr<PCProgressViewDelegate>& delegate) { m_progressDelegate = delegate; }
    std::shared_ptr<PCProgressViewDelegate> progressDelegate() const { return m_progressDelegate.lock(); }

    // Main thread.
    PCProgressIndicator* connectingIndicator();
    QLabel* titleField();
    QPushButton* stopButton();
    void stopProgressAction();

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;

private:
    std::weak_ptr<PCProgressViewDelegate> m_progressDelegate;
    QPointer<PCProgressIndicator> m_connectingIndicator;
    QPointer<QLabel> m_titleField;
    QPointer<QPushButton> m_stopButton;
};
