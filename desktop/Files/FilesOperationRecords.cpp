#include "FilesOperationRecords.h"

#include "OBLLocalization.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCPhoneDragOut.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"

#include <QFileInfo>
#include <QMimeData>

#include <algorithm>

namespace {

QString recordsText(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

constexpr int internalStorage = 1;
constexpr int externalStorage = 2;

} // namespace

QString FilesOperationRecords::joinPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString FilesOperationRecords::parentPath(const QString& path)
{
    const qsizetype at = path.lastIndexOf(u'/');
    return at <= 0 ? QStringLiteral("/") : path.left(at);
}

int FilesOperationRecords::fileOpTypeFor(int source, int destination)
{
    if (source == internalStorage)
        return destination == internalStorage ? 3 : 1;
    if (source == externalStorage)
        return destination == internalStorage ? 2 : 4;
    if (source == 0)
        return destination == internalStorage ? 5 : 6;
    return 0;
}

bool FilesOperationRecords::landsInsideItself(const FilesTreeItemPtr& item, const QString& folderPath)
{
    if (!item->isFolder())
        return false;
    const QString own = item->nodePath();
    const QString base = own.endsWith(u'/') ? own : own + u'/';
    return folderPath == own || folderPath.startsWith(base);
}

bool FilesOperationRecords::isPlainName(const QString& name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    return std::none_of(name.cbegin(), name.cend(),
                        [](QChar c) { return c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

bool FilesOperationRecords::isPlainPhonePath(const QString& path)
{
    if (!path.startsWith(u'/'))
        return false;
    const QStringList names = path.split(u'/', Qt::SkipEmptyParts);
    return !names.isEmpty() && std::all_of(names.cbegin(), names.cend(), isPlainName);
}

FileProcessInfoPtr FilesOperationRecords::record(const QString& source, const QString& destination, bool isDir,
                                                 int fileOpType)
{
    auto info = std::make_shared<FileProcessInfo>(source, destination, isDir);
    info->setFileOpType(fileOpType);
    return info;
}

QList<FileProcessInfoPtr> FilesOperationRecords::computerFileRecords(const QStringList& paths,
                                                                     const QString& mountPoint,
                                                                     const QString& phoneFolder, int fileOpType)
{
    QList<FileProcessInfoPtr> files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists()) {
            PCLogControl::outputLog("dropfromPC: %s is not exist!", path.toUtf8().constData());
            continue;
        }
        if (!isPlainName(info.fileName())) {
            PCLogControl::outputLog("Files: %s is no name for a phone file", path.toUtf8().constData());
            continue;
        }
        files.append(record(path, mountPoint + joinPath(phoneFolder, info.fileName()), info.isDir(), fileOpType));
    }
    return files;
}

bool FilesOperationRecords::confirmDeletion(const FilesTreeItemList& items)
{
    bool folders = false;
    bool plainFiles = false;
    for (const FilesTreeItemPtr& item : items)
        (item->isFolder() ? folders : plainFiles) = true;
    const bool one = items.size() == 1;
    QString message;
    if (one && folders)
        message = recordsText("DELETE_FOLDER_FROM_PHONE", "Do you want to delete this folder from your phone?");
    else if (one)
        message = recordsText("DELETE_FILE_FROM_PHONE", "Do you want to delete this file from your phone?");
    else if (folders && plainFiles)
        message = recordsText("DELETE_ITEMS_FROM_PHONE", "Do you want to delete these items from your phone?");
    else if (folders)
        message = recordsText("DELETE_FOLDERS_FROM_PHONE", "Do you want to delete these folders from your phone?");
    else
        message = recordsText("DELETE_FILES_FROM_PHONE", "Do you want to delete these files from your phone?");
    // One item is named under the question, so the user sees which one
    // goes; the box keeps the question alone as its key.
    const QString shown = one ? message + QStringLiteral("\n\n") + items.first()->name() : message;
    const int answer = QVMessageBox::sharedQVMessageBox()->messageBoxAskingToDelete(
        recordsText(one ? "DIALOGTITLE_DELETEITEM" : "DIALOGTITLE_DELETEITEMS"),
        QVMessageBox::StyleOK | QVMessageBox::StyleCancel, shown, message, true, true);
    return answer == 1;
}

QString FilesOperationRecords::stageDragOut(const FilesTreeItemList& items, QMimeData* data, const QString& mountPoint)
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone || !data)
        return {};
    QStringList phonePaths;
    for (const FilesTreeItemPtr& item : items) {
        if (!item->isFolder())
            phonePaths.append(mountPoint + item->nodePath());
    }
    if (phonePaths.isEmpty())
        return {};
    PCPhoneDragOut::DragData staged = PCPhoneDragOut::sharedPCPhoneDragOut()->dragDataOfPhoneMedia(phonePaths, phone);
    if (staged.mimeData && staged.mimeData->hasUrls())
        data->setUrls(staged.mimeData->urls());
    return staged.stagingFolder;
}

void FilesOperationRecords::offerCopiesOnClipboard(const FilesTreeItemList& items, QMimeData* data,
                                                   const QString& mountPoint)
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone || !data)
        return;
    QStringList phonePaths;
    for (const FilesTreeItemPtr& item : items) {
        if (!item->isFolder())
            phonePaths.append(mountPoint + item->nodePath());
    }
    if (phonePaths.isEmpty())
        return;
    PCPhoneDragOut::DragData staged =
        PCPhoneDragOut::sharedPCPhoneDragOut()->clipboardDataOfPhoneMedia(phonePaths, phone);
    if (!staged.mimeData || !staged.mimeData->hasUrls())
        return;
    data->setUrls(staged.mimeData->urls());
    data->setData(PCPhoneDragOut::gnomeCopiedFilesType, staged.mimeData->data(PCPhoneDragOut::gnomeCopiedFilesType));
}

void FilesOperationRecords::stagingEnded(const QString& stagingFolder)
{
    if (!stagingFolder.isEmpty())
        PCPhoneDragOut::sharedPCPhoneDragOut()->dragEnded(stagingFolder);
}
