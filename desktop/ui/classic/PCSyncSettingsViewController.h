#pragma once
// The connected phone's sync settings: its name, sync at connection, the
// storage sync writes to, and one row per PIM category.
#include "PCMediaViewController.h"

class PCMoreDetailDelegate;

class PCSyncSettingsViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCSyncSettingsViewController";

    PCSyncSettingsViewController();
    ~PCSyncSettingsViewController() override;

    // Not owned.
    PCMoreDetailDelegate* moreDetailDelegate() const { return m_moreDetailDelegate; }
    void setMoreDetailDelegate(PCMoreDetailDelegate* delegate) { m_moreDetailDelegate = delegate; }

    // A sync ended: the controls that a running sync greys come back.
    virtual void enableAssociatedWithSync() {}
    // A sync started.
    virtual void disableAssociatedWithSync() {}
    // The phone or its media changed: the page reads them again.
    virtual void updateDeviceMediaInfo() {}

private:
    PCMoreDetailDelegate* m_moreDetailDelegate = nullptr;
};
