#pragma once
// The Music page's settings mode: the music library's watched and cloud
// folders, the iTunes import, and the connected phone's music sync choices
// (the same option bits as the live window's music sync page), saved to the
// phone's sync database as soon as they change.
#include "PCLibrarySettingsViewController.h"
#include "PCBackgroundScrollView.h"
#include "PCComboButton.h"
#include "PCSyncGroupItem.h"

#include <QVBoxLayout>

class PCMusicSettingsViewController : public PCLibrarySettingsViewController, public PCSyncGroupItemDelegate
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCMusicSettingsViewController";
    // The content's height while a phone shows the sync section.
    static constexpr int settingHeightWithPhone = 650;

    PCMusicSettingsViewController();
    ~PCMusicSettingsViewController() override;

    void activate() override;
    void deactivate() override;

    // A sync ended: the sync section reads the phone again. One starts or
    // the phone goes: the section is greyed.
    virtual void enableAssociatedWithSync() { loadSyncSection(); }
    virtual void disableAssociatedWithSync();

    // The iTunes library's music folder; empty without a library.
    static QString getiTunesPath();
    void importiTunesAction();
    void loadSyncSection();
    void backup();
    void copyFromPhone();
    void selectedPlaylist();
    void conflict();
    void syncGroupItemSelected(PCSyncGroupItem& item) override;

    PCBackgroundScrollView* backgroundScrollView() const { return m_backgroundScrollView; }
    QWidget* settingView() const { return m_settingView; }
    PCStdCheckBox* iTunesButn() const { return m_iTunesButn; }
    QLabel* syncTitleFiled() const { return m_syncTitleFiled; }
    PCStdCheckBox* copyFromPhoneButn() const { return m_copyFromPhoneButn; }
    PCStdCheckBox* selectedPlaylistButn() const { return m_selectedPlaylistButn; }
    QLabel* syncOptionField() const { return m_syncOptionField; }
    PCComboButton* syncOptionCombo() const { return m_syncOptionCombo; }
    const QList<PCSyncGroupPtr>& playlistGroups() const { return m_groups; }
    const QList<QPointer<PCSyncGroupItem>>& playlistItems() const { return m_items; }
    bool isListSelectable() const { return m_listSelectable; }

protected:
    std::unique_ptr<QWidget> loadView() override;
    QWidget* importBox() const override { return m_iTunesButn; }
    void greySyncButton() override { disableAssociatedWithSync(); }
    void updateSyncButn() override { loadSyncSection(); }
    void showSyncView() override { loadSyncSection(); }

private:
    void setRowsEnabled(bool enabled);
    void rebuildRows(const QList<PCSyncGroupPtr>& groups);
    void fitSettingView(bool withPhone);
    // Each setting action saves under isAdjusted, so nothing else saves.
    void adjusted();

    QPointer<PCBackgroundScrollView> m_backgroundScrollView;
    QPointer<QWidget> m_settingView;
    QPointer<PCStdCheckBox> m_iTunesButn;
    QPointer<QLabel> m_syncTitleFiled;
    QPointer<PCStdCheckBox> m_copyFromPhoneButn;
    QPointer<PCStdCheckBox> m_selectedPlaylistButn;
    QPointer<QWidget> m_playlistView;
    QPointer<QVBoxLayout> m_playlistLayout;
    QPointer<QLabel> m_syncOptionField;
    QPointer<PCComboButton> m_syncOptionCombo;
    QList<PCSyncGroupPtr> m_groups;
    QList<QPointer<PCSyncGroupItem>> m_items;
    bool m_listSelectable = false;
    bool isAdjusted = false;
};
