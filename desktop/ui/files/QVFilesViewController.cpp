#include "QVFilesViewController.h"

#include "DCError.h"
#include "FileProcessInfo.h"
#include "FilesOutlineModel.h"
#include "FilesOutlineSetup.h"
#include "FilesPasteboard.h"
#include "HubrixWindowRegistry.h"
#include "HubrixNotifications.h"
#include "NSTextField_ToolTip.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLSingleton.h"
#include "PCBackgroundView.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMTPFileManager.h"
#include "PCSyncDevice.h"
#include "QVClearView.h"
#include "QVShellDelegate.h"
#include "QVMessageBox.h"
#include "QVOBLTask.h"
#include "QVViewPathMgr.h"
#include "QVWaitingViewController.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QString filesPathKey = QStringLiteral("512");

QByteArray pageText(const QString& text)
{
    return text.toUtf8();
}

QString filesText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

} // namespace

QVFilesViewController::QVFilesViewController()
    : m_illegalCharactorArray{QStringLiteral("\\"), QStringLiteral("/"), QStringLiteral("*"), QStringLiteral("?"),
                              QStringLiteral("\""), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(":"),
                              QStringLiteral("|")}
{
}

QVFilesViewController::~QVFilesViewController()
{
    for (const OBLNotificationCenter::ObserverId id : std::as_const(m_observers))
        OBLNotificationCenter::defaultCenter()->removeObserver(id);
    waitForStorageFlow();
}

std::shared_ptr<QVFilesViewController> QVFilesViewController::sharedQVFilesViewController()
{
    return OBLSingleton<QVFilesViewController>::instance();
}

std::shared_ptr<QVFilesViewController> QVFilesViewController::makeSingleton()
{
    return OBLViewController::make<QVFilesViewController>();
}

void QVFilesViewController::setIsDeleteEnable(bool enable)
{
    if (std::exchange(m_isDeleteEnable, enable) != enable)
        emit isDeleteEnableChanged();
}

void QVFilesViewController::setIsAddNewFolderEnable(bool enable)
{
    if (std::exchange(m_isAddNewFolderEnable, enable) != enable)
        emit isAddNewFolderEnableChanged();
}

const FilesTreeItemList& QVFilesViewController::rootArray() const
{
    static const FilesTreeItemList none;
    return m_rootItem && m_rootItem->subNodes() ? *m_rootItem->subNodes() : none;
}

FilesOutlineView* QVFilesViewController::deviceFilesOutlineView()
{
    view();
    return m_deviceFilesOutlineView;
}

QLabel* QVFilesViewController::labelRootName()
{
    view();
    return m_labelRootName;
}

const QStringList& QVFilesViewController::columnTitles()
{
    static const QStringList titles{filesText("Music_Sort_Name"), filesText("Files_LastModified"), filesText("LiveUpdate_Size"), QString()};
    return titles;
}

// --- set-up

