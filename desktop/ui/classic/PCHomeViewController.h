#pragma once
// The older window tree's Home page: three row buttons (Summary, Transfer,
// Sync setting) over a content area that shows one child page at a time
// (the phone summary, the transfer page, the sync settings page, and from
// these the PIM categories' own pages over the whole page). Its switches
// are Back steps; a mounted phone set to sync when connected starts its
// sync; while no carrier phone is attached the carrier phones ever seen are
// checked for firmware once a week, and the user is told which of them have
// an upgrade waiting.
//
// Main thread only.
#include "PCMediaViewController.h"
#include "PCModuleContainer.h"
#include "PCMoreDetailDelegate.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class FOTADeviceMgr;
class PCBackgroundView;
class PCMediaToolbarViewController;
class PCSummaryViewController;
class PCTitleButton;

class PCHomeViewController : public PCMediaViewController,
                             public PCMediaViewControllerDelegate,
                             public PCMoreDetailDelegate,
                             public PCMediaSettingDelegate
{
    Q_OBJECT
public:
    // switchGroup's children.
    enum Group : int { summaryGroup = 0, syncSettingGroup = 1, transferGroup = 2 };

    PCHomeViewController();
    ~PCHomeViewController() override;

    // Its phone summary child page; none until it is first shown.
    virtual PCSummaryViewController* summaryViewcontroller() const;
    PCMediaViewController* activeViewController() const { return m_container->activeViewController(); }
    PCModuleContainer& container() const { return *m_container; }

    // With a ready phone the Transfer and Sync-setting buttons show, the
    // Transfer button titled for backups when the phone can be backed up.
    virtual void canShowCapitalButn();
    virtual void enableCapitalButn(bool enable);
    void setEnableCapitalButn(bool enable) { enableCapitalButn(enable); }
    bool isCapitalButnEnabled() const { return m_capitalButnEnabled; }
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

    // Lifecycle, from the window.
    void activate() override;
    void deactivate() override;
    void restoreView() override;
    void updateBackState(int state) override;
    bool acceptDrop() override { return false; }

    // The row buttons' actions (the sender is not read).
    void summaryAction();
    void deviceTransfer();
    void syncSetting();
    // 0 summary, 1 sync settings, 2 transfer; other numbers do nothing.
    void switchGroup(int group);
    void showViewController(PCMediaViewController* show, PCMediaViewController* hide)
    {
        m_container->showViewController(show, hide);
    }
    void UndoDelay() { m_container->undoDelay(); }
    void updateToolbar();

    // The children's calls.
    void mediaViewControllerActivate(PCMediaViewController* page) override;
    void mediaViewControllerDeactivate(PCMediaViewController* page) override;
    void moreMediaDetail(const std::shared_ptr<PCDeviceMediaData>& row) override;
    void deviceMediaSettingFinished(PCMediaViewController* page) override;

    // The weekly firmware-version check and its box (0.01 s after it).
    void weeklyCheckDeviceVersion();
    void dlShowMessageBox();
    // What the box says of the carrier phones: nothing when none has an
    // upgrade waiting. Names enter the message while the ones already in it
    // measure below 1191 points in the 15-point system font
    // (OBLTextMeasure); the full list then becomes the tool tip.
    struct UpgradePrompt
    {
        QString title;
        QString message;
        QString buttonTitle;
        QString toolTip; // set only when the names were cut
        bool cut = false;
    };
    static std::optional<UpgradePrompt> upgradePrompt(const QVariantList& devices);

    // Outlets.
    PCBackgroundView* groupView() const { return m_groupView; }
    QWidget* homeView() const { return m_homeView; }
    PCTitleButton* summaryButn() const { return m_summaryButn; }
    PCTitleButton* transferButn() const { return m_transferButn; }
    PCTitleButton* syncSettingButn() const { return m_syncSettingButn; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    std::shared_ptr<PCMediaToolbarViewController> m_toolbarViewController;
    PCBackgroundView* m_groupView = nullptr;
    QWidget* m_homeView = nullptr;
    PCTitleButton* m_summaryButn = nullptr;
    PCTitleButton* m_syncSettingButn = nullptr;
    PCTitleButton* m_transferButn = nullptr;
    std::shared_ptr<FOTADeviceMgr> m_fotaDeviceMgr;
    bool m_isNewDevice = false;
    bool m_capitalButnEnabled = false;
    std::unique_ptr<PCModuleContainer> m_container;
};
