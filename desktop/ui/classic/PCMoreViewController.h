#pragma once
// The older window tree's More page: the phone's settings and transfer. Two
// tab buttons (Settings, Transfer) over an area that shows the sync settings
// page or the transfer page; the PIM categories' own pages open over the
// whole page from the sync settings. Its switches are Back steps; it relays
// the phone's mount, vanish and sync events to its pages and starts the
// automatic sync of a phone set to sync when connected.
//
// Main thread only.
#include "PCMediaViewController.h"
#include "PCModuleContainer.h"
#include "PCMoreDetailDelegate.h"

#include <memory>

class PCBackgroundView;
class PCMediaToolbarViewController;
class PCTitleButton;

class PCMoreViewController : public PCMediaViewController,
                             public PCMediaViewControllerDelegate,
                             public PCMoreDetailDelegate,
                             public PCMediaSettingDelegate
{
    Q_OBJECT
public:
    // switchGroup's tab pages.
    enum Group : int { syncSettingGroup = 0, transferGroup = 1 };

    PCMoreViewController();
    ~PCMoreViewController() override;

    void setIsNewDevice(bool value) { m_isNewDevice = value; }
    bool isNewDevice() const { return m_isNewDevice; }
    void setToolbarViewController(std::shared_ptr<PCMediaToolbarViewController> toolbar)
    {
        m_toolbarViewController = std::move(toolbar);
    }
    const std::shared_ptr<PCMediaToolbarViewController>& toolbarViewController() const
    {
        return m_toolbarViewController;
    }
    PCMediaViewController* activeDeviceViewController() const { return m_container->activeViewController(); }
    PCModuleContainer& container() const { return *m_container; }

    // Lifecycle, from the window.
    void activate() override;
    void deactivate() override;
    void restoreView() override;
    void updateBackState(int state) override;
    bool acceptDrop() override { return false; }

    // The tab buttons' actions (the sender is not read).
    void syncSetting();
    void deviceTransfer();
    // 0 sync settings, 1 transfer; other numbers do nothing.
    void switchGroup(int group);
    void showViewController(PCMediaViewController* show, PCMediaViewController* hide)
    {
        m_container->showViewController(show, hide);
    }
    void UndoDelay() { m_container->undoDelay(); }
    void updateToolbar();

    // The sub-pages' calls.
    void mediaViewControllerActivate(PCMediaViewController* page) override;
    void mediaViewControllerDeactivate(PCMediaViewController* page) override;
    void moreMediaDetail(const std::shared_ptr<PCDeviceMediaData>& row) override;
    void deviceMediaSettingFinished(PCMediaViewController* page) override;

    // Outlets.
    PCBackgroundView* groupView() const { return m_groupView; }
    QWidget* moreView() const { return m_moreView; }
    PCTitleButton* syncSettingButn() const { return m_syncSettingButn; }
    PCTitleButton* transferButn() const { return m_transferButn; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    PCTitleButton* m_syncSettingButn = nullptr;
    PCTitleButton* m_transferButn = nullptr;
    PCBackgroundView* m_groupView = nullptr;
    QWidget* m_moreView = nullptr;
    std::shared_ptr<PCMediaToolbarViewController> m_toolbarViewController;
    bool m_isNewDevice = false;
    std::unique_ptr<PCModuleContainer> m_container;
};
