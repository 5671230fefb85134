#pragma once
// What the contacts, calendar and bookmark sync setting pages share: each
// edits one PIM row of the connected phone (which computer application the
// category is synchronised with, for contacts and calendar which side wins
// a conflict, for the calendar how far back events go) and writes the
// phone's options to its sync database at every change, then tells its
// host. The pages differ only by their table (PCPIMSyncSettingViewController.cpp).
//
// An application is offered only when the PIM manager reports its module
// available, and each item keeps its module number: what is stored is the
// module of the item shown, never the item's position.
#include "PCComboButton.h"
#include "PCContentSyncViewController.h"
#include "PCStdButton.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class PCDeviceMediaData;
class PCSyncDevice;
class VersionNumber;

class PCPIMSyncSettingViewController : public PCContentSyncViewController
{
    Q_OBJECT
public:
    enum class Kind { Contacts, Calendar, Bookmarks };

    // Conflict rule bits of a row's syncExternalOption: most recent wins,
    // the computer wins, the phone wins (the conflict combo's items 0 to 2).
    static constexpr qint64 conflictRecent = 0x20;
    static constexpr qint64 conflictComputer = 0x40;
    static constexpr qint64 conflictPhone = 0x80;
    // Calendar range bits: one week, two weeks, one month, one year (the
    // range combo's items 0 to 3).
    static constexpr qint64 rangeOneWeek = 0x02;
    static constexpr qint64 rangeTwoWeeks = 0x04;
    static constexpr qint64 rangeOneMonth = 0x08;
    static constexpr qint64 rangeOneYear = 0x10;

    ~PCPIMSyncSettingViewController() override;

    Kind kind() const { return m_kind; }
    // The storage type of the phone's row this page edits (3, 4 or 6).
    int storageType() const;
    bool isAdjusted() const { return m_isAdjusted; }
    // The module each item of the source combo stands for, in item order.
    const QList<int>& sourceModules() const { return m_sourceModules; }

    // Fills the page from the connected phone's row.
    void activate() override;
    // Writes what is pending, then the page base's deactivation.
    void deactivate() override;
    // Writes the combos into the row and the phone's options into its sync
    // database, while a change is being written and a phone is connected.
    void backup();

    // The combos' actions.
    void syncApp();
    void syncOption();
    void syncStart();
    // Bookmarks: a change like syncApp without the notice step.
    void conflict();
    // backup, then the host hears the page finished.
    void ok();
    // Contacts: the host hears the page finished.
    void updateSyncButtonState();
    // Bookmarks: with a phone connected the notice goes, text and all.
    void showNotice();

    // Connections of the interface file; those a page has not are null.
    QLabel* titleField() const { return m_titleField; }
    QLabel* titleAppField() const { return m_titleAppField; }
    PCComboButton* syncAppCombo() const { return m_syncAppCombo; }
    QLabel* titleStartField() const { return m_titleStartField; }
    PCComboButton* syncStartCombo() const { return m_syncStartCombo; }
    QLabel* titleOptionField() const { return m_titleOptionField; }
    PCComboButton* syncOptionCombo() const { return m_syncOptionCombo; }
    QLabel* noticeField() const { return m_noticeField; }
    PCStdButton* okButn() const { return m_okButn; }

protected:
    explicit PCPIMSyncSettingViewController(Kind kind);

    std::unique_ptr<QWidget> loadView() override;

private:
    std::shared_ptr<PCDeviceMediaData> pageRow(const PCSyncDevice& phone) const;
    void fillSources(PCDeviceMediaData& row);
    // An adjusted save, then the host is told as the page's kind tells it.
    void changed(bool noticeLast);

    const Kind m_kind;
    bool m_isAdjusted = false;
    std::unique_ptr<VersionNumber> m_version;
    QList<int> m_sourceModules;
    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_titleAppField;
    // The title of the application line before a phone's name is filled in.
    QString m_appTitleText;
    QPointer<PCComboButton> m_syncAppCombo;
    QPointer<QLabel> m_titleStartField;
    QPointer<PCComboButton> m_syncStartCombo;
    QPointer<QLabel> m_titleOptionField;
    QPointer<PCComboButton> m_syncOptionCombo;
    QPointer<QLabel> m_noticeField;
    QPointer<PCStdButton> m_okButn;
};
