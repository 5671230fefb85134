// The Files page's editing commands: new folder, rename, delete, cut, copy,
// paste, and the drags in and out of the list.
#include "QVFilesViewController.h"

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
#include "PCFileAttr.h"
#include "PCLogControl.h"
#include "PCMTPFileManager.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"
#include "QVOBLTask.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>

namespace {

using FilesOperationRecords::computerFileRecords;
using FilesOperationRecords::fileOpTypeFor;
using FilesOperationRecords::joinPath;
using FilesOperationRecords::landsInsideItself;
using FilesOperationRecords::parentPath;
using FilesOperationRecords::record;

QByteArray editText(const QString& text)
{
    return text.toUtf8();
}

QString filesEditingText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

QString mountPointOf(int storage)
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone || !phone->device())
        return {};
    const QString wanted = storage == QVFilesViewController::ExternalStorage ? externalStorageKey : internalStorageKey;
    QString mountPoint;
    for (const PCDeviceStorageInfoPtr& info :
         phone->device()->deviceStorageInfos().value_or(QList<PCDeviceStorageInfoPtr>())) {
        if (info && info->storageType() == wanted)
            mountPoint = info->mountPoint();
    }
    return mountPoint;
}

} // namespace

// --- names

bool QVFilesViewController::checkFileNameAvailable(const QString& name) const
{
    if (name.isNull())
        return true;
    return std::none_of(m_illegalCharactorArray.cbegin(), m_illegalCharactorArray.cend(),
                        [&name](const QString& forbidden) { return name.contains(forbidden); });
}

std::optional<QString> QVFilesViewController::getNewNodePath(const QString& folderPath,
                                                             const std::optional<QString>& name, bool isFolder)
{
    const QString base = joinPath(folderPath, name ? *name : filesEditingText("Files_Menu_NewFolderName"));
    const QFileInfo baseInfo(base.section(u'/', -1));
    const QString suffix = baseInfo.suffix();
    const QString stem = suffix.isEmpty() ? base : base.left(base.size() - suffix.size() - 1);
    const auto engine = PCMTPFileManager::sharedPCMTPFileManager();
    QString candidate = base;
    for (int k = 1;; ++k) {
        bool isDir = false;
        OBLError error;
        const bool exists = engine->isItemExist(candidate, &isDir, &error);
        if (isErrorSet(error)) {
            PCLogControl::outputLog("Cannot check the %s exist or not. [%s]", editText(candidate).constData(),
                                    editText(errorDescription(error)).constData());
            return std::nullopt;
        }
        if (!exists || isDir != isFolder)
            return candidate;
        if (isFolder || suffix.isEmpty())
            candidate = QStringLiteral("%1_%2").arg(base).arg(k);
        else
            candidate = QStringLiteral("%1_%2.%3").arg(stem).arg(k).arg(suffix);
    }
}

// --- new folder and rename

