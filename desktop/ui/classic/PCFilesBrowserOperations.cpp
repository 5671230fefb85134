// The files browser's file operations: new folder, rename, delete, cut,
// copy, paste, and the drags in and out of the list. The browser prepares
// the records; the Files engine carries them out.
#include "PCFilesBrowserViewController.h"

#include "DCError.h"
#include "FileProcessInfo.h"
#include "FilesOperationRecords.h"
#include "FilesOutlineModel.h"
#include "FilesPasteboard.h"
#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLUserDefaults.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCBackgroundView.h"
#include "PCFileAttr.h"
#include "PCLogControl.h"
#include "PCMTPFileManager.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {

using FilesOperationRecords::computerFileRecords;
using FilesOperationRecords::fileOpTypeFor;
using FilesOperationRecords::joinPath;
using FilesOperationRecords::landsInsideItself;
using FilesOperationRecords::parentPath;
using FilesOperationRecords::record;

QByteArray logText(const QString& text)
{
    return text.toUtf8();
}

QString opsText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

QString lastComponent(const QString& path)
{
    return path.section(u'/', -1);
}

QString mountPointOf(int storage)
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone || !phone->device())
        return {};
    const QString wanted = storage == 2 ? externalStorageKey : internalStorageKey;
    for (const PCDeviceStorageInfoPtr& info :
         phone->device()->deviceStorageInfos().value_or(QList<PCDeviceStorageInfoPtr>())) {
        if (info && info->storageType() == wanted)
            return info->mountPoint();
    }
    return {};
}

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
           && !name.contains(u'\\');
}

} // namespace

int PCFilesBrowserViewController::shownStorage() const
{
    return m_rootItem && m_rootItem->storageType() ? int(m_rootItem->storageType())
                                                   : (PCMTPFileManager::sharedPCMTPFileManager()->loadStorage()
                                                              == externalStorageKey
                                                          ? 2
                                                          : 1);
}

QString PCFilesBrowserViewController::mountPoint() const
{
    return mountPointOf(shownStorage());
}

// --- starting an operation

void PCFilesBrowserViewController::startOperation(int operation, const QList<FileProcessInfoPtr>& files)
{
    const auto messageBody = MessageBody::sharedMessageBody();
    if (messageBody->isTaskRun()) {
        const QString busy = messageBody->loadingMessageBodyFromTask();
        QVMessageBox::sharedQVMessageBox()->messageBox(opsText("Unable_file_operation"), QVMessageBox::StyleOK, busy,
                                                       busy);
        return;
    }
    OBLUserDefaults::setObject(QString::fromLatin1(kConflictMessageBody), opsText("Files"));
    OBLUserDefaults::synchronize();
    const int answer = PCMTPFileManager::sharedPCMTPFileManager()->processItems(operation, files);
    if (answer == PCMTPFileManager::ProcessAccepted)
        return;
    PCLogControl::outputLog("Files: the engine refused operation %d [%d]", operation, answer);
    // Another file operation is still under way: the user is told, as for
    // any running task.
    if (answer == PCMTPFileManager::ProcessBusy) {
        QString busy = messageBody->loadingMessageBodyFromTask();
        // The engine's own run may be ending with nothing left queued.
        if (busy.isEmpty())
            busy = opsText("Files_OperationRunning", "Please wait until the current file operation ends.");
        QVMessageBox::sharedQVMessageBox()->messageBox(opsText("Unable_file_operation"), QVMessageBox::StyleOK, busy,
                                                       busy);
    }
}

// --- names

bool PCFilesBrowserViewController::checkFileNameAvailable(const QString& name) const
{
    if (name.isNull())
        return true;
    return std::none_of(m_illegalCharactorArray.cbegin(), m_illegalCharactorArray.cend(),
                        [&name](const QString& forbidden) { return name.contains(forbidden); });
}

std::optional<QString> PCFilesBrowserViewController::getNewNodePath(const QString& folderPath,
                                                                    const std::optional<QString>& name, bool isFolder)
{
    const FreeName free = freeNodePath(folderPath, name ? *name : opsText("Files_Menu_NewFolderName"), isFolder);
    if (free.taken)
        showNoFreeNameBox(free.baseName);
    return free.path;
}