std::unique_ptr<QWidget> QVFilesViewController::loadView()
{
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("QVFilesViewController"));
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_labelRootName = new QLabel(page.get());
    m_labelRootName->setObjectName(QStringLiteral("labelRootName"));
    QFont titleFont = QApplication::font();
    titleFont.setPixelSize(21);
    m_labelRootName->setFont(titleFont);
    m_labelRootName->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(m_labelRootName);

    m_deviceFilesOutlineView = new FilesOutlineView(page.get());
    m_deviceFilesOutlineView->setObjectName(QStringLiteral("deviceFilesOutlineView"));
    layout->addWidget(m_deviceFilesOutlineView, 1);

    // Context menu commands, all off until a selection says otherwise.
    m_menu = new QMenu(page.get());
    const auto command = [this](const char* key, auto slot) {
        QAction* action = m_menu->addAction(filesText(key));
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_openItem = command("Files_Menu_Open", [this] { openAction(nullptr); });
    m_renameItem = command("Menu_Rename", [this] { renameAction(); });
    m_deleteItem = command("RightMenu_Delete", [this] { deleteAction(); });
    m_cutItem = command("Mac_Menu_Cut", [this] { cutAction(); });
    m_copyItem = command("Mac_Menu_Copy", [this] { copyAction(); });
    m_pasteItem = command("Mac_Menu_Paste", [this] { pasteAction(); });

    FilesOutlineView* outline = m_deviceFilesOutlineView;
    FilesOutlineSetup::wire(*outline, *this);
    outline->setCornerWidget(new QVClearView(outline));

    // The busy view, put over the page while the phone works on a task.
    const FilesOutlineSetup::BusyCover cover = FilesOutlineSetup::makeBusyCover(
        page.get(), filesText("Unable_Browser_Files_InUseDevice", "Unable to browse files while the phone is in use"));
    m_progressLoadingView = cover.view;
    m_loadingField = cover.field;

    m_isCutAction = false;
    const auto centre = OBLNotificationCenter::defaultCenter();
    const auto observe = [this, &centre](const char* name, std::function<void(const OBLNotification&)> handler) {
        m_observers.append(centre->addObserver(QString::fromLatin1(name), std::move(handler),
                                               OBLNotificationCenter::Delivery::MainThread));
    };
    observe(PC_NOTIFICATION_FILES_VIEW_UPDATE, [this](const OBLNotification& n) { updateFilesBrowser(n); });
    observe(QV_NOTIFICATION_PROGRESS_STARTED, [this](const OBLNotification&) { startProgressBar(); });
    for (const char* name : {QV_NOTIFICATION_PROGRESS_FINISHED, PC_NOTIFICATION_BACKUP_FINISHED, PC_NOTIFICATION_BACKUP_FAILED})
        observe(name, [this](const OBLNotification&) { endProgressBar(); });
    observe("closeWaitingWindowInFile", [this](const OBLNotification&) { closeWaitingWindow(); });
    observe("loadWaitingWindowInFileNotification",
            [this](const OBLNotification&) { loadWaitingWindowInFileNotification(); });
    return page;
}

// --- the view path

bool QVFilesViewController::phoneUsable()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    return phone && phone->device() && phone->device()->available() && !phone->deviceStorage().isEmpty();
}

void QVFilesViewController::showBusyView()
{
    view();
    m_deviceFilesOutlineView->hide();
    m_progressLoadingView->setGeometry(view()->rect());
    m_progressLoadingView->show();
    m_progressLoadingView->raise();
}

void QVFilesViewController::hideBusyView()
{
    view();
    m_deviceFilesOutlineView->show();
    m_progressLoadingView->hide();
}

bool QVFilesViewController::setViewPath()
{
    view();
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    const QStringList keys = paths->level2Keys();
    const qsizetype at = keys.indexOf(filesPathKey);
    const QString folder = at >= 0 ? paths->level2Values().value(at) : QStringLiteral("/");
    // Without a phone to ask, the folder is not there, and the caller hears
    // so at once, as before.
    if (!phoneUsable()) {
        if (!paths->inUndoRedo())
            paths->handleErrorViewPathForLevel0forKeys(paths->level0Keys(), paths->level0Values(), paths->level1Keys(),
                                                       paths->level1Values(), {}, {}, QVViewPathMgr::Completion());
        return false;
    }
    const auto engine = PCMTPFileManager::sharedPCMTPFileManager();
    engine->setLoadStorage(m_storageType);
    const QString chosenStorage = engine->loadStorage();
    // The phone is asked whether the folder is there on the page's worker;
    // the list keeps what it shows, under a busy cursor, until it answers.
    // Only the folder asked for last is acted on.
    const quint64 check = ++m_pathChecks;
    m_checkingPath = true;
    m_deviceFilesOutlineView->viewport()->setCursor(Qt::BusyCursor);
    auto answer = std::make_shared<std::pair<bool, bool>>(false, false);
    m_lister.run(
        [engine, folder, chosenStorage, answer] {
            bool isDir = false;
            OBLError error;
            const bool exists = engine->isItemExist(folder, chosenStorage, &isDir, &error);
            if (isErrorSet(error))
                PCLogControl::outputLog("Cannot check the %s exist or not. [%s]", pageText(folder).constData(),
                                        pageText(errorDescription(error)).constData());
            *answer = {exists && !isErrorSet(error), isDir};
        },
        [this, check, folder, answer] {
            if (check != m_pathChecks)
                return;
            m_checkingPath = false;
            if (!m_listingItem)
                m_deviceFilesOutlineView->viewport()->unsetCursor();
            folderChecked(folder, answer->first && answer->second);
        });
    return true;
}

