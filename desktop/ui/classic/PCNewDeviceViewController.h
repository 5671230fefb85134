#pragma once
// The page shown for a phone that is being set up: the phone's settings
// page under a "NEW_DEVICE" title. The settings page is made at each
// activation and dropped at deactivation, so each showing reads the phone's
// current values; its Save is passed on to the host.
#include "PCBackgroundView.h"
#include "PCDeviceSettingsViewController.h"
#include "PCMediaViewController.h"
#include "PCTitleButton.h"

#include <QPointer>
#include <QRect>

#include <memory>

class PCNewDeviceViewControllerDelegate;

class PCNewDeviceViewController : public PCMediaViewController, public PCDeviceSettingsViewControllerDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCNewDeviceViewController";
    // The title's place in the page, and the settings page's top.
    static constexpr QRect titleFrame{20, 10, 300, 24};
    static constexpr int deviceViewTop = 44;

    PCNewDeviceViewController();
    ~PCNewDeviceViewController() override;

    void activate() override;
    void deactivate() override;
    void updateBackState(int state) override;
    // The title button's action: the title stays on.
    void title();
    // The embedded page's Save: the host hears this page finished.
    void deviceSettingFinished(QObject* sender) override;

    // Not owned.
    PCNewDeviceViewControllerDelegate* settingsDelegate() const { return m_settingsDelegate; }
    void setSettingsDelegate(PCNewDeviceViewControllerDelegate* delegate) { m_settingsDelegate = delegate; }

    // Connections of the interface file.
    PCTitleButton* titleButn() const { return m_titleButn; }
    PCBackgroundView* groupView() const { return m_groupView; }
    QWidget* deviceView() const { return m_deviceView; }
    // The embedded settings page while the page is active.
    PCDeviceSettingsViewController* deviceSettingViewController() const { return m_deviceSettingViewController.get(); }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    PCNewDeviceViewControllerDelegate* m_settingsDelegate = nullptr;
    QPointer<PCTitleButton> m_titleButn;
    QPointer<PCBackgroundView> m_groupView;
    QPointer<QWidget> m_deviceView;
    std::shared_ptr<PCDeviceSettingsViewController> m_deviceSettingViewController;
};
