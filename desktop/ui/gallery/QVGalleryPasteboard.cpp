#include "QVGalleryPasteboard.h"

#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "PCMime.h"
#include "QVDirectoryHelper.h"
#include "QVMusicPasteboard.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QMimeData>
#include <QUrl>
#include <QUuid>

#include <mutex>

namespace {

constexpr quint8 kBoardVersion = 1;
// The media classes a gallery folder imports.
constexpr int kGalleryImportType = 2;
constexpr QDataStream::Version kBoardStream = QDataStream::Qt_6_0;

const QByteArray& runMark()
{
    static const QByteArray mark = QUuid::createUuid().toRfc4122();
    return mark;
}

// Reads the header; false when the archive is cut, of another version or
// of another run.
bool readHeader(QDataStream& stream)
{
    stream.setVersion(kBoardStream);
    quint8 version = 0;
    QByteArray mark;
    stream >> version >> mark;
    return stream.status() == QDataStream::Ok && version == kBoardVersion && mark == runMark();
}

std::mutex folderImportMutex;
QVGalleryPasteboard::FolderImport& folderImportSlot()
{
    static QVGalleryPasteboard::FolderImport import;
    return import;
}

} // namespace

const QString QVGalleryPasteboard::galleryFilesType = QStringLiteral("QV_GalleryFiles_PboardType");
const QString QVGalleryPasteboard::galleryAlbumGroupType = QStringLiteral("QV_GalleryAlbumGroup_PboardType");
const QString QVGalleryPasteboard::galleryTimelineGroupType = QStringLiteral("QV_GalleryTimelineGroup_PboardType");
const QString QVGalleryPasteboard::deviceGalleryFilesType = QStringLiteral("QV_DeviceGalleryFiles_PboardType");
const QString QVGalleryPasteboard::albumIDType = QStringLiteral("QV_AlbumID_PboardType");

QString QVGalleryPasteboard::mimeFormat(const QString& typeName)
{
    return QVMusicPasteboard::mimeFormat(typeName);
}

QByteArray QVGalleryPasteboard::archiveRecords(const QList<QByteArray>& records)
{
    QByteArray archive;
    QDataStream stream(&archive, QIODevice::WriteOnly);
    stream.setVersion(kBoardStream);
    stream << kBoardVersion << runMark() << records;
    return archive;
}

QList<QByteArray> QVGalleryPasteboard::unarchiveRecords(const QByteArray& archive)
{
    QDataStream stream(archive);
    if (!readHeader(stream))
        return {};
    QList<QByteArray> records;
    stream >> records;
    return stream.status() == QDataStream::Ok ? records : QList<QByteArray>();
}

void QVGalleryPasteboard::writeRecords(QMimeData& data, const QString& typeName, const QList<QByteArray>& records,
                                       const QString& albumID)
{
    data.clear();
    data.setData(mimeFormat(typeName), archiveRecords(records));
    if (!albumID.isEmpty())
        data.setData(mimeFormat(albumIDType), albumID.toUtf8());
}

QList<QByteArray> QVGalleryPasteboard::recordsOnPasteboard(const QMimeData& data, const QString& typeName)
{
    const QString format = mimeFormat(typeName);
    return data.hasFormat(format) ? unarchiveRecords(data.data(format)) : QList<QByteArray>();
}

QString QVGalleryPasteboard::albumIDOnPasteboard(const QMimeData& data)
{
    return QString::fromUtf8(data.data(mimeFormat(albumIDType)));
}

QString QVGalleryPasteboard::payloadType(const QMimeData& data)
{
    for (const QString& type : {galleryAlbumGroupType, galleryTimelineGroupType, galleryFilesType, deviceGalleryFilesType}) {
        if (data.hasFormat(mimeFormat(type)))
            return type;
    }
    return {};
}

bool QVGalleryPasteboard::isFromThisRun(const QMimeData& data)
{
    const QString type = payloadType(data);
    if (type.isEmpty())
        return false;
    QDataStream stream(data.data(mimeFormat(type)));
    return readHeader(stream);
}

QStringList QVGalleryPasteboard::droppedFilePaths(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool QVGalleryPasteboard::isAcceptableFilePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists()) {
        PCLogControl::outputLog("dragfromPC:Path[%s],isExist[%d],isDir[%d]", qPrintable(path), 0, 0);
        return false;
    }
    if (info.isDir())
        return true;
    const PCMimeEntry* mime = PCMime::getMimeType(info.suffix());
    if (!mime) {
        PCLogControl::outputLog("not supprted:%s", qPrintable(path));
        return false;
    }
    if (PCMediaOperation::isMediaClassMatchedImportType(kGalleryImportType, mime->mediaClass))
        return true;
    PCLogControl::outputLog("mediaClass:%s not support:%s", qPrintable(mime->mediaClass), qPrintable(path));
    return false;
}

QStringList QVGalleryPasteboard::foldersToImport(const QStringList& paths)
{
    QStringList folders;
    for (const QString& path : paths) {
        if (!isAcceptableFilePath(path))
            continue;
        const QFileInfo info(path);
        const QString folder = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return QVDirectoryHelper::findRootDir(folders);
}

bool QVGalleryPasteboard::importFolders(const QStringList& folders)
{
    FolderImport import;
    {
        const std::scoped_lock lock(folderImportMutex);
        import = folderImportSlot();
    }
    if (import)
        return import(folders);
    PCMediaOperation::sharedPCMediaOperation()->importGalleryDirectory(folders);
    return true;
}

QVGalleryPasteboard::FolderImport QVGalleryPasteboard::setFolderImport(FolderImport import)
{
    const std::scoped_lock lock(folderImportMutex);
    return std::exchange(folderImportSlot(), std::move(import));
}