void QVFilesViewController::folderChecked(const QString& folder, bool isFolder)
{
    if (isFolder) {
        if (QVOBLTask::hasPhoneOp()) {
            showBusyView();
            setIsAddNewFolderEnable(false);
        } else if (m_deviceFilesOutlineView->isHidden() && phoneUsable()) {
            hideBusyView();
            setIsAddNewFolderEnable(true);
        }
        setDeviceRootItem(folder);
        return;
    }
    // A folder gone from the phone is left for the top of the window. The
    // answer comes after an undo or redo has ended, so a folder gone that it
    // stepped to is left the same way.
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    paths->handleErrorViewPathForLevel0forKeys(paths->level0Keys(), paths->level0Values(), paths->level1Keys(),
                                               paths->level1Values(), {}, {}, QVViewPathMgr::Completion());
}

void QVFilesViewController::setViewPath(const FilesTreeItemPtr& folder)
{
    if (!folder)
        return;
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    QStringList keys = paths->level2Keys();
    QStringList values = paths->level2Values();
    const qsizetype at = keys.indexOf(filesPathKey);
    if (at >= 0 && at < values.size()) {
        values[at] = folder->nodePath();
    } else {
        keys.append(filesPathKey);
        values.append(folder->nodePath());
    }
    const std::weak_ptr<FilesTreeItem> shown = folder;
    paths->resetViewPathForLevel2forKeys(keys, values, [this, shown] {
        if (const FilesTreeItemPtr item = shown.lock())
            refreshRootItem(item);
    });
}

void QVFilesViewController::setDeviceRootItem(const QString& path, std::function<void()> shown)
{
    view();
    // A folder shown now is asked for after one whose check is outstanding.
    ++m_pathChecks;
    m_checkingPath = false;
    QString title = path.section(u'/', -1);
    QString name = title;
    if (title.isEmpty() || title == QStringLiteral("/")) {
        title = filesText("Files_AllFiles", "All Files");
        name = QString();
    }
    m_labelRootName->setText(title);
    NSTextField_ToolTip::setToolTipString(m_labelRootName, title);
    auto root = std::make_shared<FilesTreeItem>();
    root->setName(name);
    root->setNodePath(path);
    root->setIsFolder(true);
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (phone && !phone->deviceStorage().isEmpty())
        root->setStorageType(m_storageType);
    setRootItem(root, std::move(shown));
}

void QVFilesViewController::refreshRootItem(const FilesTreeItemPtr& item, std::function<void()> shown)
{
    if (!item)
        return;
    auto root = std::make_shared<FilesTreeItem>();
    root->setName(item->name());
    root->setNodePath(item->nodePath());
    root->setIsFolder(true);
    // The storage is kept: a fresh listing of this folder must not read
    // whichever storage the engine was told about last.
    root->setStorageType(item->storageType());
    setRootItem(root, std::move(shown));
}

void QVFilesViewController::setRootItem(const FilesTreeItemPtr& item, std::function<void()> shown)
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
        if (!listed)
            PCLogControl::outputLog("Cannot open subnodes. getNodes failed.");
        rearrangeItems();
        m_deviceFilesOutlineView->filesModel()->setItems(&rootArray());
        m_deviceFilesOutlineView->clearSelection();
        if (shown)
            shown();
    });
}

void QVFilesViewController::rearrangeItems()
{
    if (m_rootItem && m_rootItem->subNodes())
        FilesOutlineSetup::sortItems(*m_rootItem->subNodes(), m_sortKey, m_sortAscending);
}