PCFilesBrowserViewController::FreeName PCFilesBrowserViewController::freeNodePath(const QString& folderPath,
                                                                                const QString& name, bool isFolder)
{
    FreeName free;
    const QString base = joinPath(folderPath, name);
    const QString baseName = lastComponent(base);
    free.baseName = baseName;
    const qsizetype dot = baseName.lastIndexOf(u'.');
    const bool hasExtension = baseName.contains(u'.');
    const QString extension = dot >= 0 ? baseName.mid(dot + 1) : QString();
    const QString stem = dot >= 0 ? base.left(base.size() - extension.size() - 1) : base;
    const auto engine = PCMTPFileManager::sharedPCMTPFileManager();
    QString candidate = base;
    for (int counter = 0; counter <= maxFreeNameTries; ++counter) {
        if (counter > 0)
            candidate = isFolder || !hasExtension ? QStringLiteral("%1 %2").arg(base).arg(counter)
                                                  : QStringLiteral("%1 %2.%3").arg(stem).arg(counter).arg(extension);
        bool isDir = false;
        OBLError error;
        const bool exists = engine->isItemExist(candidate, &isDir, &error);
        if (isErrorSet(error)) {
            PCLogControl::outputLog("Cannot check the %s exist or not. [%s]", logText(candidate).constData(),
                                    logText(errorDescription(error)).constData());
            return free;
        }
        if (!exists || isDir != isFolder) {
            free.path = candidate;
            return free;
        }
    }
    // Every name tried is taken: the search ends rather than asking the
    // phone for ever.
    PCLogControl::outputLog("Files: no free name for %s after %d tries", logText(base).constData(), maxFreeNameTries);
    free.taken = true;
    return free;
}

void PCFilesBrowserViewController::showNoFreeNameBox(const QString& baseName)
{
    const QString message = opsText("Files_NoFreeName", "There is no free name left for %@.")
                                .replace(QStringLiteral("%@"), baseName);
    QVMessageBox::sharedQVMessageBox()->messageBox(opsText("Unable_file_operation"), QVMessageBox::StyleOK, message,
                                                   message);
}

// --- new folder and rename

void PCFilesBrowserViewController::addNewFolderAction()
{
    if (!m_rootItem)
        return;
    deviceFilesOutlineView()->endEditing();
    // The free name's search and the folder's making ask the phone: on the
    // page's worker, the new row opened for typing when they are done.
    struct Made
    {
        FreeName free;
        PCFileAttrPtr created;
    };
    auto made = std::make_shared<Made>();
    const FilesTreeItemPtr folder = m_rootItem;
    const QString folderPath = folder->nodePath();
    const QString name = opsText("Files_Menu_NewFolderName");
    m_lister.run(
        [made, folderPath, name] {
            made->free = freeNodePath(folderPath, name, true);
            OBLError error;
            if (made->free.path)
                made->created = PCMTPFileManager::sharedPCMTPFileManager()->createFolder(*made->free.path, &error);
        },
        [this, made, folder] {
            if (made->free.taken)
                showNoFreeNameBox(made->free.baseName);
            if (!made->created) {
                PCLogControl::outputLog("Add new Folder [%s] in [%s] failed.",
                                        logText(made->free.path.value_or(QString())).constData(),
                                        logText(folder->nodePath()).constData());
                return;
            }
            // The user has moved on to another folder: it is listed anew there.
            if (folder != m_rootItem)
                return;
            FilesOutlineView* outline = deviceFilesOutlineView();
            FilesTreeItemPtr item = FilesTreeItem::initWithFileAttr(*made->created, m_rootItem);
            m_rootItem->addChild(item, int(rootArray().size()));
            rearrangeItems();
            outline->filesModel()->setItems(&rootArray());
            const int row = int(rootArray().indexOf(item));
            const QModelIndex index = outline->filesModel()->index(row, FilesOutlineModel::NameColumn);
            outline->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            outline->selectRowIndexes({row}, false);
            outline->scrollTo(index);
            outline->edit(index);
        });
}

