#pragma once
// The older window tree's More page.
#include "PCMediaViewController.h"

#include <memory>

class PCMediaToolbarViewController;

class PCMoreViewController : public PCMediaViewController
{
    Q_OBJECT
public:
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

private:
    bool m_isNewDevice = false;
    std::shared_ptr<PCMediaToolbarViewController> m_toolbarViewController;
};
