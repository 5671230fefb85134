#pragma once
// The older window's files browser: one folder of the connected phone's
// chosen storage at a time, in the Files engine's flat outline, with a Back
// and forward history of the folders opened and the file operations (new
// folder, rename, delete, cut, copy, paste, drags in and out) prepared here
// and carried out by the engine. The files page owns it as a child page.
// Main thread only; what asks the phone (listings, rename, new folder) runs
// on the browser's own worker and hands its answer back.
#include "FilesFolderLister.h"
#include "FilesOutlineView.h"
#include "FilesOutlineViewDelegate.h"
#include "FilesPasteboard.h"
#include "FilesTreeItem.h"
#include "OBLNotificationCenter.h"
#include "PCBackgroundView.h"
#include "PCMediaViewController.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class FileProcessInfo;
class QAction;
class QLabel;
class QMenu;
class QMimeData;

// The browser's folder history.
class RootStack
{
public:
    void push(const FilesTreeItemPtr& item)
    {
        m_stackArray.append(item);
        m_count = quint64(m_stackArray.size());
    }
    // The last folder pushed, taken off; none when empty.
    FilesTreeItemPtr pop()
    {
        if (m_stackArray.isEmpty())
            return nullptr;
        FilesTreeItemPtr item = m_stackArray.takeLast();
        m_count = quint64(m_stackArray.size());
        return item;
    }
    void clear()
    {
        m_stackArray.clear();
        m_count = 0;
    }
    quint64 count() const { return m_count; }
    const FilesTreeItemList& stackArray() const { return m_stackArray; }

private:
    FilesTreeItemList m_stackArray;
    quint64 m_count = 0;
};

class PCFilesBrowserViewController : public PCMediaViewController, public FilesOutlineViewDelegate
{
    Q_OBJECT
public:
    // The button states posted with "PC_NOTIFICATION_FILES_BUTTON_STATE".
    enum ButtonState : int { BackPossible = 0, BackNotPossible = 1, ForwardPossible = 2, ForwardNotPossible = 3 };
    // A free-name search gives up after this many names taken.
    static constexpr int maxFreeNameTries = 10000;

    PCFilesBrowserViewController();
    ~PCFilesBrowserViewController() override;

    void activate() override;
    void deactivate() override;
    void restore();
    void updateBackState(int state) override { setActivateStatus(state); }
    // Library items dropped on the window are not for the phone's files.
    bool acceptDrop() override { return false; }

    // The folder is listed on the page's worker; the list keeps the folder
    // shown so far, under a busy cursor, until the answer comes, then shows
    // the new rows (or why there are none) and runs shown (for what depends
    // on them). Only the folder asked for last is shown.
    void setDeviceRootItem();
    void setRootItem(const FilesTreeItemPtr& item, std::function<void()> shown = {});
    void refreshRootItem(const FilesTreeItemPtr& item, std::function<void()> shown = {});
    // A folder's listing is awaited.
    bool isListing() const { return m_listingItem != nullptr; }
    // A listing or a rename is awaited from the phone.
    bool isWaitingForPhone() const { return isListing() || m_lister.outstanding() > 0; }
    QString rootPath() const { return m_rootItem ? m_rootItem->nodePath() : QString(); }
    void rearrangeItems();
    void sortDescriptorsDidChange(int column, Qt::SortOrder order);

    // Navigation; openAction opens the item given, else the first selected.
    void openAction(const FilesTreeItemPtr& item = nullptr);
    void fovDoubleClick();
    void back();
    void forward();

    // The folder shown listed again, its scroll kept; shown runs once the
    // new rows are in (at once when nothing is shown).
    void updateCurrentItem(std::function<void()> shown = {});
    void updateFilesBrowser(const OBLNotification& notification);
    void updateNoAvailableView(bool cover);
    void progressBarStart();
    void progressBarFinished();
    bool isCovered() const;
    // The cover's text as shown now (the busy text, or why the folder
    // shown could not be listed).
    QString coverText() const;

    void outlineViewSelectionDidChange();
    // FilesOutlineViewDelegate
    bool keyDown(FilesOutlineView* outline, QKeyEvent* event) override;
    QMenu* contextMenu(FilesOutlineView* outline, int row) override;
    // Opens the name of the one selected row for typing (the Rename item,
    // F2, Return); finishing it renames on the phone.
    void renameAction();
    void filesOutlineViewDeleteKeyPressedOnRows();
    void filesOutlineViewMenuShortcutKeyPressedOnRows(QChar character);

