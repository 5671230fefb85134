#pragma once
// The base of the pages that edit one sync option of the connected phone
// (music, gallery, contacts, calendar, bookmarks, documents): a page with a
// setting delegate, told when the page is done with a change or OK.
#include "PCMediaViewController.h"

class PCMediaSettingDelegate;

class PCContentSyncViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCContentSyncViewController();
    ~PCContentSyncViewController() override;

    // Not owned; told deviceMediaSettingFinished after a change or on OK.
    PCMediaSettingDelegate* settingDelegate() const { return m_settingDelegate; }
    void setSettingDelegate(PCMediaSettingDelegate* delegate) { m_settingDelegate = delegate; }

    // The value becomes the page's activation status.
    void updateBackState(int state) override;

protected:
    // Tells the setting delegate, when there is one, that this page is done.
    void tellSettingFinished();

private:
    PCMediaSettingDelegate* m_settingDelegate = nullptr;
};
