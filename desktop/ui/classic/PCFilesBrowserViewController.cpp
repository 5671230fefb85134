#include "PCFilesBrowserViewController.h"

#include "DCError.h"
#include "FileProcessInfo.h"
#include "FilesOutlineModel.h"
#include "FilesOutlineSetup.h"
#include "FilesPasteboard.h"
#include "HubrixNotifications.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLUserDefaults.h"
#include "PCBackgroundView.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCFilesViewController.h"
#include "PCLogControl.h"
#include "PCMessageWindowController.h"
#include "PCMTPFileManager.h"
#include "PCNavigationCenter.h"
#include "PCSyncDevice.h"
#include "QVClearView.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString browserText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

} // namespace

PCFilesBrowserViewController::PCFilesBrowserViewController()
    : m_illegalCharactorArray{QStringLiteral("\\"), QStringLiteral("/"), QStringLiteral("*"), QStringLiteral("?"),
                              QStringLiteral("\""), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(":"),
                              QStringLiteral("|")}
{
}

PCFilesBrowserViewController::~PCFilesBrowserViewController()
{
    if (m_viewUpdateObserver)
        OBLNotificationCenter::defaultCenter()->removeObserver(m_viewUpdateObserver);
}

const QStringList& PCFilesBrowserViewController::columnTitles()
{
    static const QStringList titles{browserText("Music_Sort_Name"), browserText("Files_LastModified"),
                                    browserText("LiveUpdate_Size"), QString()};
    return titles;
}

const FilesTreeItemList& PCFilesBrowserViewController::rootArray() const
{
    static const FilesTreeItemList none;
    return m_rootItem && m_rootItem->subNodes() ? *m_rootItem->subNodes() : none;
}

FilesOutlineView* PCFilesBrowserViewController::deviceFilesOutlineView()
{
    view();
    return m_deviceFilesOutlineView;
}

std::unique_ptr<QWidget> PCFilesBrowserViewController::loadView()
{
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("PCFilesBrowserViewController"));
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_deviceFilesOutlineView = new FilesOutlineView(page.get());
    m_deviceFilesOutlineView->setObjectName(QStringLiteral("deviceFilesOutlineView"));
    m_filesScrollView = m_deviceFilesOutlineView;
    layout->addWidget(m_deviceFilesOutlineView, 1);

    m_menu = new QMenu(page.get());
    const auto command = [this](const char* key, std::function<void()> run) {
        QAction* action = m_menu->addAction(browserText(key));
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
        return action;
    };
    m_openItem = command("Files_Menu_Open", [this] { openAction(); });
    m_renameItem = command("Menu_Rename", [this] { renameAction(); });
    m_deleteItem = command("RightMenu_Delete", [this] { deleteAction(); });
    m_cutItem = command("Mac_Menu_Cut", [this] { cutAction(); });
    m_copyItem = command("Mac_Menu_Copy", [this] { copyAction(); });
    m_pasteItem = command("Mac_Menu_Paste", [this] { pasteAction(); });

    FilesOutlineView* outline = m_deviceFilesOutlineView;
    FilesOutlineSetup::wire(*outline, *this);
    outline->setCornerWidget(new QVClearView(outline));

    const FilesOutlineSetup::BusyCover cover = FilesOutlineSetup::makeBusyCover(
        page.get(), browserText("Unable_Browser_Files_InUseDevice", "Unable to browse files while the phone is in use"));
    m_progressLoadingView = cover.view;
    m_loadingField = cover.field;

    m_isCutAction = false;
    m_backStack.clear();
    m_forwardStack.clear();
    return page;
}

// --- activation

QString PCFilesBrowserViewController::placeKey() const
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone || phone->deviceStorage().isEmpty())
        return {};
    return phone->deviceUUID() + u'|' + QString::number(PCFilesViewController::storedStorageChoice(phone->deviceStorage()));
}

