#pragma once
// The public face of the Pimora bundle: the PIM interface the desktop
// drives one category at a time, and the delegate the bundle asks while a
// category runs. Both are abstract; the bundle's manager makes the
// interface, the desktop's device operation is the delegate.
#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class PCDevice;

class PimoraDelegate
{
public:
    virtual ~PimoraDelegate() = default;

    // The share of the phone's contacts a step would delete; false aborts
    // the step. The bundle's thread waits for the answer.
    virtual bool needDelMore(const QVariant& value) = 0;
    // The phone is busy with another update: true contacts, false calendar.
    virtual void isDoingASync(bool contacts) = 0;
    virtual void updateProcess(const QVariant& process, const QVariant& inProcess) = 0;
    // Items of the computer's store the module's run left as they are
    // because they could not be read (file names), for the user.
    virtual void itemsNotRead(int module, const QStringList& names)
    {
        (void)module;
        (void)names;
    }
};

class IPimora
{
public:
    // Modules, the number every call below takes.
    enum Module : int {
        OutlookContacts = 0,
        OutlookCalendar = 1,
        AddressBook = 2,
        Calendar = 3,
        SafariBookmarks = 4,
        ChromeBookmarks = 5,
        FirefoxBookmarks = 6,
    };
    // getSyncStatus answers.
    enum Status : int { Failed = -2, Stopped = 0, Running = 1 };

    virtual ~IPimora() = default;

    // Prepares the phone-side objects and loads the plug-ins.
    virtual void initWithID(const std::shared_ptr<PCDevice>& device, const QString& path, bool iPhoneMigration) = 0;
    virtual void exitSync() = 0;
    // Not owned; null clears it.
    virtual void setDelegate(PimoraDelegate* delegate) = 0;
    // The calendar window; both empty for no window.
    virtual void setSyncPeriod(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end) = 0;
    // rule 0, 1 or 2, as the sync-setting pages chose it.
    virtual void setSyncRules(int module, int rule) = 0;
    // True when the module's plug-in exists and started.
    virtual bool startSync(int module) = 0;
    virtual void stopSync(int module) = 0;
    // Percent, 0 to 100, of the running plug-in.
    virtual int getSyncProcess(int module) = 0;
    virtual int getSyncStatus(int module) = 0;
    // True when the module's plug-in is loaded and its application present;
    // a manager that knows no modules offers none.
    virtual bool isModuleAvaliable(int module)
    {
        (void)module;
        return false;
    }
};
