#pragma once
// The device bar: the connected phone's status line, a striped busy bar
// while it connects, and the sync button, with a tool tip pointing at the
// button after a sync setting changed (at most three times per phone, once
// per connection).
#include "OBLClock.h"
#include "OBLNotificationCenter.h"
#include "QVBaseProcBarViewController.h"

#include <QPointer>

#include <memory>
#include <mutex>

class PCGenerallyButton;
class PCTextField;
class QProgressBar;
class QVDeviceProBarViewControllerDelegate;
class QVSyncButnToolTipViewController;

class QVDeviceProBarViewController : public QVBaseProcBarViewController
{
    Q_OBJECT
public:
    explicit QVDeviceProBarViewController(const QString& operationID);
    ~QVDeviceProBarViewController() override;

    std::shared_ptr<QVDeviceProBarViewControllerDelegate> devicePBVCDelegate() const;
    void setDevicePBVCDelegate(const std::shared_ptr<QVDeviceProBarViewControllerDelegate>& delegate);

    // Any thread.
    void start(const QString& title) override;
    void progressing(double progress, const QString& title) override;
    void finishProgress() override;
    void deviceVanished() override;

    // Main thread.
    void setProgressBarTitle(const QString& title);
    void startMainThread(const QString& title);
    void restoreToInitial() override;
    // The argument is not used: the state comes from the current phone.
    void updateSyncButnState(bool on) override;
    void syncAction();
    // The title's bottom edge to y (from the bar's bottom).
    void beginAnimation(float y);
    void showSyncButnToolTip();
    void removeToolTip();
    // Shows content in a bubble pointing at the anchor; null.
    QWidget* popupMenu(QWidget* anchor, QWidget* content);
    // -1 without a current phone, else the phone's tool-tip count so far.
    int calculateToolTipCount() const;
    void disTimer();

    PCTextField* titleField();
    PCGenerallyButton* syncButton();
    QProgressBar* progressIndicator();
    std::shared_ptr<QVSyncButnToolTipViewController> syncToolTipVC() const { return m_syncToolTipVC; }
    bool hasShowToolTip() const { return m_hasShowToolTip; }

    // The title's bottom edge while the phone connects, from the bar's bottom.
    static inline constexpr float raisedTitleY = 46.0f;

protected:
    std::unique_ptr<QWidget> loadView() override;
    void viewDidLoad() override;
    // The bar's view resized: the title is placed again for its height.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The title's width: up to the Sync button while it shows, the whole
    // bar otherwise.
    void fitTitleBesideSyncButton();

    void progress();
    // The title's bottom edge centred vertically.
    float centredTitleY();
    // The title where the last beginAnimation asked, for the view's height now.
    void placeTitle();

    mutable std::mutex m_delegateLock;
    std::weak_ptr<QVDeviceProBarViewControllerDelegate> m_delegate;
    QPointer<PCTextField> m_progressTitle;
    QPointer<PCGenerallyButton> m_syncButn;
    QPointer<QProgressBar> m_progressIndicator;
    std::shared_ptr<OBLClock> m_timerClock;
    OBLClock::TimerId m_connectingTimer = 0;
    std::shared_ptr<QVSyncButnToolTipViewController> m_syncToolTipVC;
    bool m_hasShowToolTip = false;
    // Raised while the phone connects, else centred (placeTitle).
    bool m_titleRaised = false;
    OBLNotificationCenter::ObserverId m_syncButnObserver = 0;
};