bool PCFilesBrowserViewController::resumeLeftFolder()
{
    const QString left = std::exchange(m_leftPlace, QString());
    if (left.isEmpty() || left != placeKey() || !m_rootItem || m_rootItem->nodePath() == u'/')
        return false;
    const int scrolled = m_leftScroll;
    refreshRootItem(m_rootItem, [this, scrolled] {
        // A folder gone meanwhile (or a phone that does not answer) sends
        // the user to the top, as a first visit does.
        if (!m_listingFailure.isEmpty()) {
            startAtTop();
            return;
        }
        postButtonState(m_backStack.count() > 0 ? BackPossible : BackNotPossible);
        postButtonState(m_forwardStack.count() > 0 ? ForwardPossible : ForwardNotPossible);
        m_deviceFilesOutlineView->verticalScrollBar()->setValue(scrolled);
    });
    return true;
}

void PCFilesBrowserViewController::startAtTop()
{
    setDeviceRootItem();
    m_backStack.clear();
    postButtonState(BackNotPossible);
    m_forwardStack.clear();
    postButtonState(ForwardNotPossible);
}

void PCFilesBrowserViewController::activate()
{
    view();
    PCMediaViewController::activate();
    // Back on the tab with the same phone and storage, the user finds the
    // folder they left, where they had scrolled to, with its history.
    if (!resumeLeftFolder())
        startAtTop();
    if (!m_viewUpdateObserver)
        m_viewUpdateObserver = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATION_FILES_VIEW_UPDATE),
            [this](const OBLNotification& notification) { updateFilesBrowser(notification); },
            OBLNotificationCenter::Delivery::MainThread);
    m_progressViewIsLoading = MessageBody::sharedMessageBody()->isTaskRun();
    updateNoAvailableView(m_progressViewIsLoading && PCFilesViewController::blockingTaskTestPasses());
}

void PCFilesBrowserViewController::deactivate()
{
    if (isActive() && m_deviceFilesOutlineView) {
        m_leftPlace = placeKey();
        m_leftScroll = m_deviceFilesOutlineView->verticalScrollBar()->value();
    }
    clearOwnClipboard();
    if (m_menu)
        m_menu->hide();
    PCMessageWindowController::closeMessage();
    PCMediaViewController::deactivate();
}

void PCFilesBrowserViewController::restore()
{
    deactivate();
    setActivateStatus(0);
    activate();
    PCFilesViewController::navigation()->removeAllActionsWithTarget(this);
}

void PCFilesBrowserViewController::clearOwnClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    // Data of our own type was put there by this program: clearing takes
    // only that away. Anything else belongs to another program.
    if (data && data->hasFormat(FilesPasteboard::nodesType))
        clipboard->clear();
}

void PCFilesBrowserViewController::postButtonState(int state)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_FILES_BUTTON_STATE), state));
}

// --- listing

void PCFilesBrowserViewController::setDeviceRootItem()
{
    auto root = std::make_shared<FilesTreeItem>();
    root->setName(QString());
    root->setNodePath(QStringLiteral("/"));
    root->setIsFolder(true);
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (phone && !phone->deviceStorage().isEmpty())
        root->setStorageType(PCFilesViewController::storedStorageChoice(phone->deviceStorage()));
    setRootItem(root);
}

void PCFilesBrowserViewController::setRootItem(const FilesTreeItemPtr& item, std::function<void()> shown)
{
    view();
    m_deviceFilesOutlineView->endEditing();
    if (!item)
        return;
    m_listingItem = item;
    m_deviceFilesOutlineView->viewport()->setCursor(Qt::BusyCursor);
    m_lister.list(item, [this, item, shown = std::move(shown)](bool listed) {
        // A folder asked for later has taken this one's place.
        if (m_listingItem != item)
            return;
        m_listingItem.reset();
        m_deviceFilesOutlineView->viewport()->unsetCursor();
        m_rootItem = item;
        if (!listed) {
            PCLogControl::outputLog("Cannot open subnodes. getNodes failed.");
            // An empty list would read as an empty folder: the user is told
            // why nothing is listed instead.
            m_listingFailure = listingFailureReason(m_rootItem);
        } else {
            m_listingFailure.clear();
        }
        rearrangeItems();
        m_deviceFilesOutlineView->filesModel()->setItems(&rootArray());
        m_deviceFilesOutlineView->clearSelection();
        applyCover();
        if (shown)
            shown();
    });
}