void PCFilesBrowserViewController::showRenameBox(bool isFolder, const QString& message)
{
    const QString title = isFolder ? opsText("Unable_RenameFolder_Title", "Unable to rename folder")
                                   : opsText("Unable_RenameFile_Title", "Unable to rename file");
    QVMessageBox::sharedQVMessageBox()->messageBox(title, QVMessageBox::StyleOK, message, message);
}

void PCFilesBrowserViewController::setObjectValue(const QString& value, const QString& columnIdentifier,
                                                  const FilesTreeItemPtr& item)
{
    if (!item)
        return;
    if (columnIdentifier.isEmpty() || columnIdentifier == QLatin1String("name")) {
        // "." and ".." would name the folder itself or its parent.
        if (!checkFileNameAvailable(value) || value == QLatin1String(".") || value == QLatin1String("..")) {
            const QString message =
                item->isFolder() ? opsText("FolderName_CannotContain_Special",
                                           "Folder name cannot contain the following characters: \\/:*?\"<>|")
                                 : opsText("Dialog_CannotContain");
            showRenameBox(item->isFolder(), message);
            return;
        }
        if (!value.isEmpty()) {
            // The check and the rename ask the phone: on the page's worker,
            // the list updated (or the box shown) when they are done.
            m_lister.rename(item, value, [this, item, value](FilesFolderLister::Renamed outcome) {
                if (outcome == FilesFolderLister::Renamed::Taken) {
                    showRenameBox(item->isFolder(),
                                  opsText("IDS_RenameExistName", "The name %@ is already taken. Please choose a different name.")
                                      .replace(QStringLiteral("%@"), value));
                    return;
                }
                if (outcome == FilesFolderLister::Renamed::Done)
                    showRenamed(item);
            });
            return;
        }
    }
    showRenamed(item);
}

void PCFilesBrowserViewController::showRenamed(const FilesTreeItemPtr& item)
{
    const QString path = item->nodePath();
    rearrangeItems();
    m_deviceFilesOutlineView->filesModel()->reload();
    const int row = m_deviceFilesOutlineView->filesModel()->rowOfPath(path);
    if (row >= 0)
        m_deviceFilesOutlineView->selectRowIndexes({row}, false);
}

// --- delete

void PCFilesBrowserViewController::deleteAction()
{
    const FilesTreeItemList selected = deviceFilesOutlineView()->allSelectedItems();
    if (!selected.isEmpty())
        removeItemsNode(selected);
}

void PCFilesBrowserViewController::removeItemsNode(const FilesTreeItemList& items)
{
    if (items.isEmpty())
        return;
    const QString mount = mountPoint();
    QList<FileProcessInfoPtr> files;
    for (const FilesTreeItemPtr& item : items)
        files.append(record(mount + item->nodePath(), QString(), item->isFolder(), 0));
    if (FilesOperationRecords::confirmDeletion(items))
        startOperation(PCMTPFileManager::FileOpDelete, files);
}

// --- cut, copy and paste

void PCFilesBrowserViewController::copyOrCut(bool cut)
{
    const FilesTreeItemList selected = deviceFilesOutlineView()->allSelectedItems();
    if (selected.isEmpty())
        return;
    auto* data = new QMimeData;
    data->setData(FilesPasteboard::nodesType, FilesTreeItem::archive(selected));
    data->setData(FilesPasteboard::srcType, QByteArray::number(shownStorage()));
    if (!cut)
        FilesOperationRecords::offerCopiesOnClipboard(selected, data, mountPoint());
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!m_clipboardWatch)
        m_clipboardWatch = connect(clipboard, &QClipboard::dataChanged, this, [this] { clipboardChanged(); });
    clipboard->setMimeData(data);
    m_isCutAction = cut;
    if (cut)
        m_cutMark.mark(clipboard->mimeData());
    else
        m_cutMark.clear();
}

void PCFilesBrowserViewController::clipboardChanged()
{
    if (m_isCutAction && !m_cutMark.heldBy(QGuiApplication::clipboard()->mimeData())) {
        m_isCutAction = false;
        m_cutMark.clear();
    }
}

void PCFilesBrowserViewController::cutAction()
{
    copyOrCut(true);
}

