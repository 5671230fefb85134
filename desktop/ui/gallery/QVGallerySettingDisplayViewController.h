#pragma once
// The gallery display settings page: which folders feed the gallery
// library. It lists the library's picture folders with add and remove
// buttons, and offers the sync folders of the cloud clients (Dropbox,
// Google Drive, OneDrive) as picture sources. Its choices are user defaults
// the launch reads again; imports and removals go through the media
// operations. A cloud client that seems gone keeps its choice and folders
// until the user confirms their removal (QVLibraryRemovalQuestion): finding
// a client is a guess here, and merely opening the page must not wipe a
// folder's pictures from the library. The list holds every folder the
// gallery shows, the folder of the albums made in Orbilo too; that one
// stays: the albums live there, and the next start would take it back.
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLViewController.h"

#include <QStringList>

#include <array>
#include <memory>

class OBLOperationQueue;
class PCCheckBox_LineBreak;
class PCGenerallyButton;
class QLabel;
class QListView;
class QScrollArea;
class QStringListModel;

class QVGallerySettingDisplayViewController : public OBLViewController
{
    Q_OBJECT
public:
    explicit QVGallerySettingDisplayViewController(QObject* parent = nullptr);
    ~QVGallerySettingDisplayViewController() override;

    QScrollArea* scView() const { return m_scView; }
    QLabel* lblTitle() const { return m_lblTitle; }
    QLabel* lblDes() const { return m_lblDes; }
    QLabel* lblCloud() const { return m_lblCloud; }
    QLabel* lblNone() const { return m_lblNone; }
    PCGenerallyButton* addButn() const { return m_addButn; }
    PCGenerallyButton* removeButn() const { return m_removeButn; }
    QListView* watchedCollectionView() const { return m_watchedCollectionView; }
    QStringListModel* galleryArrayController() const { return m_galleryArrayController; }
    PCCheckBox_LineBreak* ckbDropbox() const { return m_ckbDropbox; }
    PCCheckBox_LineBreak* ckbGoogleDriveBox() const { return m_ckbGoogleDriveBox; }
    PCCheckBox_LineBreak* ckbSkyDriveBox() const { return m_ckbSkyDriveBox; }

    // The folders shown, in the list's order, and the selected ones.
    QStringList folders() const;
    QStringList selectedFolders() const;

    // The presenter key of the folder chooser.
    static const QString addFolderPanelKey; // "QVGallerySettingDisplayViewController.addFolder"

    void addWatchFolder();
    // The chooser's answer: its paths, none when cancelled.
    void openPanelDidEnd(const QStringList& chosen);
    void removeWatchFolder();
    // Off the main thread: waits for the library's removal of the folders.
    static void removeGalleryFolders(const QStringList& folders);
    // reason "import", or "remove" (which selects the first entry).
    void loadIndexedFolders(const QString& reason);
    void ckbDropbox_click();
    void ckbGoogleDriveBox_click();
    void ckbSkyDriveBox_click();
    // Stacks the shown cloud boxes in one column below the cloud label.
    void clalCkbPosition();

    void galleryImported(const OBLNotification& notification);
    // Any thread: compared and reloaded on the main thread.
    void notifyWatchedFolderUpdated(const OBLNotification& notification) override;

    // Where the page's removals run, one after the other; it outlives the
    // page so that a removal finishes after the page has gone.
    static std::shared_ptr<OBLOperationQueue> removalQueue();

protected:
    std::unique_ptr<QWidget> loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CloudBox;
    static const CloudBox* cloudBoxes();
    PCCheckBox_LineBreak* boxOf(int index) const;
    void cloudClicked(int index);
    // Clients that seem gone while chosen or still feeding the library:
    // the user decides (once per opening) whether their choices and folders
    // go.
    void reconcileMissingClients(const std::array<bool, 3>& installed);
    void updateRemoveButton();
    void updateNoneLabel();
    void selectFirstFolder();
    static QStringList indexedFolderPaths();
    // The selected folders that may leave the library.
    QStringList removableFolders(QStringList folders) const;

    QScrollArea* m_scView = nullptr;
    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblDes = nullptr;
    QLabel* m_lblCloud = nullptr;
    QLabel* m_lblNone = nullptr;
    PCGenerallyButton* m_addButn = nullptr;
    PCGenerallyButton* m_removeButn = nullptr;
    QListView* m_watchedCollectionView = nullptr;
    QStringListModel* m_galleryArrayController = nullptr;
    PCCheckBox_LineBreak* m_ckbDropbox = nullptr;
    PCCheckBox_LineBreak* m_ckbGoogleDriveBox = nullptr;
    PCCheckBox_LineBreak* m_ckbSkyDriveBox = nullptr;
    std::array<bool, 3> m_installed{};
    QStringList m_albumFolders; // listed, never removed
    bool m_missingClientsAsked = false;
    OBLNotificationCenter::ObserverId m_importedObserver{};
    OBLMainThreadHops m_hops;
};