QString PCFilesBrowserViewController::listingFailureReason(const FilesTreeItemPtr& folder) const
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device || !device->available())
        return browserText("Files_CannotList_NoPhone", "The phone's files cannot be listed: no phone is ready.");
    const auto engine = PCMTPFileManager::sharedPCMTPFileManager();
    const QString storage = engine->getStorage();
    if (storage.isEmpty() || !device->storageForKey(storage))
        return browserText("Files_CannotList_NoStorage",
                           "The phone's files cannot be listed: the phone does not offer this storage.");
    bool isDir = false;
    OBLError error;
    if (folder && folder->nodePath() != u'/' && !engine->isItemExist(folder->nodePath(), &isDir, &error)
        && !isErrorSet(error))
        return browserText("Files_CannotList_Gone", "This folder is no longer on the phone.");
    return browserText("Files_CannotList_NoAnswer", "The phone did not list this folder. Try again later.");
}

void PCFilesBrowserViewController::refreshRootItem(const FilesTreeItemPtr& item, std::function<void()> shown)
{
    if (!item)
        return;
    auto fresh = std::make_shared<FilesTreeItem>();
    fresh->setName(item->name());
    fresh->setNodePath(item->nodePath());
    fresh->setIsFolder(true);
    setRootItem(fresh, std::move(shown));
}

void PCFilesBrowserViewController::rearrangeItems()
{
    if (m_rootItem && m_rootItem->subNodes())
        FilesOutlineSetup::sortItems(*m_rootItem->subNodes(), m_sortKey, m_sortAscending);
}

void PCFilesBrowserViewController::sortDescriptorsDidChange(int column, Qt::SortOrder order)
{
    const QString key = FilesOutlineModel::identifier(column);
    if (key.isEmpty())
        return;
    m_sortKey = key;
    m_sortAscending = order == Qt::AscendingOrder;
    rearrangeItems();
    m_deviceFilesOutlineView->filesModel()->reload();
}

// --- navigation

void PCFilesBrowserViewController::fovDoubleClick()
{
    const int row = m_deviceFilesOutlineView->clickedRow();
    if (row >= 0)
        openAction(m_deviceFilesOutlineView->filesModel()->itemAtRow(row));
}

void PCFilesBrowserViewController::openAction(const FilesTreeItemPtr& given)
{
    FilesTreeItemPtr item = given;
    if (!item) {
        const FilesTreeItemList selected = deviceFilesOutlineView()->allSelectedItems();
        if (selected.isEmpty())
            return;
        item = selected.first();
    }
    if (!item->isFolder())
        return;
    if (m_backStack.count() == 0)
        postButtonState(BackPossible);
    m_backStack.push(m_rootItem);
    m_forwardStack.clear();
    postButtonState(ForwardNotPossible);
    refreshRootItem(item);
}

void PCFilesBrowserViewController::back()
{
    if (m_backStack.count() > 0) {
        if (const FilesTreeItemPtr folder = m_backStack.pop()) {
            m_forwardStack.push(m_rootItem);
            refreshRootItem(folder);
        }
    }
    if (m_backStack.count() == 0)
        postButtonState(BackNotPossible);
    if (m_forwardStack.count() == 1)
        postButtonState(ForwardPossible);
}

void PCFilesBrowserViewController::forward()
{
    if (m_forwardStack.count() > 0) {
        if (const FilesTreeItemPtr folder = m_forwardStack.pop()) {
            m_backStack.push(m_rootItem);
            refreshRootItem(folder);
        }
    }
    if (m_forwardStack.count() == 0)
        postButtonState(ForwardNotPossible);
    if (m_backStack.count() == 1)
        postButtonState(BackPossible);
}

