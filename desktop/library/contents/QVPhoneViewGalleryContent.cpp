#include "QVPhoneViewGalleryContent.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace {

constexpr quint32 kArchiveMagic = 0x51565047; // "QVPG"
constexpr quint16 kArchiveVersion = 1;

} // namespace

QImage QVPhoneViewGalleryContent::thumbnail() const
{
    const std::scoped_lock lock(m_thumbnailLock);
    return m_thumbnail;
}

void QVPhoneViewGalleryContent::setThumbnail(const QImage& value)
{
    const std::scoped_lock lock(m_thumbnailLock);
    m_thumbnail = value;
}

QVariantMap QVPhoneViewGalleryContent::selectedMediaDict() const
{
    return {{QStringLiteral("PC_Media_Path"), m_path}};
}

QString QVPhoneViewGalleryContent::description() const
{
    return QStringLiteral("QVPhoneViewGalleryContent uuid:%1 name:%2 path:%3").arg(m_uuid, m_name, m_path);
}

QByteArray QVPhoneViewGalleryContent::archive() const
{
    // A field map, so that a later version can add keys and still read this one.
    QVariantMap fields;
    fields.insert(QStringLiteral("uuid"), m_uuid);
    fields.insert(QStringLiteral("name"), m_name);
    fields.insert(QStringLiteral("path"), m_path);
    fields.insert(QStringLiteral("type"), m_type);
    fields.insert(QStringLiteral("size"), m_size);
    fields.insert(QStringLiteral("date"), m_date);
    fields.insert(QStringLiteral("thumbnail"), thumbnail());
    fields.insert(QStringLiteral("thumbnailState"), thumbnailState());
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kArchiveMagic << kArchiveVersion << fields;
    return data;
}

std::shared_ptr<QVPhoneViewGalleryContent> QVPhoneViewGalleryContent::unarchive(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    QVariantMap fields;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kArchiveMagic || version == 0 || version > kArchiveVersion)
        return nullptr;
    in >> fields;
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return nullptr;
    auto item = std::make_shared<QVPhoneViewGalleryContent>();
    item->m_uuid = fields.value(QStringLiteral("uuid")).toString();
    item->m_name = fields.value(QStringLiteral("name")).toString();
    item->m_path = fields.value(QStringLiteral("path")).toString();
    item->m_type = fields.value(QStringLiteral("type")).toString();
    item->m_size = fields.value(QStringLiteral("size")).toULongLong();
    item->m_date = fields.value(QStringLiteral("date")).toDouble();
    item->m_thumbnail = fields.value(QStringLiteral("thumbnail")).value<QImage>();
    item->m_thumbnailState = fields.value(QStringLiteral("thumbnailState")).toLongLong();
    return item;
}

QString QVPhoneViewGalleryContent::cleanedName(const QString& phoneName)
{
    const bool clean = std::none_of(phoneName.begin(), phoneName.end(), [](QChar c) {
        return c == u'/' || c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.category() == QChar::Other_Control);
    });
    if (clean && phoneName != QLatin1String(".") && phoneName != QLatin1String(".."))
        return phoneName;
    QString name;
    name.reserve(phoneName.size());
    for (const QChar c : phoneName) {
        if (c == u'/')
            name.append(u'_');
        else if (c.category() != QChar::Other_Control)
            name.append(c);
    }
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("_");
    return name;
}
