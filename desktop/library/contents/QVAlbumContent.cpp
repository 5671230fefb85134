#include "QVAlbumContent.h"

#include <QDataStream>

namespace {

// Archives of this and earlier layouts are read.
constexpr quint32 kAlbumEntryArchiveLayout = 1;
constexpr QDataStream::Version kAlbumEntryStreamVersion = QDataStream::Qt_6_0;

bool isOfType(const QVariant& value, QMetaType::Type type)
{
    return value.typeId() == type;
}

} // namespace

QByteArray QVAlbumContent::encodeWithCoder() const
{
    QVariantMap fields;
    {
        const std::scoped_lock lock(m_mutex);
        fields.insert(QStringLiteral("uuids"), m_uuids);
        fields.insert(QStringLiteral("groupType"), m_groupType);
        fields.insert(QStringLiteral("type"), m_type);
        fields.insert(QStringLiteral("name"), m_name);
        if (m_date.isValid())
            fields.insert(QStringLiteral("date"), m_date);
        fields.insert(QStringLiteral("dateStr"), m_dateStr);
        fields.insert(QStringLiteral("posterMediaFileUUIDS"), m_posterMediaFileUUID);
        fields.insert(QStringLiteral("phoneSN"), m_phoneSN);
        fields.insert(QStringLiteral("itemCount"), m_itemCount);
        fields.insert(QStringLiteral("naviTreeUUID"), m_naviTreeUUID);
        fields.insert(QStringLiteral("contentType"), m_contentType);
    }
    QByteArray archive;
    QDataStream stream(&archive, QIODevice::WriteOnly);
    stream.setVersion(kAlbumEntryStreamVersion);
    stream << kAlbumEntryArchiveLayout << fields;
    return archive;
}

std::shared_ptr<QVAlbumContent> QVAlbumContent::initWithCoder(const QByteArray& archive)
{
    QDataStream stream(archive);
    stream.setVersion(kAlbumEntryStreamVersion);
    quint32 layout = 0;
    QVariantMap fields;
    stream >> layout;
    if (stream.status() != QDataStream::Ok || layout == 0 || layout > kAlbumEntryArchiveLayout)
        return nullptr;
    stream >> fields;
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return nullptr;
    auto entry = std::make_shared<QVAlbumContent>();
    const auto text = [&](const char* key, QString& field) {
        const QVariant value = fields.value(QLatin1String(key));
        if (isOfType(value, QMetaType::QString))
            field = value.toString();
    };
    const auto number = [&](const char* key, int& field) {
        const QVariant value = fields.value(QLatin1String(key));
        if (isOfType(value, QMetaType::Int))
            field = value.toInt();
    };
    if (const QVariant uuids = fields.value(QStringLiteral("uuids")); isOfType(uuids, QMetaType::QStringList))
        entry->m_uuids = uuids.toStringList();
    number("groupType", entry->m_groupType);
    number("type", entry->m_type);
    text("name", entry->m_name);
    if (const QVariant date = fields.value(QStringLiteral("date")); isOfType(date, QMetaType::QDateTime))
        entry->m_date = date.toDateTime();
    text("dateStr", entry->m_dateStr);
    text("posterMediaFileUUIDS", entry->m_posterMediaFileUUID);
    text("phoneSN", entry->m_phoneSN);
    if (const QVariant count = fields.value(QStringLiteral("itemCount")); isOfType(count, QMetaType::ULongLong))
        entry->m_itemCount = count.toULongLong();
    text("naviTreeUUID", entry->m_naviTreeUUID);
    number("contentType", entry->m_contentType);
    return entry;
}

QVariantMap QVAlbumContent::infoForGalleryGroup() const
{
    const std::scoped_lock lock(m_mutex);
    return {
        {QStringLiteral("PC_Group_ID"), m_uuids.value(0)},
        {QStringLiteral("PC_Group_Type"), m_groupType},
        {QStringLiteral("PC_Group_Name"), m_name},
        {QStringLiteral("contentType"), m_contentType},
        {QStringLiteral("allUUIDS"), m_uuids},
        {QStringLiteral("naviTreeUUID"), m_naviTreeUUID},
        {QStringLiteral("phoneSN"), m_phoneSN},
    };
}

std::shared_ptr<QVAlbumContent> QVAlbumContent::initWithDict(const QVariantMap& dict)
{
    auto entry = std::make_shared<QVAlbumContent>();
    const QStringList all = dict.value(QStringLiteral("allUUIDS")).toStringList();
    entry->m_uuids = all.isEmpty() ? QStringList{dict.value(QStringLiteral("PC_Group_ID")).toString()} : all;
    entry->m_groupType = dict.value(QStringLiteral("PC_Group_Type")).toInt();
    entry->m_name = dict.value(QStringLiteral("PC_Group_Name")).toString();
    entry->m_contentType = dict.value(QStringLiteral("contentType")).toInt();
    entry->m_naviTreeUUID = dict.value(QStringLiteral("naviTreeUUID")).toString();
    entry->m_phoneSN = dict.value(QStringLiteral("phoneSN")).toString();
    return entry;
}

#define QV_ALBUM_CONTENT_PROPERTY(Type, getter, setter, member)                                                        \
    Type QVAlbumContent::getter() const                                                                                \
    {                                                                                                                  \
        const std::scoped_lock lock(m_mutex);                                                                          \
        return member;                                                                                                 \
    }                                                                                                                  \
    void QVAlbumContent::setter(Type value)                                                                            \
    {                                                                                                                  \
        const std::scoped_lock lock(m_mutex);                                                                          \
        member = std::move(value);                                                                                     \
    }

QV_ALBUM_CONTENT_PROPERTY(int, groupType, setGroupType, m_groupType)
QV_ALBUM_CONTENT_PROPERTY(int, type, setType, m_type)
QV_ALBUM_CONTENT_PROPERTY(QStringList, uuids, setUuids, m_uuids)
QV_ALBUM_CONTENT_PROPERTY(QString, name, setName, m_name)
QV_ALBUM_CONTENT_PROPERTY(QDateTime, date, setDate, m_date)
QV_ALBUM_CONTENT_PROPERTY(QString, dateStr, setDateStr, m_dateStr)
QV_ALBUM_CONTENT_PROPERTY(QString, posterMediaFileUUID, setPosterMediaFileUUID, m_posterMediaFileUUID)
QV_ALBUM_CONTENT_PROPERTY(QString, phoneSN, setPhoneSN, m_phoneSN)
QV_ALBUM_CONTENT_PROPERTY(quint64, itemCount, setItemCount, m_itemCount)
QV_ALBUM_CONTENT_PROPERTY(QString, naviTreeUUID, setNaviTreeUUID, m_naviTreeUUID)
QV_ALBUM_CONTENT_PROPERTY(int, contentType, setContentType, m_contentType)