void PCFilesBrowserViewController::copyAction()
{
    copyOrCut(false);
}

std::optional<QString> PCFilesBrowserViewController::destinationFor(const FilesTreeItemPtr& item,
                                                                    const QString& folderPath)
{
    const FilesTreeItemPtr parent = item->parentItem();
    if (parent && parent->nodePath() == folderPath)
        return getNewNodePath(folderPath, lastComponent(item->nodePath()), item->isFolder());
    return joinPath(folderPath, item->name());
}

void PCFilesBrowserViewController::pasteAction()
{
    if (!m_rootItem)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    const int storage = shownStorage();
    const QString destinationMount = mountPointOf(storage);
    if (FilesPasteboard::hasNodes(data)) {
        const int source = FilesPasteboard::sourceStorage(data) ? FilesPasteboard::sourceStorage(data) : storage;
        const QString sourceMount = mountPointOf(source);
        const std::optional<FilesTreeItem::Unarchived> archived =
            FilesTreeItem::unarchive(data->data(FilesPasteboard::nodesType));
        QList<FileProcessInfoPtr> files;
        for (const FilesTreeItemPtr& item : archived ? archived->items : FilesTreeItemList()) {
            // Another program may have put these on the clipboard: a name
            // or path that would leave the folders it names goes nowhere.
            if (!FilesOperationRecords::isPlainName(item->name())
                || !FilesOperationRecords::isPlainPhonePath(item->nodePath())) {
                PCLogControl::outputLog("Files: %s is no name for a phone file", qUtf8Printable(item->nodePath()));
                continue;
            }
            if (source == storage && landsInsideItself(item, m_rootItem->nodePath()))
                continue;
            const std::optional<QString> destination = source == storage
                                                           ? destinationFor(item, m_rootItem->nodePath())
                                                           : std::optional(joinPath(m_rootItem->nodePath(), item->name()));
            if (!destination)
                continue;
            files.append(record(sourceMount + item->nodePath(), destinationMount + *destination, item->isFolder(),
                                fileOpTypeFor(source, storage)));
        }
        // Only the very items of our cut are moved; whatever else holds
        // our format now was put there by someone else, and is copied.
        const bool cut = m_isCutAction && m_cutMark.heldBy(data);
        m_isCutAction = false;
        m_cutMark.clear();
        // Nothing that may be pasted starts no operation.
        if (cut) {
            if (!files.isEmpty())
                startOperation(PCMTPFileManager::FileOpCut, files);
            // A cut is pasted once, whether or not it could start.
            clearOwnClipboard();
        } else if (!files.isEmpty()) {
            startOperation(PCMTPFileManager::FileOpCopy, files);
        }
        return;
    }
    const QStringList names = FilesPasteboard::fileNames(data);
    if (names.isEmpty())
        return;
    const QList<FileProcessInfoPtr> files =
        computerFileRecords(names, destinationMount, m_rootItem->nodePath(), fileOpTypeFor(0, storage));
    // The computer's file list belongs to the program that put it there: it
    // stays on the clipboard.
    startOperation(PCMTPFileManager::FileOpSendToDevice, files);
}

// --- drags

QMimeData* PCFilesBrowserViewController::writeItems(const FilesTreeItemList& items)
{
    auto* data = new QMimeData;
    data->setData(FilesPasteboard::nodesType, FilesTreeItem::archive(items));
    data->setData(FilesPasteboard::srcType, QByteArray::number(shownStorage()));
    return data;
}

QString PCFilesBrowserViewController::stageDragOut(const FilesTreeItemList& items, QMimeData* data)
{
    return FilesOperationRecords::stageDragOut(items, data, mountPoint());
}

void PCFilesBrowserViewController::stagingEnded(const QString& stagingFolder)
{
    FilesOperationRecords::stagingEnded(stagingFolder);
}