void QVFilesViewController::sortDescriptorsDidChange(int column, Qt::SortOrder order)
{
    const QString key = FilesOutlineModel::identifier(column);
    if (key.isEmpty())
        return;
    m_sortKey = key;
    m_sortAscending = order == Qt::AscendingOrder;
    const FilesTreeItemList selected = m_deviceFilesOutlineView->allSelectedItems();
    rearrangeItems();
    m_deviceFilesOutlineView->filesModel()->reload();
    QList<int> rows;
    for (const FilesTreeItemPtr& item : selected)
        rows.append(int(rootArray().indexOf(item)));
    m_deviceFilesOutlineView->selectRowIndexes(rows, false);
}

// --- opening

void QVFilesViewController::fovDoubleClick()
{
    const int row = m_deviceFilesOutlineView->clickedRow();
    if (row >= 0)
        openAction(m_deviceFilesOutlineView->filesModel()->itemAtRow(row));
}

void QVFilesViewController::openAction(const FilesTreeItemPtr& given)
{
    if (m_storageType == ExternalStorage && !loadWaitWindow())
        return;
    FilesTreeItemPtr item = given;
    if (!item) {
        const FilesTreeItemList selected = deviceFilesOutlineView()->allSelectedItems();
        if (selected.isEmpty())
            return;
        item = selected.first();
    }
    if (item->isFolder())
        setViewPath(item);
}

// --- reloads

void QVFilesViewController::updateFilesBrowser(const OBLNotification& notification)
{
    view();
    QList<FileProcessInfoPtr> records;
    if (const auto* list = std::any_cast<QList<FileProcessInfoPtr>>(&notification.object()))
        records = *list;
    // What the operation wrote is selected in the list as listed anew.
    updateCurrentItem([this, records] {
        QList<int> rows;
        for (const FileProcessInfoPtr& record : std::as_const(records)) {
            if (!record)
                continue;
            for (int row = 0; row < rootArray().size(); ++row) {
                if (rootArray().at(row)->nodePath() == record->dstPath() && !rows.contains(row))
                    rows.append(row);
            }
        }
        if (!rows.isEmpty())
            m_deviceFilesOutlineView->selectRowIndexes(rows, false);
        m_deviceFilesOutlineView->setFocus();
    });
}

void QVFilesViewController::updateCurrentItem(std::function<void()> shown)
{
    view();
    QScrollBar* bar = m_deviceFilesOutlineView->verticalScrollBar();
    const int offset = bar->value();
    const bool atEnd = offset > 0 && offset == bar->maximum();
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device || !device->available() || !m_rootItem) {
        if (shown)
            shown();
        return;
    }
    // The phone's storage list is asked for on the page's worker; the folder
    // shown then is listed anew when it answers, unless another has taken
    // its place meanwhile.
    auto hasStorage = std::make_shared<bool>(false);
    const FilesTreeItemPtr shownRoot = m_rootItem;
    m_lister.run(
        [device, hasStorage] {
            *hasStorage = !device->getExistStorage().value_or(QList<PCDeviceStorageInfoPtr>()).isEmpty();
        },
        [this, hasStorage, shownRoot, bar = QPointer<QScrollBar>(bar), offset, atEnd, shown = std::move(shown)] {
            if (!*hasStorage || m_rootItem != shownRoot || m_listingItem || m_checkingPath) {
                if (shown)
                    shown();
                return;
            }
            refreshRootItem(m_rootItem, [bar, offset, atEnd, shown] {
                // The old offset, clamped to what the new list allows; a list
                // scrolled to its end stays there.
                if (bar)
                    bar->setValue(atEnd ? bar->maximum() : std::min(offset, bar->maximum()));
                if (shown)
                    shown();
            });
        });
}

// --- selection and keys

