#pragma once
// The gallery page's settings mode: the gallery settings pane of the older
// tree. Its synchronisation controls follow the connected phone.
#include "PCMediaViewController.h"

class PCGallerySettingView;

class PCGallerySettingsViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCGallerySettingsViewController();
    ~PCGallerySettingsViewController() override;

    // Re-reads the connected phone for the synchronisation controls.
    virtual void updateSyncState();
    PCGallerySettingView* settingView() const { return m_settingView; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    PCGallerySettingView* m_settingView = nullptr;
};
