#pragma once
// What the older window's two library settings pages share: the list of
// watched folders with its add and remove buttons, the Dropbox and Google
// Drive boxes, and the vertical placing of the sections. The folders live in
// the media library as categories of the page's type; the page only asks
// the media operations to import or remove them and lists them back.
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "PCMediaViewController.h"
#include "PCStdButton.h"
#include "PCStdCheckBox.h"

#include <QLabel>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QStringList>
#include <QStringListModel>

#include <memory>

class OBLOperationQueue;

// How the gallery and the music page differ in the shared part.
struct PCLibrarySettingTraits
{
    int categoryType;
    const char* folderModelName;   // "galleryArrayController" / "musicArrayController"
    const char* titleFieldName;    // "importTitleFiled" / "titleFiled"
    const char* titleKey;
    const char* descriptionFieldName;
    const char* descriptionKey;
    const char* cloudTitleKey;
    qreal sectionGap;
    const char* importedNotification;
    const char* dirtyNotification;
    bool pausesMediaTasks;
    bool listsEmptyPaths;
    bool clearsPlayList;
    bool dirtyWhenAddRefused;
    const char* dropboxKey;
    const char* dropboxPathKey;
    const char* googleDriveKey;
    const char* googleDrivePathKey;
};

class PCLibrarySettingsViewController : public PCMediaViewController
{
    Q_OBJECT
public:
    explicit PCLibrarySettingsViewController(const PCLibrarySettingTraits& traits);
    ~PCLibrarySettingsViewController() override;

    // Cloud store types of OBLCloudStoreManager and their library sources.
    static constexpr int dropboxStoreType = 1;
    static constexpr int googleDriveStoreType = 2;

    bool acceptDrop() override { return false; }
    void activate() override;
    void updateBackState(int state) override { setActivateStatus(state); }

    // Moves the cloud and phone sections up or down by which of the cloud
    // boxes and the import box show.
    void relayout();
    // reason "import" or "remove" (which selects the first folder).
    void loadIndexedFolders(const QString& reason);
    // The folder chooser (presenter key: the page's class name followed by
    // ".addFolder") and its answer.
    void addWatchFolder();
    void openPanelDidEnd(const QStringList& chosen);
    void removeWatchFolder();
    void dropAction();
    void googleDriveAvtion();

    // The watched folders shown and the ones selected, in list order.
    QStringList folders() const;
    QStringList selectedFolders() const;
    QString panelKey() const;

    QWidget* syncView() const { return m_syncView; }
    QListView* watchedCollectionView() const { return m_watchedCollectionView; }
    QStringListModel* folderArrayController() const { return m_folderArrayController; }
    PCStdButton* addButn() const { return m_addButn; }
    PCStdButton* removeButn() const { return m_removeButn; }
    QLabel* titleField() const { return m_titleField; }
    QLabel* cloudField() const { return m_cloudField; }
    PCStdCheckBox* dropbox() const { return m_dropbox; }
    PCStdCheckBox* googleDriveBox() const { return m_googleDriveBox; }

    // Where the removals of both pages run, one after the other, given the
    // folder paths (never list positions, which may change meanwhile).
    static std::shared_ptr<OBLOperationQueue> removalQueue();

protected:
    // Builds the title, description, list and buttons into content, whose
    // height is the top of the y-up frames.
    void loadSharedList(QWidget* content);
    // Builds the cloud title and boxes, reads their states, then relayouts.
    void loadSharedCloud(QWidget* content);
    // The import box above the cloud section (iPhoto or iTunes).
    virtual QWidget* importBox() const = 0;
    // The page's own refresh after the shared activation.
    virtual void refreshPhoneSection() {}
    // Asked before the selected folders go; answers the folders that may.
    virtual QStringList foldersAllowedToGo(const QStringList& folders) { return folders; }
    void importLibraryFolders(const QStringList& paths, const QString& categorySource) const;
    // Posts on the main thread, from whichever thread calls it.
    static void postOnMain(const QString& name, int object);
    void postDirty() const;

    const PCLibrarySettingTraits& m_traits;
    QPointer<QWidget> m_syncView;
    OBLMainThreadHops m_hops;

private:
    void cloudBoxClicked(PCStdCheckBox* box, int storeType);
    void observe(const char* name, void (PCLibrarySettingsViewController::*handler)());
    void imported(const OBLNotification& notification);
    // The selected folders without the albums' own, which never goes.
    QStringList removableFolders() const;
    void updateRemoveButton();

    QPointer<QLabel> m_titleField;
    QPointer<QLabel> m_descriptionField;
    QPointer<QListView> m_watchedCollectionView;
    QPointer<QStringListModel> m_folderArrayController;
    QPointer<PCStdButton> m_addButn;
    QPointer<PCStdButton> m_removeButn;
    QPointer<QLabel> m_cloudField;
    QPointer<PCStdCheckBox> m_dropbox;
    QPointer<PCStdCheckBox> m_googleDriveBox;
    // The folder of the albums made in Orbilo: listed as the gallery shows
    // it, kept when the others go (the albums live there).
    QStringList m_albumFolders;
    QList<OBLNotificationCenter::ObserverId> m_observers;

protected:
    // The shared notifications' handlers, which the pages fill.
    virtual void greySyncButton() {}
    virtual void updateSyncButn() {}
    virtual void showSyncView() {}
};
