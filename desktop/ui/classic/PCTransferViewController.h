#pragma once
// The phone's backup, restore and iPhone-transfer page: a container that
// shows its entry page while it is active. Every activation makes a fresh
// entry page; deactivation lets it go.
#include "PCMediaViewController.h"

#include <memory>

class PCTransferEnterViewController;

class PCTransferViewController : public PCMediaViewController, public PCMediaViewControllerDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCTransferViewController";

    PCTransferViewController();
    ~PCTransferViewController() override;

    void activate() override;
    void deactivate() override;
    // Back to the entry page.
    void restore();
    void restoreView() override { restore(); }
    // Shows one child and hides the other (either may be null), recording
    // the inverse as a Back step.
    void showViewController(PCMediaViewController* shown, PCMediaViewController* hidden);
    void setFocus() override;

    PCMediaViewController* activeViewController() const { return m_activeViewController; }
    // The home and more pages reach the entry page here to refresh it when a
    // phone comes or goes.
    const std::shared_ptr<PCTransferEnterViewController>& transferEnterViewController() const
    {
        return m_transferEnterViewController;
    }
    void setTransferEnterViewController(std::shared_ptr<PCTransferEnterViewController> page);

    // PCMediaViewControllerDelegate: told on to this page's own delegate.
    void mediaViewControllerActivate(PCMediaViewController* page) override;
    void mediaViewControllerDeactivate(PCMediaViewController* page) override;

private:
    PCMediaViewController* m_activeViewController = nullptr;
    std::shared_ptr<PCTransferEnterViewController> m_transferEnterViewController;
};