    // The file operations.
    bool checkFileNameAvailable(const QString& name) const;
    std::optional<QString> getNewNodePath(const QString& folderPath, const std::optional<QString>& name, bool isFolder);
    void addNewFolderAction();
    void setObjectValue(const QString& value, const QString& columnIdentifier, const FilesTreeItemPtr& item);
    void deleteAction();
    void removeItemsNode(const FilesTreeItemList& items);
    void cutAction();
    void copyAction();
    void pasteAction();
    QMimeData* writeItems(const FilesTreeItemList& items);
    // A drag out to other programs: the dragged files copied into a staging
    // folder and named by text/uri-list; the answer is that folder, for
    // stagingEnded once the drag is over.
    QString stageDragOut(const FilesTreeItemList& items, QMimeData* data);
    static void stagingEnded(const QString& stagingFolder);
    QStringList namesOfPromisedFilesDroppedAtDestination(const QString& dropFolder, const FilesTreeItemList& items);
    FilesOutlineView::DropTarget validateDrop(const QMimeData* data, int row, bool fromThisList) const;
    bool acceptDrop(const QMimeData* data, int row, bool fromThisList);
    void addNodesDraggedFormPC(const QStringList& paths);

    // The parts, for the files page and the tests.
    FilesTreeItemPtr rootItem() const { return m_rootItem; }
    const FilesTreeItemList& rootArray() const;
    FilesOutlineView* deviceFilesOutlineView();
    PCBackgroundView* progressLoadingView() const { return m_progressLoadingView; }
    QAction* openItem() const { return m_openItem; }
    QAction* renameItem() const { return m_renameItem; }
    QAction* deleteItem() const { return m_deleteItem; }
    QAction* cutItem() const { return m_cutItem; }
    QAction* copyItem() const { return m_copyItem; }
    QAction* pasteItem() const { return m_pasteItem; }
    bool isCutAction() const { return m_isCutAction; }
    const RootStack& backStack() const { return m_backStack; }
    const RootStack& forwardStack() const { return m_forwardStack; }
    const QStringList& illegalCharactorArray() const { return m_illegalCharactorArray; }
    bool progressViewIsLoading() const { return m_progressViewIsLoading; }
    static const QStringList& columnTitles();

    // Removes the browser's own items from the clipboard, leaving whatever
    // another program put there.
    static void clearOwnClipboard();

protected:
    std::unique_ptr<QWidget> loadView() override;

private:
    void postButtonState(int state);
    // The phone and storage shown ("" without a phone): a tab left and
    // entered again on the same place shows the folder it showed.
    QString placeKey() const;
    bool resumeLeftFolder();
    // The storage's top, with no history: a first visit.
    void startAtTop();
    // What the user is told when a folder cannot be listed, from what
    // stands in the way: no usable phone, no such storage, the folder gone.
    QString listingFailureReason(const FilesTreeItemPtr& folder) const;
    // Covers the list while the phone is busy or the folder shown could
    // not be listed, each with its own text.
    void applyCover();
    void startOperation(int operation, const QList<std::shared_ptr<FileProcessInfo>>& files);
    std::optional<QString> destinationFor(const FilesTreeItemPtr& item, const QString& folderPath);
    QString mountPoint() const;
    int shownStorage() const;
    void showRenameBox(bool isFolder, const QString& message);
    void copyOrCut(bool cut);
    // Ends the cut once the clipboard holds anything but what it put there.
    void clipboardChanged();

    QPointer<QWidget> m_filesScrollView;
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
    RootStack m_backStack;
    RootStack m_forwardStack;
    QString m_sortKey = QStringLiteral("name");
    bool m_sortAscending = true;
    bool m_isCutAction = false;
    FilesPasteboard::CutMark m_cutMark;
    QMetaObject::Connection m_clipboardWatch;
    bool m_progressViewIsLoading = false;
    // The cover asked for by the busy state and the full sync.
    bool m_busyCovered = false;
    QString m_listingFailure;
    QString m_leftPlace;
    int m_leftScroll = 0;
    QStringList m_illegalCharactorArray;
    OBLNotificationCenter::ObserverId m_viewUpdateObserver = 0;
    // A free path in the folder for the name, asking the phone (any
    // thread); taken when every name tried was.
    struct FreeName
    {
        std::optional<QString> path;
        bool taken = false;
        QString baseName;
    };
    static FreeName freeNodePath(const QString& folderPath, const QString& name, bool isFolder);
    void showNoFreeNameBox(const QString& baseName);
    // The list after an item's rename: sorted again, the item selected.
    void showRenamed(const FilesTreeItemPtr& item);
    // The folder whose listing is awaited.
    FilesTreeItemPtr m_listingItem;
    FilesFolderLister m_lister;
};