void QVFilesViewController::outlineViewSelectionDidChange()
{
    const FilesTreeItemList selected = m_deviceFilesOutlineView->allSelectedItems();
    const bool any = !selected.isEmpty();
    m_openItem->setEnabled(selected.size() == 1 && selected.first()->isFolder());
    m_renameItem->setEnabled(selected.size() == 1);
    m_cutItem->setEnabled(any);
    m_copyItem->setEnabled(any);
    m_deleteItem->setEnabled(any);
    setIsDeleteEnable(any);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasFormat(FilesPasteboard::nodesType))
        m_pasteItem->setEnabled(!data->data(FilesPasteboard::nodesType).isEmpty());
    if (!FilesPasteboard::fileNames(data).isEmpty())
        m_pasteItem->setEnabled(true);
    m_deviceFilesOutlineView->viewport()->update();
}

bool QVFilesViewController::keyDown(FilesOutlineView* outline, QKeyEvent* event)
{
    const QString text = event->text();
    const int key = event->key();
    const bool command = event->modifiers() & Qt::ControlModifier;
    const QList<int> rows = outline->selectedRowIndexes();
    // Keys without text of their own stand for the characters they had.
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
    if (text.isEmpty() && !deleteKey && !arrow)
        return true;
    const QChar first = text.isEmpty() ? QChar() : text.at(0).toLower();
    const QChar letter = command && key >= Qt::Key_A && key <= Qt::Key_Z ? QChar(u'a' + (key - Qt::Key_A)) : first;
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

void QVFilesViewController::renameAction()
{
    const QList<int> rows = deviceFilesOutlineView()->selectedRowIndexes();
    if (rows.size() == 1)
        m_deviceFilesOutlineView->editName(rows.first());
}

void QVFilesViewController::filesOutlineViewDeleteKeyPressedOnRows()
{
    if (m_deleteItem->isEnabled())
        deleteAction();
}

void QVFilesViewController::filesOutlineViewMenuShortcutKeyPressedOnRows(QChar character)
{
    if (character == u'c') {
        if (m_copyItem->isEnabled())
            copyAction();
    } else if (character == u'x') {
        if (m_cutItem->isEnabled())
            cutAction();
    } else if (character == u'o') {
        if (m_openItem->isEnabled())
            openAction(nullptr);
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

QMenu* QVFilesViewController::contextMenu(FilesOutlineView* outline, int row)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const bool offered = (data && !data->data(FilesPasteboard::nodesType).isEmpty())
                         || !FilesPasteboard::fileNames(data).isEmpty();
    const FilesTreeItemPtr item = outline->filesModel()->itemAtRow(row);
    m_pasteItem->setEnabled(offered && (!item || item->isFolder()));
    return m_menu;
}

// --- busy state

void QVFilesViewController::notifySyncStarted(const OBLNotification&)
{
    m_hops.later([this] { startProgressBar(); });
}

void QVFilesViewController::notifySyncFinished(const OBLNotification&)
{
    m_hops.later([this] { endProgressBar(); });
}

void QVFilesViewController::startProgressBar()
{
    if (!QVOBLTask::hasPhoneOp())
        return;
    showBusyView();
    setIsDeleteEnable(false);
    setIsAddNewFolderEnable(false);
}

void QVFilesViewController::endProgressBar()
{
    view();
    if (!m_deviceFilesOutlineView->isHidden() || QVOBLTask::hasPhoneOp() || !phoneUsable())
        return;
    hideBusyView();
    setIsDeleteEnable(!m_deviceFilesOutlineView->selectedRowIndexes().isEmpty());
    setIsAddNewFolderEnable(true);
}

// --- the SD-card guard

bool QVFilesViewController::loadWaitWindow()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    bool hasSD = false;
    bool hasInternal = false;
    if (phone && phone->device()) {
        for (const PCDeviceStorageInfoPtr& storage :
             phone->device()->getExistStorage().value_or(QList<PCDeviceStorageInfoPtr>())) {
            if (!storage)
                continue;
            hasSD = hasSD || storage->storageType() == externalStorageKey;
            hasInternal = hasInternal || storage->storageType() == internalStorageKey;
        }
    }
    if (!phone || phone->deviceStorage().isEmpty() || m_storageType != ExternalStorage || hasSD)
        return true;
    const QString message =
        filesText("Remove_SD_Update_Data", "SD card is removed. Orbilo is reloading phone content.").replace(QStringLiteral("%@"), QStringLiteral("Orbilo"));
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBoxIsSmaller(
        filesText("SD_Card_Unavailable_Title", "SD card unavailable"), QVMessageBox::StyleOK, true, message, message);
    if (answer != 1)
        return true;
    showWaitingWindow(hasInternal ? internalStorageKey : QString());
    return false;
}

void QVFilesViewController::waitForStorageFlow()
{
    if (!m_storageFlow.joinable())
        return;
    // The flow hands a step to the main thread and waits for it: serve it.
    while (!m_storageFlowDone.load()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    m_storageFlow.join();
}

void QVFilesViewController::showWaitingWindow(const QString& storage)
{
    if (m_waitVC)
        m_waitVC->releaseViewFromParent();
    m_waitVC.reset();
    waitForStorageFlow();
    const auto waiting = OBLViewController::make<QVWaitingViewController>();
    m_waitVC = waiting;
    m_storageFlowDone.store(false);
    m_storageFlow = std::thread([this, storage] {
        doWhenStorageNotfound(storage);
        m_storageFlowDone.store(true);
    });
    if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared())
        registry->runModalWindowWithViewCtrl(waiting, QString(), false);
}

void QVFilesViewController::doWhenStorageNotfound(const QString& storage)
{
    OBLClock::current()->sleepFor(std::chrono::seconds(1));
    QVViewPathMgr::sharedQVViewPathMgr()->handleErrorViewPathForLevel0forKeys(
        {QStringLiteral("8")}, {QStringLiteral("nil")}, [] {});
    if (storage == internalStorageKey) {
        updateDataBase(storage);
        return;
    }
    OBLMainThread::sync([this] { deviceStorageNotFound_InStorageUnplug(); });
    OBLNotificationCenter::defaultCenter()->post(QStringLiteral("closeWaitingWindowInFile"));
}

void QVFilesViewController::updateDataBase(const QString& storage)
{
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    const PCSyncDevicePtr phone = manager->queryPhoneDevice(manager->deviceUUID());
    if (phone) {
        phone->setDeviceStorage(storage);
        if (const PCDeviceSyncDatabasePtr database =
                PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(phone->deviceUUID()))
            database->backupSyncDeviceSetting(*phone);
    }
    // The waiting window closes whether or not a phone was found: nothing
    // else would ever close it.
    OBLNotificationCenter::defaultCenter()->post(QStringLiteral("closeWaitingWindowInFile"));
    if (phone)
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED), phone->deviceUUID()));
}

