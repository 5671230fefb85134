#pragma once
// The older window tree's Home page.
#include "PCMediaViewController.h"

#include <memory>

class PCMediaToolbarViewController;
class PCSummaryViewController;

class PCHomeViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCHomeViewController();
    ~PCHomeViewController() override;

    // Its phone summary child page; none until a later page makes it.
    virtual PCSummaryViewController* summaryViewcontroller() const { return nullptr; }
    // With a current phone: the Transfer and sync-setting buttons show.
    virtual void canShowCapitalButn() {}
    virtual void enableCapitalButn(bool enable) { m_capitalButnEnabled = enable; }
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

private:
    bool m_capitalButnEnabled = false;
    bool m_isNewDevice = false;
    std::shared_ptr<PCMediaToolbarViewController> m_toolbarViewController;
};
