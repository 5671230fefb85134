#pragma once
// The page on which the user chooses how the phone's music takes part in a
// full sync: copy all of the phone's music into the library, send selected
// library playlists, and which side's playlists win. It edits the music
// item of the phone's category options and saves all of the phone's
// options into its sync database row after every change.
#include "OBLNotificationCenter.h"
#include "OBLViewController.h"
#include "PCSyncGroupItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QVBoxLayout>

class QVMusicSettingSyncViewController : public OBLViewController, public PCSyncGroupItemDelegate
{
    Q_OBJECT
public:
    QVMusicSettingSyncViewController();
    ~QVMusicSettingSyncViewController() override;

    // Re-reads the phone's options and the library's playlists (main thread;
    // queued from elsewhere).
    void loadSyncSection();
    void loadSyncSectionThread();
    // Disabled while a sync task is queued.
    void setViewShow();
    void setViewShow(bool show);
    void updateBtn() { setViewShow(true); }

    void ckbImportMusic_Click();
    void ckbSyncPlaylist_Click();
    void ckbSyncBtn_Click() {}
    // Writes the controls into the music item and saves the phone's row.
    void backup();
    void syncGroupItemSelected(PCSyncGroupItem& item) override;

    void notifySyncStarted(const QVariant& object = {});
    void notifySyncFinished(const QVariant& object = {});

    // The controls, for the split view and the tests.
    QCheckBox* ckbImportMusic() const { return m_ckbImportMusic; }
    QCheckBox* ckbSyncPlaylist() const { return m_ckbSyncPlaylist; }
    QComboBox* syncOptionCombo() const { return m_syncOptionCombo; }
    QLabel* lblNone() const { return m_lblNone; }
    const QList<QPointer<PCSyncGroupItem>>& playlistItems() const { return m_items; }
    // Whether the rows may be changed (the list is selectable).
    bool isListSelectable() const { return m_listSelectable; }

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void setRowsEnabled(bool enabled);
    void setListSelectable(bool selectable);
    void clearRows();
    void addRow(const PCSyncGroupPtr& group);
    static void showSyncButnToolTip();
    static void postSyncButtonState(bool state);

    QPointer<QLabel> m_titleFiled;
    QPointer<QLabel> m_lblNone;
    QPointer<QCheckBox> m_ckbSyncBtn;
    QPointer<QCheckBox> m_ckbImportMusic;
    QPointer<QCheckBox> m_ckbSyncPlaylist;
    QPointer<QWidget> m_playlistView;
    QPointer<QVBoxLayout> m_playlistLayout;
    QPointer<QLabel> m_syncOptionField;
    QPointer<QComboBox> m_syncOptionCombo;
    QList<PCSyncGroupPtr> m_groups;
    QList<QPointer<PCSyncGroupItem>> m_items;
    bool m_listSelectable = false;
    bool m_editingEnabled = false;
    OBLNotificationCenter::ObserverId m_createPlaylistObserver{};
};
