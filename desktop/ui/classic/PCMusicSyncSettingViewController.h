#pragma once
// The music and gallery sync settings of the connected phone: whether the
// category is synchronised, all of it or chosen playlists or albums,
// whether the phone's music or camera photos come to the library, and (for
// music) which side wins a playlist that differs. Each page edits its row
// of the phone's options and writes all six options to the phone's sync
// database. The two pages share everything but their texts, their list's
// source and a few orders of steps, told in PCMusicSyncSettingViewController.cpp.
#include "PCCheckBox.h"
#include "PCComboButton.h"
#include "PCContentSyncViewController.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"
#include "PCSyncGroupItem.h"

#include <QLabel>
#include <QList>
#include <QPointer>

#include <memory>

class PCDeviceMediaData;
class PCListViewController;
class PCSyncDevice;
class QSortFilterProxyModel;
class QStandardItemModel;

class PCLibrarySyncSettingViewController : public PCContentSyncViewController, public PCSyncGroupItemDelegate
{
    Q_OBJECT
public:
    enum class Kind { Music, Gallery };
    // Mode bits of the row's option.
    static constexpr qint64 importBit = 2;
    static constexpr qint64 syncBit = 4;
    static constexpr qint64 allBit = 8;
    static constexpr qint64 selectedBit = 16;
    // Phones of this total size or less cannot synchronise music or albums.
    static constexpr quint64 smallestStorage = 52428799;

    ~PCLibrarySyncSettingViewController() override;

    Kind kind() const { return m_kind; }
    bool isAdjusted() const { return m_isAdjusted; }

    void activate() override;
    void deactivate() override;
    void backup();
    void updateBackState(int state) override { setActivateStatus(state); }

    // The controls' actions; each reads its own control's state.
    void import();
    void sync();
    void all();
    void selected();
    void conflict();
    void syncGroupItemSelected(PCSyncGroupItem& item) override;
    void ok();

    QLabel* titleField() const { return m_titleField; }
    PCStdCheckBox* importChck() const { return m_importChck; }
    PCStdCheckBox* syncChck() const { return m_syncChck; }
    PCCheckBox* allButton() const { return m_allButton; }
    PCCheckBox* selectedButton() const { return m_selectedButton; }
    QLabel* syncOptionField() const { return m_syncOptionField; }
    PCComboButton* syncOptionCombo() const { return m_syncOptionCombo; }
    PCStdButton* okButn() const { return m_okButn; }
    PCListViewController* listViewController() const { return m_listViewController.get(); }
    // The list's entries in order, and the item showing each.
    const QList<PCSyncGroupPtr>& groups() const { return m_groups; }
    PCSyncGroupItem* itemOf(qsizetype index) const;
    bool isListSelectable() const { return m_listSelectable; }

protected:
    explicit PCLibrarySyncSettingViewController(Kind kind);
    std::unique_ptr<QWidget> loadView() override;

private:
    std::shared_ptr<PCSyncDevice> currentPhone() const;
    std::shared_ptr<PCDeviceMediaData> pageRow(const PCSyncDevice& phone) const;
    void fillGroups(const QVariantList& chosen, const QString& phoneUUID);
    void setGroups(const QList<PCSyncGroupPtr>& groups);
    void setGroupsEnabled(bool enabled);
    void setListSelectable(bool selectable);
    void adjustedSave();
    bool refusedForSpace();

    const Kind m_kind;
    bool m_isAdjusted = false;
    bool m_listSelectable = false;
    QList<PCSyncGroupPtr> m_groups;
    QList<QPointer<PCSyncGroupItem>> m_items;
    QPointer<QLabel> m_titleField;
    QPointer<PCStdCheckBox> m_importChck;
    QPointer<PCStdCheckBox> m_syncChck;
    QPointer<PCCheckBox> m_allButton;
    QPointer<PCCheckBox> m_selectedButton;
    QPointer<QWidget> m_listView;
    QPointer<QLabel> m_syncOptionField;
    QPointer<PCComboButton> m_syncOptionCombo;
    QPointer<PCStdButton> m_okButn;
    QPointer<QStandardItemModel> m_groupModel;
    QPointer<QSortFilterProxyModel> m_arrayController;
    std::shared_ptr<PCListViewController> m_listViewController;
};

class PCMusicSyncSettingViewController : public PCLibrarySyncSettingViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicSyncSettingViewController";
    PCMusicSyncSettingViewController() : PCLibrarySyncSettingViewController(Kind::Music) {}

    PCCheckBox* allMusic() const { return allButton(); }
    PCCheckBox* selectedPlaylist() const { return selectedButton(); }
};
