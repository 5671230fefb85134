#pragma once
// The music display settings page: which folders feed the music library.
// It lists the library's music folders with add and remove buttons, offers
// to import the iTunes library, and offers the sync folders of the cloud
// clients (Dropbox, Google Drive, OneDrive) as music sources. Its choices
// are user defaults the launch reads again; imports and removals go
// through the media operations. Folders leave the library only after the
// user confirms it (QVLibraryRemovalQuestion), also when a cloud client
// seems gone: detecting one is a guess here, and merely opening the page
// must not wipe folders and their playlist entries.
#include "OBLMainThread.h"
#include "OBLViewController.h"

#include <QStringList>

#include <memory>

class OBLOperationQueue;
class PCCheckBox_LineBreak;
class PCStdButton;
class QLabel;
class QListView;
class QScrollArea;
class QStringListModel;

class QVMusicSettingDisplayViewController : public OBLViewController
{
    Q_OBJECT
public:
    explicit QVMusicSettingDisplayViewController(QObject* parent = nullptr);
    ~QVMusicSettingDisplayViewController() override;

    QScrollArea* scView() const { return m_scView; }
    QLabel* titleFiled() const { return m_titleFiled; }
    QLabel* descriptionField() const { return m_descriptionField; }
    QLabel* lblNone() const { return m_lblNone; }
    QListView* watchedCollectionView() const { return m_watchedCollectionView; }
    QStringListModel* musicArrayController() const { return m_musicArrayController; }
    PCStdButton* addButn() const { return m_addButn; }
    PCStdButton* removeButn() const { return m_removeButn; }
    PCCheckBox_LineBreak* ckbItunes() const { return m_ckbItunes; }
    QLabel* cloudField() const { return m_cloudField; }
    PCCheckBox_LineBreak* ckbDropbox() const { return m_ckbDropbox; }
    PCCheckBox_LineBreak* ckbGoogleDriveBox() const { return m_ckbGoogleDriveBox; }
    PCCheckBox_LineBreak* ckbSkyDriveBox() const { return m_ckbSkyDriveBox; }

    // The folders shown, in the list's order.
    QStringList folders() const;
    QStringList selectedFolders() const;

    // Stacks the shown cloud boxes downward from y = 180 under the cloud
    // label at 210 (y-up).
    void clalCkbPosition();
    // Runs the folder chooser (presenter key
    // "QVMusicSettingDisplayViewController.addFolder") and takes its answer.
    void addWatchFolder();
    void openPanelDidEnd(const QStringList& chosen);
    // Asks first; the selected folders leave the library on the removal
    // queue.
    void removeWatchFolder();
    static void removeMusicFolders(const QStringList& folders);
    // mode "import" or "remove" (which selects the first entry).
    void loadIndexedFolders(const QString& mode);
    void ckbItunes_click();
    void ckbDropbox_click();
    void ckbGoogleDriveBox_click();
    void ckbSkyDriveBox_click();
    // The iTunes library's music folder; empty without a library.
    static QString getiTunesPath();

    void notifyWatchedFolderUpdated(const OBLNotification& notification) override;

    // Where the page's removals run, one after the other.
    static std::shared_ptr<OBLOperationQueue> removalQueue();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    struct CloudBox;
    static const CloudBox* cloudBoxes();
    void cloudClicked(const CloudBox& cloud, PCCheckBox_LineBreak* box);
    // Cloud clients that seem gone while chosen: the user decides (once per
    // opening) whether their choices and folders go.
    void reconcileMissingClients(const bool installed[3]);
    void updateRemoveButton();

    QScrollArea* m_scView = nullptr;
    QLabel* m_titleFiled = nullptr;
    QLabel* m_descriptionField = nullptr;
    QLabel* m_lblNone = nullptr;
    QListView* m_watchedCollectionView = nullptr;
    QStringListModel* m_musicArrayController = nullptr;
    PCStdButton* m_addButn = nullptr;
    PCStdButton* m_removeButn = nullptr;
    PCCheckBox_LineBreak* m_ckbItunes = nullptr;
    QLabel* m_cloudField = nullptr;
    PCCheckBox_LineBreak* m_ckbDropbox = nullptr;
    PCCheckBox_LineBreak* m_ckbGoogleDriveBox = nullptr;
    PCCheckBox_LineBreak* m_ckbSkyDriveBox = nullptr;
    bool m_missingClientsAsked = false;
    OBLMainThreadHops m_hops;
};