QStringList PCFilesBrowserViewController::namesOfPromisedFilesDroppedAtDestination(const QString& dropFolder,
                                                                                   const FilesTreeItemList& items)
{
    const QString mount = mountPoint();
    const QString folder = QDir::cleanPath(QDir(dropFolder).absolutePath());
    QStringList names;
    QList<FileProcessInfoPtr> files;
    for (const FilesTreeItemPtr& item : items) {
        // The phone names the item: only a plain name may land in the
        // computer's folder, and never outside it.
        const QString name = item->name();
        const QString destination = QDir::cleanPath(folder + u'/' + name);
        if (!isPlainName(name) || !destination.startsWith(folder + u'/')) {
            PCLogControl::outputLog("Files: %s is no name for a computer file", logText(name).constData());
            continue;
        }
        names.append(name);
        files.append(record(mount + item->nodePath(), destination, item->isFolder(), 0));
    }
    if (!files.isEmpty())
        startOperation(PCMTPFileManager::FileOpSendToPC, files);
    return names;
}

FilesOutlineView::DropTarget PCFilesBrowserViewController::validateDrop(const QMimeData*, int row,
                                                                       bool fromThisList) const
{
    const FilesTreeItemPtr item =
        m_deviceFilesOutlineView ? m_deviceFilesOutlineView->filesModel()->itemAtRow(row) : nullptr;
    if (item)
        return item->isFolder() ? FilesOutlineView::DropTarget{Qt::CopyAction, row} : FilesOutlineView::DropTarget{};
    return {fromThisList ? Qt::MoveAction : Qt::CopyAction, -1};
}

bool PCFilesBrowserViewController::acceptDrop(const QMimeData* data, int row, bool fromThisList)
{
    const FilesTreeItemPtr item = deviceFilesOutlineView()->filesModel()->itemAtRow(row);
    if (fromThisList) {
        if (!FilesPasteboard::hasNodes(data) || !m_rootItem)
            return false;
        // Between rows the shown folder is the target.
        const FilesTreeItemPtr target = item ? item : m_rootItem;
        if (!target->isFolder())
            return false;
        const QString mount = mountPoint();
        const std::optional<FilesTreeItem::Unarchived> archived =
            FilesTreeItem::unarchive(data->data(FilesPasteboard::nodesType));
        QList<FileProcessInfoPtr> files;
        for (const FilesTreeItemPtr& dragged : archived ? archived->items : FilesTreeItemList()) {
            const FilesTreeItemPtr parent = dragged->parentItem();
            // Into itself, or where it already is: nothing to move.
            if (landsInsideItself(dragged, target->nodePath()) || (parent && parent->nodePath() == target->nodePath()))
                continue;
            files.append(record(mount + dragged->nodePath(), mount + joinPath(target->nodePath(), dragged->name()),
                                dragged->isFolder(), fileOpTypeFor(shownStorage(), shownStorage())));
        }
        if (files.isEmpty())
            return false;
        startOperation(PCMTPFileManager::FileOpCut, files);
        return true;
    }
    const QStringList names = FilesPasteboard::fileNames(data);
    if (names.isEmpty())
        return false;
    const FilesTreeItemPtr target = item ? item : m_rootItem;
    if (!target || !target->isFolder())
        return false;
    const QList<FileProcessInfoPtr> files =
        computerFileRecords(names, mountPoint(), target->nodePath(), fileOpTypeFor(0, shownStorage()));
    startOperation(PCMTPFileManager::FileOpSendToDevice, files);
    return true;
}

void PCFilesBrowserViewController::addNodesDraggedFormPC(const QStringList& paths)
{
    FilesOutlineView* outline = deviceFilesOutlineView();
    const FilesTreeItemList selected = outline->allSelectedItems();
    const FilesTreeItemPtr target = !selected.isEmpty() && selected.first()->isFolder() ? selected.first() : m_rootItem;
    if (!target)
        return;
    const QString mount = mountPoint();
    QList<FileProcessInfoPtr> files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) {
            PCLogControl::outputLog("addNodesDraggedFormPC: %s is not exist!", logText(path).constData());
            continue;
        }
        const std::optional<QString> destination = getNewNodePath(target->nodePath(), info.fileName(), info.isDir());
        if (!destination)
            continue;
        files.append(record(path, mount + *destination, info.isDir(), fileOpTypeFor(0, shownStorage())));
    }
    startOperation(PCMTPFileManager::FileOpSendToDevice, files);
}
