#pragma once
// The application-update check. The address of the update information is
// the user default "OBLUpdateAddress", which has no default: without an
// address nothing is checked. Fetching and evaluating the update
// information comes with the application-update subsystem.
#include <QString>

#include <atomic>

class OBLError;
class PCAPPUpdateManager;

// Every callback is optional (the defaults do nothing); they come on the
// checking thread.
class APPUpdateDelegate
{
public:
    virtual ~APPUpdateDelegate();
    virtual void newVersionAvaliable(PCAPPUpdateManager* manager, const QString& version);
    virtual void appIsLatestVersion(PCAPPUpdateManager* manager, const QString& version);
    virtual void appUpdateError(PCAPPUpdateManager* manager, const OBLError& error);
};

class PCAPPUpdateManager
{
public:
    PCAPPUpdateManager();
    ~PCAPPUpdateManager();

    static QString updateAddress();

    void setDelegate(APPUpdateDelegate* delegate) { m_delegate = delegate; }
    APPUpdateDelegate* delegate() const { return m_delegate; }
    void setIsBackground(bool background) { m_isBackground.store(background); }
    bool isBackground() const { return m_isBackground.load(); }
    // One check at a time; nothing without an address.
    void startCheck(const QString& address);
    bool isChecking() const { return m_isChecking.load(); }
    // After the device catalogue was replaced: the USB monitor and the
    // device monitoring start again so that both read the new catalogue.
    static void deviceConfigFileUpdated();

private:
    APPUpdateDelegate* m_delegate = nullptr;
    std::atomic<bool> m_isBackground{false};
    std::atomic<bool> m_isChecking{false};
};
