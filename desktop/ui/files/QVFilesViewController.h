#pragma once
// The Files page: one folder of the connected phone's internal storage or
// SD card as a flat list under the folder's name. Folders open as view
// paths of their own (level 2, key "512"); the list reloads when a file
// operation ends, gives way to a busy text while a phone task is queued, and
// catches an SD card that went away before any command runs on it.
//
// The editing commands (new folder, rename, delete, cut, copy, paste, drags
// in and out) hand their lists to the file engine; new folder waits for it,
// a rename runs on the page's worker. One page serves the whole Files area. Main thread only, but
// for the storage-lost flow's background step.
#include "FilesFolderLister.h"
#include "FilesOutlineView.h"
#include "FilesOutlineViewDelegate.h"
#include "FilesPasteboard.h"
#include "FilesTreeItem.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLViewController.h"
#include "PCBackgroundView.h"

#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class FileProcessInfo;
class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QVWaitingViewController;

class QVFilesViewController : public OBLViewController, public FilesOutlineViewDelegate
{
    Q_OBJECT
    // Whether the action pane's Delete and Add folder apply now.
    Q_PROPERTY(bool isDeleteEnable READ isDeleteEnable WRITE setIsDeleteEnable NOTIFY isDeleteEnableChanged)
    Q_PROPERTY(bool isAddNewFolderEnable READ isAddNewFolderEnable WRITE setIsAddNewFolderEnable NOTIFY
                   isAddNewFolderEnableChanged)
public:
    enum StorageType : int { InternalStorage = 1, ExternalStorage = 2 };

    QVFilesViewController();
    ~QVFilesViewController() override;

    static std::shared_ptr<QVFilesViewController> sharedQVFilesViewController();
    static std::shared_ptr<QVFilesViewController> makeSingleton();

    int storageType() const { return m_storageType; }
    virtual void setStorageType(int type) { m_storageType = type; }
    bool isDeleteEnable() const { return m_isDeleteEnable; }
    void setIsDeleteEnable(bool enable);
    bool isAddNewFolderEnable() const { return m_isAddNewFolderEnable; }
    void setIsAddNewFolderEnable(bool enable);
    bool isCutAction() const { return m_isCutAction; }
    const QStringList& illegalCharactorArray() const { return m_illegalCharactorArray; }

    // The view path's folder ("512" of level 2, "/" without one): true when
    // it exists as a folder and is shown.
    bool setViewPath() override;
    // Moves the view path into the folder (recorded for undo).
    void setViewPath(const FilesTreeItemPtr& folder);
    void openAction(const FilesTreeItemPtr& item);
    void fovDoubleClick();

    void notifySyncStarted(const OBLNotification& notification) override;
    void notifySyncFinished(const OBLNotification& notification) override;

    void updateFilesBrowser(const OBLNotification& notification);
    // The folder shown listed again, its scroll kept; shown runs once the
    // new rows are in (at once when there is nothing to list).
    void updateCurrentItem(std::function<void()> shown = {});
    void startProgressBar();
    void endProgressBar();
    void closeWaitingWindow();
    void loadWaitingWindowInFileNotification();

    // The folder is listed on the page's worker; the list keeps the folder
    // shown so far, under a busy cursor, until the answer comes, then shows
    // the new rows and runs shown (for what depends on them). Only the
    // folder asked for last is shown.
    void setDeviceRootItem(const QString& path, std::function<void()> shown = {});
    void refreshRootItem(const FilesTreeItemPtr& item, std::function<void()> shown = {});
    void setRootItem(const FilesTreeItemPtr& item, std::function<void()> shown = {});
    // A folder's listing, or the phone's word on whether the folder asked
    // for is there, is awaited.
    bool isListing() const { return m_listingItem != nullptr || m_checkingPath; }
    // A listing or a rename is awaited from the phone.
    bool isWaitingForPhone() const { return isListing() || m_lister.outstanding() > 0; }
    void rearrangeItems();
    // A header click: the list sorted by that column.
    void sortDescriptorsDidChange(int column, Qt::SortOrder order);
    void outlineViewSelectionDidChange();

    // FilesOutlineViewDelegate
    bool keyDown(FilesOutlineView* outline, QKeyEvent* event) override;
    QMenu* contextMenu(FilesOutlineView* outline, int row) override;
    // Opens the name of the one selected row for typing (the Rename item,
    // F2, Return); finishing it renames on the phone.
    void renameAction();
    void filesOutlineViewDeleteKeyPressedOnRows();
    void filesOutlineViewMenuShortcutKeyPressedOnRows(QChar character);

    // The SD-card guard: false abandons the command.
    bool loadWaitWindow();
    void showWaitingWindow(const QString& storage);
    void doWhenStorageNotfound(const QString& storage);
    void updateDataBase(const QString& storage);
    void deviceStorageNotFound_InStorageUnplug();
    // The mount point of the storage shown; empty without one.
    QString getMountPoint() const;

