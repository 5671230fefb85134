#pragma once
// The older window tree's settings page.
#include "PCMediaViewController.h"

class PCSettingViewControllerDeleagte
{
public:
    virtual ~PCSettingViewControllerDeleagte() = default;
    // The page's OK button.
    virtual void settingFinished(QObject* sender) { (void)sender; }
};

class PCSettingViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCSettingViewController();
    ~PCSettingViewController() override;

    // Not owned.
    PCSettingViewControllerDeleagte* settingDelegate() const { return m_settingDelegate; }
    void setSettingDelegate(PCSettingViewControllerDeleagte* delegate) { m_settingDelegate = delegate; }
    // Opens the page on one of its panes.
    virtual void enterSettings(int item);

private:
    PCSettingViewControllerDeleagte* m_settingDelegate = nullptr;
};