void QVFilesViewController::addNewFolderAction(QObject*)
{
    if (m_storageType == ExternalStorage && !loadWaitWindow())
        return;
    if (!m_rootItem)
        return;
    deviceFilesOutlineView()->endEditing();
    // The free name's search and the folder's making ask the phone: on the
    // page's worker, the new row opened for typing when they are done.
    struct Made
    {
        std::optional<QString> path;
        PCFileAttrPtr created;
    };
    auto made = std::make_shared<Made>();
    const FilesTreeItemPtr folder = m_rootItem;
    const QString folderPath = folder->nodePath();
    const QString name = filesEditingText("Files_Menu_NewFolderName");
    m_lister.run(
        [this, made, folderPath, name] {
            made->path = getNewNodePath(folderPath, name, true);
            OBLError error;
            if (made->path)
                made->created = PCMTPFileManager::sharedPCMTPFileManager()->createFolder(*made->path, &error);
        },
        [this, made, folder] {
            if (!made->created) {
                PCLogControl::outputLog("Add new Folder [%s] in [%s] failed.",
                                        editText(made->path.value_or(QString())).constData(),
                                        editText(folder->nodePath()).constData());
                return;
            }
            // The user has moved on to another folder: it is listed anew there.
            if (folder != m_rootItem)
                return;
            FilesOutlineView* outline = m_deviceFilesOutlineView;
            // A new folder asked for while the last one's name was open for
            // typing ends that typing first, as it did when asked.
            outline->endEditing();
            FilesTreeItemPtr item = FilesTreeItem::initWithFileAttr(*made->created, m_rootItem);
            item->setStorageType(m_rootItem->storageType());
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

void QVFilesViewController::showRenameBox(bool isFolder, const QString& message)
{
    const QString title = isFolder ? filesEditingText("Unable_RenameFolder_Title", "Unable to rename folder")
                                   : filesEditingText("Unable_RenameFile_Title", "Unable to rename file");
    QVMessageBox::sharedQVMessageBox()->messageBox(title, QVMessageBox::StyleOK, message, message);
}

void QVFilesViewController::setObjectValue(const QString& value, const QString& columnIdentifier,
                                           const FilesTreeItemPtr& item)
{
    if (!item)
        return;
    if (columnIdentifier.isEmpty() || columnIdentifier == QStringLiteral("name")) {
        // "." and ".." would name the folder itself or its parent.
        if (!checkFileNameAvailable(value) || value == QLatin1String(".") || value == QLatin1String("..")) {
            const QString message =
                item->isFolder()
                    ? filesEditingText("FolderName_CannotContain_Special",
                                       "Folder name cannot contain the following characters: \\/:*?\"<>|")
                    : filesEditingText("Dialog_CannotContain");
            showRenameBox(item->isFolder(), message);
            return;
        }
        if (!value.isEmpty()) {
            // The check and the rename ask the phone: on the page's worker,
            // the list updated (or the box shown) when they are done.
            m_lister.rename(item, value, [this, item, value](FilesFolderLister::Renamed outcome) {
                if (outcome == FilesFolderLister::Renamed::Taken) {
                    showRenameBox(item->isFolder(),
                                  filesEditingText("IDS_RenameExistName", "The name %@ is already taken. Please choose a different name.")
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

void QVFilesViewController::showRenamed(const FilesTreeItemPtr& item)
{
    const QString path = item->nodePath();
    rearrangeItems();
    m_deviceFilesOutlineView->filesModel()->reload();
    const int row = m_deviceFilesOutlineView->filesModel()->rowOfPath(path);
    if (row >= 0)
        m_deviceFilesOutlineView->selectRowIndexes({row}, false);
}

// --- submitting

void QVFilesViewController::submit(int operation, const QList<FileProcessInfoPtr>& files)
{
    if (QVOBLTask::hasPhoneOp()) {
        const QString busy = MessageBody::sharedMessageBody()->loadingMessageBodyFromTask();
        QVMessageBox::sharedQVMessageBox()->messageBox(filesEditingText("Unable_file_operation"), QVMessageBox::StyleOK, busy, busy);
        return;
    }
    OBLUserDefaults::setObject(QString::fromLatin1(kConflictMessageBody), filesEditingText("Files"));
    OBLUserDefaults::synchronize();
    PCMTPFileManager::sharedPCMTPFileManager()->processItems(operation, files);
}

// --- delete

void QVFilesViewController::deleteAction(QObject*)
{
    if (m_storageType == ExternalStorage && !loadWaitWindow())
        return;
    const FilesTreeItemList selected = deviceFilesOutlineView()->allSelectedItems();
    PCLogControl::outputLog("Files:deleteAction[%d]", int(selected.size()));
    if (selected.isEmpty())
        return;
    removeItemsNode(selected);
}

void QVFilesViewController::removeItemsNode(const FilesTreeItemList& items)
{
    const QString mountPoint = getMountPoint();
    QList<FileProcessInfoPtr> files;
    for (const FilesTreeItemPtr& item : items) {
        const QString full = mountPoint + item->nodePath();
        PCLogControl::outputLog("Files:removeItemsNode:%s", editText(full).constData());
        files.append(record(full, QString(), item->isFolder(), 0));
    }
    if (FilesOperationRecords::confirmDeletion(items))
        submit(PCMTPFileManager::FileOpDelete, files);
}

// --- cut, copy and paste

void QVFilesViewController::copyOrCut(bool cut)
{
    if (m_storageType == ExternalStorage && !loadWaitWindow())
        return;
    const FilesTreeItemList selected = deviceFilesOutlineView()->allSelectedItems();
    if (selected.isEmpty())
        return;
    auto* data = new QMimeData;
    data->setData(FilesPasteboard::nodesType, FilesTreeItem::archive(selected));
    data->setData(FilesPasteboard::srcType, QByteArray::number(m_storageType));
    if (!cut)
        FilesOperationRecords::offerCopiesOnClipboard(selected, data, getMountPoint());
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!m_clipboardWatch)
        m_clipboardWatch = connect(clipboard, &QClipboard::dataChanged, this, [this] { clipboardChanged(); });
    clipboard->clear();
    clipboard->setMimeData(data);
    m_isCutAction = cut;
    if (cut)
        m_cutMark.mark(clipboard->mimeData());
    else
        m_cutMark.clear();
}

void QVFilesViewController::clipboardChanged()
{
    if (m_isCutAction && !m_cutMark.heldBy(QGuiApplication::clipboard()->mimeData())) {
        m_isCutAction = false;
        m_cutMark.clear();
    }
}

void QVFilesViewController::cutAction()
{
    copyOrCut(true);
}

void QVFilesViewController::copyAction()
{
    copyOrCut(false);
}

std::optional<QString> QVFilesViewController::destinationPathFor(const FilesTreeItemPtr& item,
                                                                 const FilesTreeItemPtr& folder)
{
    const FilesTreeItemPtr parent = item->parentItem();
    if (parent && parent->nodePath() == folder->nodePath())
        return getNewNodePath(folder->nodePath(), item->nodePath().section(u'/', -1), item->isFolder());
    return joinPath(folder->nodePath(), item->name());
}

void QVFilesViewController::pasteAction()
{
    if (m_storageType == ExternalStorage && !loadWaitWindow())
        return;
    if (!m_rootItem)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    const int source = FilesPasteboard::sourceStorage(data);
    const QString srcMountPoint = mountPointOf(source);
    const QString dstMountPoint = mountPointOf(m_storageType);
    PCLogControl::outputLog("srcMountPoint:%s,dstMountPoint:%s", editText(srcMountPoint).constData(),
                            editText(dstMountPoint).constData());
    if (FilesPasteboard::hasNodes(data)) {
        const std::optional<FilesTreeItem::Unarchived> archived =
            FilesTreeItem::unarchive(data->data(FilesPasteboard::nodesType));
        QList<FileProcessInfoPtr> files;
        const int fileOpType = source == InternalStorage || source == ExternalStorage
                                   ? fileOpTypeFor(source, m_storageType)
                                   : 0;
        for (const FilesTreeItemPtr& item : archived ? archived->items : FilesTreeItemList()) {
            // Another program may have put these on the clipboard: a name
            // or path that would leave the folders it names goes nowhere.
            if (!FilesOperationRecords::isPlainName(item->name())
                || !FilesOperationRecords::isPlainPhonePath(item->nodePath())) {
                PCLogControl::outputLog("Files: %s is no name for a phone file", editText(item->nodePath()).constData());
                continue;
            }
            if (source == m_storageType && landsInsideItself(item, m_rootItem->nodePath())) {
                PCLogControl::outputLog("Files: %s cannot go into itself", editText(item->nodePath()).constData());
                continue;
            }
            const std::optional<QString> destination = destinationPathFor(item, m_rootItem);
            if (!destination)
                continue;
            files.append(record(srcMountPoint + item->nodePath(), dstMountPoint + *destination, item->isFolder(),
                                fileOpType));
        }
        // Only the very items of our cut are moved; whatever else holds
        // our format now was put there by someone else, and is copied.
        const bool cut = m_isCutAction && m_cutMark.heldBy(data);
        if (!files.isEmpty())
            submit(cut ? PCMTPFileManager::FileOpCut : PCMTPFileManager::FileOpCopy, files);
        if (cut)
            clipboard->clear();
        m_isCutAction = false;
        m_cutMark.clear();
        // A copy stays on the clipboard, to be pasted again. Its file list
        // is the staged copies of these same items, for other programs:
        // not pasted a second time.
        return;
    }
    const QStringList names = FilesPasteboard::fileNames(data);
    if (!names.isEmpty()) {
        const QList<FileProcessInfoPtr> files = computerFileRecords(
            names, dstMountPoint, m_rootItem->nodePath(), source == 0 ? fileOpTypeFor(0, m_storageType) : 0);
        clipboard->clear();
        if (!files.isEmpty())
            submit(PCMTPFileManager::FileOpSendToDevice, files);
    }
}

// --- drags

QMimeData* QVFilesViewController::writeItems(const FilesTreeItemList& items)
{
    auto* data = new QMimeData;
    data->setData(FilesPasteboard::nodesType, FilesTreeItem::archive(items));
    return data;
}

QStringList QVFilesViewController::namesOfPromisedFilesDroppedAtDestination(const QString& dropFolder,
                                                                            const FilesTreeItemList& items)
{
    const QString mountPoint = getMountPoint();
    const QString folder = QDir::cleanPath(QDir(dropFolder).absolutePath());
    QSet<QString> taken;
    QStringList names;
    QList<FileProcessInfoPtr> files;
    for (const FilesTreeItemPtr& item : items) {
        // The phone names the item; only a plain name may land in the
        // computer's folder, once.
        const QString name = item->name();
        if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") || name.contains(u'/')
            || name.contains(u'\\')) {
            PCLogControl::outputLog("Files: %s is no name for a computer file", editText(name).constData());
            continue;
        }
        QString unique = name;
        const QFileInfo info(name);
        for (int k = 1; taken.contains(unique.toCaseFolded()); ++k)
            unique = info.suffix().isEmpty() || item->isFolder()
                         ? QStringLiteral("%1_%2").arg(name).arg(k)
                         : QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(k).arg(info.suffix());
        const QString destination = QDir::cleanPath(folder + u'/' + unique);
        if (!destination.startsWith(folder + u'/'))
            continue;
        taken.insert(unique.toCaseFolded());
        names.append(unique);
        files.append(record(mountPoint + item->nodePath(), destination, item->isFolder(), 0));
    }
    if (!files.isEmpty())
        submit(PCMTPFileManager::FileOpSendToPC, files);
    return names;
}

QString QVFilesViewController::stageDragOut(const FilesTreeItemList& items, QMimeData* data)
{
    return FilesOperationRecords::stageDragOut(items, data, getMountPoint());
}

void QVFilesViewController::stagingEnded(const QString& stagingFolder)
{
    FilesOperationRecords::stagingEnded(stagingFolder);
}

FilesOutlineView::DropTarget QVFilesViewController::validateDrop(const QMimeData* data, int row,
                                                                 bool fromThisList) const
{
    const FilesTreeItemPtr item = m_deviceFilesOutlineView ? m_deviceFilesOutlineView->filesModel()->itemAtRow(row)
                                                           : nullptr;
    if (fromThisList) {
        if (!item || !item->isFolder())
            return {};
        // Onto itself, or into one of the dragged folders: refused.
        if (FilesPasteboard::hasNodes(data)) {
            const std::optional<FilesTreeItem::Unarchived> archived =
                FilesTreeItem::unarchive(data->data(FilesPasteboard::nodesType));
            for (const FilesTreeItemPtr& dragged : archived ? archived->items : FilesTreeItemList()) {
                if (landsInsideItself(dragged, item->nodePath()))
                    return {};
            }
        }
        return {Qt::CopyAction, row};
    }
    if (item && item->isFolder())
        return {Qt::CopyAction, row};
    return {Qt::CopyAction, -1};
}

bool QVFilesViewController::acceptDrop(const QMimeData* data, int row, bool fromThisList)
{
    if (m_storageType == ExternalStorage && !loadWaitWindow())
        return false;
    const FilesTreeItemPtr item = deviceFilesOutlineView()->filesModel()->itemAtRow(row);
    const QString mountPoint = getMountPoint();
    if (fromThisList && FilesPasteboard::hasNodes(data)) {
        if (!item || !item->isFolder())
            return false;
        const std::optional<FilesTreeItem::Unarchived> archived =
            FilesTreeItem::unarchive(data->data(FilesPasteboard::nodesType));
        QList<FileProcessInfoPtr> files;
        for (const FilesTreeItemPtr& dragged : archived ? archived->items : FilesTreeItemList()) {
            if (landsInsideItself(dragged, item->nodePath()))
                continue;
            const std::optional<QString> destination = destinationPathFor(dragged, item);
            if (!destination)
                continue;
            // A move inside one storage of the phone.
            files.append(record(mountPoint + dragged->nodePath(), mountPoint + *destination, dragged->isFolder(),
                                fileOpTypeFor(m_storageType, m_storageType)));
        }
        if (files.isEmpty())
            return false;
        submit(PCMTPFileManager::FileOpCut, files);
        return true;
    }
    const QStringList names = FilesPasteboard::fileNames(data);
    if (!fromThisList && !names.isEmpty()) {
        const FilesTreeItemPtr target = item && item->isFolder() ? item : m_rootItem;
        if (!target)
            return false;
        const QList<FileProcessInfoPtr> files =
            computerFileRecords(names, mountPoint, target->nodePath(), fileOpTypeFor(0, m_storageType));
        submit(PCMTPFileManager::FileOpSendToDevice, files);
        return true;
    }
    return false;
}

void QVFilesViewController::addNodesDraggedFormPC(const QStringList& paths)
{
    FilesOutlineView* outline = deviceFilesOutlineView();
    const FilesTreeItemList selected = outline->allSelectedItems();
    const FilesTreeItemPtr target = !selected.isEmpty() && selected.first()->isFolder() ? selected.first() : m_rootItem;
    if (!target)
        return;
    const QString mountPoint = getMountPoint();
    QList<FileProcessInfoPtr> files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) {
            PCLogControl::outputLog("addNodesDraggedFormPC: %s is not exist!", editText(path).constData());
            continue;
        }
        const std::optional<QString> destination = getNewNodePath(target->nodePath(), info.fileName(), info.isDir());
        if (!destination)
            continue;
        // Phone paths the engine gets carry the storage's mount point.
        files.append(record(path, mountPoint + *destination, info.isDir(), fileOpTypeFor(0, m_storageType)));
    }
    submit(PCMTPFileManager::FileOpSendToDevice, files);
}