    // Editing commands; the sender is ignored.
    virtual void addNewFolderAction(QObject* sender = nullptr);
    virtual void deleteAction(QObject* sender = nullptr);
    void cutAction();
    void copyAction();
    void pasteAction();
    void removeItemsNode(const FilesTreeItemList& items);
    void addNodesDraggedFormPC(const QStringList& paths);
    bool checkFileNameAvailable(const QString& name) const;
    // A free path in the folder for the name (the new-folder name when
    // none); none when the phone cannot be asked.
    std::optional<QString> getNewNodePath(const QString& folderPath, const std::optional<QString>& name, bool isFolder);
    // Rename in place (the "name" column, or none).
    void setObjectValue(const QString& value, const QString& columnIdentifier, const FilesTreeItemPtr& item);
    // A drag's data: the items' archive and the files they promise.
    QMimeData* writeItems(const FilesTreeItemList& items);
    // Dragged items dropped into a computer folder: copied there (operation
    // 4) under their names, which are answered.
    QStringList namesOfPromisedFilesDroppedAtDestination(const QString& dropFolder, const FilesTreeItemList& items);
    // A drag out to other applications: the dragged files copied from the
    // phone into a staging folder, named by text/uri-list in the data (a
    // drop takes real files). Folders are not staged. The answer is the
    // staging folder, for stagingEnded once the drag is over.
    QString stageDragOut(const FilesTreeItemList& items, QMimeData* data);
    static void stagingEnded(const QString& stagingFolder);
    FilesOutlineView::DropTarget validateDrop(const QMimeData* data, int row, bool fromThisList) const;
    bool acceptDrop(const QMimeData* data, int row, bool fromThisList);

    // The page's parts, for the window and the tests.
    FilesTreeItemPtr rootItem() const { return m_rootItem; }
    // rootItem's children as shown (its own list, sorted in place).
    const FilesTreeItemList& rootArray() const;
    FilesOutlineView* deviceFilesOutlineView();
    QLabel* labelRootName();
    PCBackgroundView* progressLoadingView() const { return m_progressLoadingView; }
    QAction* openItem() const { return m_openItem; }
    QAction* renameItem() const { return m_renameItem; }
    QAction* deleteItem() const { return m_deleteItem; }
    QAction* cutItem() const { return m_cutItem; }
    QAction* copyItem() const { return m_copyItem; }
    QAction* pasteItem() const { return m_pasteItem; }
    std::shared_ptr<QVWaitingViewController> waitVC() const { return m_waitVC; }
    void setWaitVC(const std::shared_ptr<QVWaitingViewController>& controller) { m_waitVC = controller; }
    // The column titles, computed once per process.
    static const QStringList& columnTitles();
    // Waits for the storage-lost flow's background step.
    void waitForStorageFlow();

signals:
    void isDeleteEnableChanged();
    void isAddNewFolderEnableChanged();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    // Hands the list to the engine unless a phone task is queued.
    void submit(int operation, const QList<std::shared_ptr<FileProcessInfo>>& files);
    // The path inside a storage where a pasted or moved item lands in the
    // folder: a free name when it came from that very folder.
    std::optional<QString> destinationPathFor(const FilesTreeItemPtr& item, const FilesTreeItemPtr& folder);
    void showRenameBox(bool isFolder, const QString& message);
    void copyOrCut(bool cut);
    // Ends the cut once the clipboard holds anything but what it put there.
    void clipboardChanged();
    void showBusyView();
    void hideBusyView();
    static bool phoneUsable();

    QPointer<QLabel> m_labelRootName;
    QPointer<FilesOutlineView> m_deviceFilesOutlineView;
    QPointer<PCBackgroundView> m_progressLoadingView;
    QPointer<QLabel> m_loadingField;
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_openItem;
    QPointer<QAction> m_renameItem;
    QPointer<QAction> m_deleteItem;
    QPointer<QAction> m_cutItem;
    QPointer<QAction> m_copyItem;
    QPointer<QAction> m_pasteItem;
    FilesTreeItemPtr m_rootItem;
    // The list's sort: its column identifier and direction.
    QString m_sortKey = QStringLiteral("name");
    bool m_sortAscending = true;
    bool m_isCutAction = false;
    FilesPasteboard::CutMark m_cutMark;
    QMetaObject::Connection m_clipboardWatch;
    QStringList m_illegalCharactorArray;
    int m_storageType = InternalStorage;
    bool m_isDeleteEnable = false;
    bool m_isAddNewFolderEnable = true;
    std::shared_ptr<QVWaitingViewController> m_waitVC;
    std::thread m_storageFlow;
    std::atomic<bool> m_storageFlowDone{true};
    QList<OBLNotificationCenter::ObserverId> m_observers;
    // The list after an item's rename: sorted again, the item selected.
    void showRenamed(const FilesTreeItemPtr& item);
    // The folder whose listing is awaited.
    FilesTreeItemPtr m_listingItem;
    // The folder of the view path asked for last: whether it is there is
    // being asked of the phone.
    quint64 m_pathChecks = 0;
    bool m_checkingPath = false;
    void folderChecked(const QString& folder, bool isFolder);
    FilesFolderLister m_lister;
    OBLMainThreadHops m_hops;
};
