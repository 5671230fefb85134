#pragma once
// The older window tree's Files page.
#include "PCMediaViewController.h"

class PCFilesViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    PCFilesViewController();
    ~PCFilesViewController() override;

    // Stores the flag only.
    void setEnableFilesBrowser(bool enable) { m_enableFilesBrowser = enable; }
    bool isFilesBrowserEnabled() const { return m_enableFilesBrowser; }
    // Enables or disables the phone and memory-card buttons.
    virtual void enableFilesBrowser(bool enable) { m_browserButtonsEnabled = enable; }
    bool areBrowserButtonsEnabled() const { return m_browserButtonsEnabled; }

private:
    bool m_enableFilesBrowser = false;
    bool m_browserButtonsEnabled = false;
};