// --- refresh and covers

void PCFilesBrowserViewController::updateCurrentItem(std::function<void()> shown)
{
    view();
    if (!m_rootItem) {
        if (shown)
            shown();
        return;
    }
    QScrollBar* bar = m_deviceFilesOutlineView->verticalScrollBar();
    const int offset = bar->value();
    refreshRootItem(m_rootItem, [bar = QPointer<QScrollBar>(bar), offset, shown = std::move(shown)] {
        if (bar)
            bar->setValue(std::min(offset, bar->maximum()));
        if (shown)
            shown();
    });
}

void PCFilesBrowserViewController::updateFilesBrowser(const OBLNotification& notification)
{
    view();
    QList<std::shared_ptr<FileProcessInfo>> records;
    if (const auto* list = std::any_cast<QList<std::shared_ptr<FileProcessInfo>>>(&notification.object()))
        records = *list;
    // What the operation wrote is selected in the list as listed anew.
    updateCurrentItem([this, records] {
        // The engine reports destinations with the storage's mount point.
        const QString mount = mountPoint();
        QList<int> rows;
        for (const auto& record : std::as_const(records)) {
            if (!record)
                continue;
            QString destination = record->dstPath();
            if (!mount.isEmpty() && destination.startsWith(mount + u'/'))
                destination = destination.mid(mount.size());
            for (int row = 0; row < rootArray().size(); ++row) {
                if (rootArray().at(row)->nodePath() == destination && !rows.contains(row))
                    rows.append(row);
            }
        }
        if (!rows.isEmpty()) {
            m_deviceFilesOutlineView->selectRowIndexes(rows, false);
            m_deviceFilesOutlineView->scrollTo(m_deviceFilesOutlineView->filesModel()->index(rows.last(), 0));
        }
        m_deviceFilesOutlineView->setFocus();
    });
}

void PCFilesBrowserViewController::updateNoAvailableView(bool cover)
{
    view();
    m_busyCovered = cover;
    applyCover();
}

void PCFilesBrowserViewController::applyCover()
{
    view();
    if (m_busyCovered || !m_listingFailure.isEmpty()) {
        m_loadingField->setText(m_busyCovered ? browserText("Unable_Browser_Files_InUseDevice",
                                                            "Unable to browse files while the phone is in use")
                                              : m_listingFailure);
        m_filesScrollView->hide();
        m_progressLoadingView->setGeometry(m_filesScrollView->geometry());
        m_progressLoadingView->show();
        m_progressLoadingView->raise();
    } else {
        m_filesScrollView->show();
        m_progressLoadingView->hide();
    }
}

QString PCFilesBrowserViewController::coverText() const
{
    return isCovered() && m_loadingField ? m_loadingField->text() : QString();
}

bool PCFilesBrowserViewController::isCovered() const
{
    return m_progressLoadingView && m_progressLoadingView->isVisibleTo(m_progressLoadingView->parentWidget());
}

void PCFilesBrowserViewController::progressBarStart()
{
    m_progressViewIsLoading = true;
    updateNoAvailableView(true);
}

void PCFilesBrowserViewController::progressBarFinished()
{
    m_progressViewIsLoading = false;
    updateNoAvailableView(false);
}

// --- selection, menu and keys

void PCFilesBrowserViewController::outlineViewSelectionDidChange()
{
    const FilesTreeItemList selected = m_deviceFilesOutlineView->allSelectedItems();
    const bool any = !selected.isEmpty();
    m_openItem->setEnabled(selected.size() == 1 && selected.first()->isFolder());
    m_renameItem->setEnabled(selected.size() == 1);
    m_cutItem->setEnabled(any);
    m_copyItem->setEnabled(any);
    m_deleteItem->setEnabled(any);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasFormat(FilesPasteboard::nodesType))
        m_pasteItem->setEnabled(!data->data(FilesPasteboard::nodesType).isEmpty());
    if (!FilesPasteboard::fileNames(data).isEmpty())
        m_pasteItem->setEnabled(true);
    m_deviceFilesOutlineView->viewport()->update();
}

