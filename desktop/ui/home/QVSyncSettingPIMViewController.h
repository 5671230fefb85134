#pragma once
// What the contacts, calendar and bookmarks sync-setting pages share: each
// shows and edits one PIM row of the connected phone's sync options
// (whether it takes part, the computer's application as a PIM module type,
// the conflict rule and, for calendars, the period) and saves the phone's
// options into its sync database at every change. A page is one row of
// the table in the source; the subclasses only name their controls.
//
// The applications offered are those whose PIM module the loaded Pimora
// reports available (bookmarks: also whose browser has left its files on
// this computer); each list entry carries its module, so what is saved is
// always the module of the entry shown.
#include "OBLMainThread.h"
#include "OBLViewController.h"
#include "PCCheckBox_LineBreak.h"

#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QString>

class PCSyncDevice;

class QVSyncSettingPIMViewController : public OBLViewController
{
    Q_OBJECT
public:
    enum class Kind { Contacts, Calendar, Bookmarks };

    // Conflict rule bits of a row's syncExternalOption.
    static constexpr qint64 conflictRecent = 32;
    static constexpr qint64 conflictComputer = 64;
    static constexpr qint64 conflictPhone = 128;
    // Calendar period bits: one week, two weeks, one month, one year.
    static constexpr qint64 periodOneWeek = 2;
    static constexpr qint64 periodTwoWeeks = 4;
    static constexpr qint64 periodOneMonth = 8;
    static constexpr qint64 periodOneYear = 16;
    // The application task queue's type of a phone synchronisation.
    static constexpr int phoneSyncTaskType = 200;

    // The browsers' own files the bookmark plug-ins work on: a browser is
    // offered only where it has left them (the plug-ins' settings first,
    // as they read them).
    static bool safariPreferencesExist();
    static bool chromePreferencesExist();
    static bool firefoxPreferencesExist();

    ~QVSyncSettingPIMViewController() override;

    Kind kind() const { return m_kind; }
    // The phone's row this page edits (2 contacts, 3 calendar, 5 bookmarks).
    int row() const;

    QScrollArea* backgroundView() const { return m_background; }
    QLabel* lblTitle() const { return m_lblTitle; }
    PCCheckBox_LineBreak* ckbSync() const { return m_ckbSync; }
    // The description beside the application list (contacts, bookmarks).
    QLabel* lblSyncDes() const { return m_kind == Kind::Calendar ? nullptr : m_lblApplication.data(); }
    QLabel* lblNotice() const { return m_lblNotice; }

    // Writes the controls into the row and saves the phone's options.
    void backup();
    void ckbSync_Click();
    void syncApp();
    void syncOption();
    // Calendar: the period list's action.
    void syncStart();
    // Locks or unlocks the controls a running synchronisation must not change.
    void setViewShow();
    // A phone synchronisation is queued or running.
    static bool isSync();

    void notifyDeviceMounted(const OBLNotification& notification) override;
    void notifyDeviceVanished(const OBLNotification& notification) override;
    void notifySyncStarted(const OBLNotification& notification) override;
    void notifySyncFinished(const OBLNotification& notification) override;

protected:
    explicit QVSyncSettingPIMViewController(Kind kind, QObject* parent = nullptr);

    std::unique_ptr<QWidget> loadView() override;

    // The lists, for the pages' own names of them; the period list and the
    // conflict list are null on pages without them.
    QComboBox* applicationList() const { return m_applicationList; }
    QComboBox* conflictList() const { return m_conflictList; }
    QComboBox* periodList() const { return m_periodList; }
    QLabel* conflictLabel() const { return m_lblConflict; }
    QLabel* periodLabel() const { return m_lblPeriod; }
    QLabel* applicationLabel() const { return m_lblApplication; }

    // Bookmarks: with a phone connected the notice goes, text and all.
    void showNotice();

private:
    struct Application
    {
        QString title;
        int module;
    };

    // The applications this page offers now, in the page's order.
    QList<Application> offeredApplications() const;
    void fillApplications(const PCSyncDevice& phone);
    static std::shared_ptr<PCSyncDevice> usablePhone();

    const Kind m_kind;
    // Notifications may arrive after a window took the view down.
    QPointer<QScrollArea> m_background;
    QPointer<QLabel> m_lblTitle;
    QPointer<PCCheckBox_LineBreak> m_ckbSync;
    QPointer<QLabel> m_lblApplication;
    QPointer<QComboBox> m_applicationList;
    QPointer<QLabel> m_lblPeriod;
    QPointer<QComboBox> m_periodList;
    QPointer<QLabel> m_lblConflict;
    QPointer<QComboBox> m_conflictList;
    QPointer<QLabel> m_lblNotice;
    OBLMainThreadHops m_hops;
};
