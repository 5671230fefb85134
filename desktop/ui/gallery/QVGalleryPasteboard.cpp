#include "QVGalleryPasteboard.h"

#include "QVMusicPasteboard.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QUuid>

namespace {

constexpr quint8 kBoardVersion = 1;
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