QMenu* PCFilesBrowserViewController::contextMenu(FilesOutlineView* outline, int row)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const bool offered = (data && !data->data(FilesPasteboard::nodesType).isEmpty())
                         || !FilesPasteboard::fileNames(data).isEmpty();
    const FilesTreeItemPtr item = outline->filesModel()->itemAtRow(row);
    m_pasteItem->setEnabled(offered && (!item || item->isFolder()));
    return m_menu;
}

bool PCFilesBrowserViewController::keyDown(FilesOutlineView* outline, QKeyEvent* event)
{
    const QString text = event->text();
    const int key = event->key();
    const bool command = event->modifiers() & Qt::ControlModifier;
    // Keys that carry no text stand for the characters they had.
    const bool deleteKey = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down;
    // F2 and Return open the one selected name for typing, as file managers
    // do; while a name is typed its Return is the editor's.
    const bool renameKey = key == Qt::Key_F2
                           || ((key == Qt::Key_Return || key == Qt::Key_Enter)
                               && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)));
    if (renameKey) {
        if (!outline->isEditing() && outline->selectedRowIndexes().size() == 1)
            renameAction();
        return true;
    }
    if (text.isEmpty() && !deleteKey && !arrow && !command)
        return true;
    const QChar first = text.isEmpty() ? QChar() : text.at(0).toLower();
    const QChar letter = command && key >= Qt::Key_A && key <= Qt::Key_Z ? QChar(u'a' + (key - Qt::Key_A)) : first;
    const QList<int> rows = outline->selectedRowIndexes();
    if (!rows.isEmpty()) {
        if (deleteKey || (command && letter == u'd')) {
            filesOutlineViewDeleteKeyPressedOnRows();
            return true;
        }
        if (arrow) {
            if (rows.size() == 1 && !(event->modifiers() & Qt::ShiftModifier)) {
                const int count = int(rootArray().size());
                int row = rows.first() + (key == Qt::Key_Up ? -1 : 1);
                if (row < 0)
                    row = count - 1;
                else if (row >= count)
                    row = 0;
                outline->selectRowIndexes({row}, false);
                outline->scrollTo(outline->filesModel()->index(row, 0));
            }
            return true;
        }
    }
    if (command && (letter == u'c' || letter == u'o' || letter == u'v' || letter == u'x'))
        filesOutlineViewMenuShortcutKeyPressedOnRows(letter);
    else if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) && letter == u'n')
        filesOutlineViewMenuShortcutKeyPressedOnRows(letter);
    return true;
}

void PCFilesBrowserViewController::renameAction()
{
    const QList<int> rows = deviceFilesOutlineView()->selectedRowIndexes();
    if (rows.size() == 1)
        m_deviceFilesOutlineView->editName(rows.first());
}

void PCFilesBrowserViewController::filesOutlineViewDeleteKeyPressedOnRows()
{
    if (m_deleteItem->isEnabled())
        deleteAction();
}

void PCFilesBrowserViewController::filesOutlineViewMenuShortcutKeyPressedOnRows(QChar character)
{
    if (character == u'c') {
        if (m_copyItem->isEnabled())
            copyAction();
    } else if (character == u'o') {
        if (m_openItem->isEnabled())
            openAction();
    } else if (character == u'x') {
        if (m_cutItem->isEnabled())
            cutAction();
    } else if (character == u'v') {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!FilesPasteboard::fileNames(data).isEmpty() || FilesPasteboard::hasNodes(data)) {
            m_pasteItem->setEnabled(true);
            pasteAction();
        } else {
            m_pasteItem->setEnabled(false);
        }
    }
}