void QVFilesViewController::deviceStorageNotFound_InStorageUnplug()
{
    PCLogControl::outputLog("both storage is not found, deal with device unMount");
    if (const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice()) {
        phone->setDeviceStorage(QString());
        PCLogControl::outputLog("deviceStorageNotFound_InStorageUnplug: PCDeviceStateMounted");
        phone->setDeviceConnectState(1);
    }
}

void QVFilesViewController::closeWaitingWindow()
{
    if (!m_waitVC)
        return;
    m_waitVC->closeWindow();
    m_waitVC.reset();
    QVShellDelegate::shared()->focusCentrePage();
}

void QVFilesViewController::loadWaitingWindowInFileNotification()
{
    if (m_storageType == ExternalStorage)
        loadWaitWindow();
}

QString QVFilesViewController::getMountPoint() const
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone || !phone->device())
        return {};
    const QString wanted = m_storageType == ExternalStorage ? externalStorageKey : internalStorageKey;
    QString mountPoint;
    for (const PCDeviceStorageInfoPtr& storage :
         phone->device()->deviceStorageInfos().value_or(QList<PCDeviceStorageInfoPtr>())) {
        if (storage && storage->storageType() == wanted)
            mountPoint = storage->mountPoint();
    }
    return mountPoint;
}
