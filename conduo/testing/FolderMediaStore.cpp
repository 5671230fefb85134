#include "FolderMediaStore.h"

#include "DCStubServer.h"

#include "DCMediaCollections.h"
#include "NSString_FileType.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>

namespace {

// The phone's form encoding: reserved bytes as %XX, a space as "+".
QByteArray formEncoded(const QString& text, const QByteArray& keep = QByteArray())
{
    return QUrl::toPercentEncoding(text, keep + ' ').replace(' ', '+');
}

qint64 inodeOf(const QString& hostPath)
{
    struct stat status{};
    return ::stat(QFile::encodeName(hostPath).constData(), &status) == 0 ? qint64(status.st_ino) : -1;
}

void walk(const QString& hostFolder, const QString& deviceFolder, QList<std::pair<QString, QString>>& found)
{
    const QDir folder(hostFolder);
    if (folder.exists(QStringLiteral(".nomedia")))
        return;
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(u'.'))
            continue;
        const QString devicePath = deviceFolder + u'/' + entry.fileName();
        if (entry.isDir() && !entry.isSymLink())
            walk(entry.filePath(), devicePath, found);
        else if (entry.isFile())
            found.append({devicePath, entry.filePath()});
    }
}

} // namespace

QList<FolderMediaStore::Item> FolderMediaStore::items() const
{
    QList<Item> all;
    for (const Volume& volume : m_volumes) {
        QList<std::pair<QString, QString>> found;
        walk(volume.folder, volume.mountPoint, found);
        for (const auto& [devicePath, hostPath] : found)
            all.append({devicePath, hostPath});
    }
    return all;
}

QByteArray FolderMediaStore::mediaFilesReply(const QByteArray& requestBody) const
{
    const QString body = QString::fromUtf8(requestBody);
    // The gallery's selection first: it names more than one media type.
    const int collectionType = body.contains(DCMediaCollections::selectionFor(1))   ? 1
                               : body.contains(DCMediaCollections::selectionFor(2)) ? 2
                                                                                    : 0;
    QByteArray reply;
    for (const Item& item : items()) {
        if ((collectionType == 1 && !galleryItemP(item.devicePath))
            || (collectionType == 2 && !musicItemP(item.devicePath)) || collectionType == 0)
            continue;
        const QFileInfo info(item.hostPath);
        const auto row = m_galleryRows.constFind(item.devicePath.toLower());
        const bool recorded = row != m_galleryRows.cend();
        reply += QByteArray::number(recorded ? row->id : inodeOf(item.hostPath)) + '\t'
               + QByteArray::number(info.lastModified().toSecsSinceEpoch()) + '\t' + QByteArray::number(info.size())
               + '\t' + QUrl::toPercentEncoding(recorded ? row->folderId : info.dir().dirName()) + '\t'
               + formEncoded(info.fileName()) + '\t' + formEncoded(item.devicePath, "/") + '\n';
    }
    return reply;
}

QByteArray FolderMediaStore::audiosReply() const
{
    QByteArray reply;
    for (const Item& item : items()) {
        if (!musicItemP(item.devicePath))
            continue;
        const QFileInfo info(item.hostPath);
        // Album and artist go as they are: no tab or line end may reach them.
        QString album = info.dir().dirName();
        album.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
        reply += QByteArray::number(inodeOf(item.hostPath)) + '\t' + album.toUtf8() + "\t<unknown>\t"
               + formEncoded(info.completeBaseName()) + '\t' + QByteArray::number(info.size() / bytesPerMillisecond)
               + '\n';
    }
    return reply;
}

void FolderMediaStore::serveOn(DCStubServer& front, std::function<QList<Volume>()> volumes)
{
    front.serveHandler("MediaService/queryMediaFilesInPlainText", [volumes](const DCStubRequest& request) {
        return DCStubReply::ok(FolderMediaStore(volumes()).mediaFilesReply(request.body));
    });
    front.serveHandler("MediaService/queryMediaAudiosInPlainText", [volumes](const DCStubRequest&) {
        return DCStubReply::ok(FolderMediaStore(volumes()).audiosReply());
    });
}

void FolderMediaStore::serveOn(DCStubServer& front, std::function<QList<Volume>()> volumes,
                               std::function<GalleryRows()> galleryRows)
{
    front.serveHandler("MediaService/queryMediaFilesInPlainText", [volumes, galleryRows](const DCStubRequest& request) {
        return DCStubReply::ok(FolderMediaStore(volumes(), galleryRows()).mediaFilesReply(request.body));
    });
    front.serveHandler("MediaService/queryMediaAudiosInPlainText", [volumes](const DCStubRequest&) {
        return DCStubReply::ok(FolderMediaStore(volumes()).audiosReply());
    });
}
