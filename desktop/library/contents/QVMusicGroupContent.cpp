#include "QVMusicGroupContent.h"

#include "NSImage_Utility.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint8 kGroupArchiveVersion = 1;
constexpr QDataStream::Version kGroupStreamVersion = QDataStream::Qt_6_0;
const QString kGroupPosters = QStringLiteral("posterMediaFileUUIDS");

QString groupOrEmpty(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace

QVMusicGroupContent::QVMusicGroupContent() : m_posterMediaFileUUIDS(std::make_shared<QStringList>())
{
}

QVMusicGroupContentPtr QVMusicGroupContent::initWithDict(const QVariantMap& info)
{
    auto group = std::make_shared<QVMusicGroupContent>(QVMusicGroupContent(NoPosters{}));
    group->m_uuid = info.value(QStringLiteral("PC_Group_ID")).toString();
    group->m_groupType = info.value(QStringLiteral("PC_Group_Type")).toInt();
    group->m_musicGenre = info.value(QStringLiteral("PC_Group_Extend")).toString();
    const QString name = info.value(QStringLiteral("PC_Group_Name")).toString();
    switch (group->m_groupType) {
    case TypeArtist:
        group->m_musicArtist = name;
        break;
    case TypeAlbum:
        group->m_musicAlbum = name;
        break;
    case TypePlaylist:
        group->m_musicPlaylist = name;
        break;
    case TypeGenre:
        group->m_musicGenre = name;
        break;
    default:
        break;
    }
    group->m_rootUUID = info.value(QStringLiteral("PC_Group_ROOTID")).toString();
    return group;
}

QVariantMap QVMusicGroupContent::infoForMusicGroup() const
{
    if (m_uuid.isEmpty())
        return {};
    // Every key, also for an absent value: a group shown without root keeps
    // its genre.
    return QVariantMap{
        {QStringLiteral("PC_Group_ID"), m_uuid},
        {QStringLiteral("PC_Group_Type"), m_groupType},
        {QStringLiteral("PC_Group_Name"), m_uuid},
        {QStringLiteral("PC_Group_ROOTID"), groupOrEmpty(m_rootUUID)},
        {QStringLiteral("PC_Group_Extend"), groupOrEmpty(m_musicGenre)},
    };
}

QVariantMap QVMusicGroupContent::archiveMap() const
{
    QVariantMap map{
        {QStringLiteral("uuid"), m_uuid},
        {QStringLiteral("groupType"), qint64(m_groupType)},
        {QStringLiteral("musicArtist"), m_musicArtist},
        {QStringLiteral("musicSong"), m_musicSong},
        {QStringLiteral("musicAlbum"), m_musicAlbum},
        {QStringLiteral("musicGenre"), m_musicGenre},
        {QStringLiteral("musicPlaylist"), m_musicPlaylist},
        {QStringLiteral("musicTitle"), m_musicTitle},
        {QStringLiteral("musicTime"), m_musicTime},
        {QStringLiteral("musicPlayingImage"), m_musicPlayingImageName},
        {QStringLiteral("musicSongCount"), m_musicSongCount},
        {QStringLiteral("musicAlbumCount"), m_musicAlbumCount},
        {QStringLiteral("createDate"), m_createDate},
        {QStringLiteral("modifyDate"), m_modifyDate},
        {QStringLiteral("playlistDuration"), m_playlistDuration},
        {QStringLiteral("rootUUID"), m_rootUUID},
    };
    if (m_posterMediaFileUUIDS)
        map.insert(kGroupPosters, *m_posterMediaFileUUIDS);
    return map;
}

QVMusicGroupContentPtr QVMusicGroupContent::initWithArchiveMap(const QVariantMap& map)
{
    auto group = std::make_shared<QVMusicGroupContent>(QVMusicGroupContent(NoPosters{}));
    const auto textOf = [&](const char* key) { return map.value(QLatin1String(key)).toString(); };
    const auto numberOf = [&](const char* key) { return map.value(QLatin1String(key)).toLongLong(); };
    group->m_uuid = textOf("uuid");
    group->m_groupType = int(numberOf("groupType"));
    group->m_musicArtist = textOf("musicArtist");
    group->m_musicSong = textOf("musicSong");
    group->m_musicAlbum = textOf("musicAlbum");
    group->m_musicGenre = textOf("musicGenre");
    group->m_musicPlaylist = textOf("musicPlaylist");
    group->m_musicTitle = textOf("musicTitle");
    group->m_musicTime = textOf("musicTime");
    group->m_musicPlayingImageName = textOf("musicPlayingImage");
    group->m_musicSongCount = numberOf("musicSongCount");
    group->m_musicAlbumCount = numberOf("musicAlbumCount");
    if (map.contains(kGroupPosters))
        group->m_posterMediaFileUUIDS = std::make_shared<QStringList>(map.value(kGroupPosters).toStringList());
    group->m_createDate = numberOf("createDate");
    group->m_modifyDate = numberOf("modifyDate");
    group->m_playlistDuration = numberOf("playlistDuration");
    group->m_rootUUID = textOf("rootUUID");
    return group;
}

QByteArray QVMusicGroupContent::encodeWithCoder() const
{
    QByteArray archive;
    QDataStream stream(&archive, QIODevice::WriteOnly);
    stream.setVersion(kGroupStreamVersion);
    stream << kGroupArchiveVersion << archiveMap();
    return archive;
}

QVMusicGroupContentPtr QVMusicGroupContent::initWithCoder(const QByteArray& archive)
{
    QDataStream stream(archive);
    stream.setVersion(kGroupStreamVersion);
    quint8 version = 0;
    QVariantMap map;
    stream >> version >> map;
    if (stream.status() != QDataStream::Ok || version != kGroupArchiveVersion)
        return std::make_shared<QVMusicGroupContent>(QVMusicGroupContent(NoPosters{}));
    return initWithArchiveMap(map);
}

QVMusicGroupContentPtr QVMusicGroupContent::copy() const
{
    auto group = std::make_shared<QVMusicGroupContent>(*this);
    group->m_musicPlayingImageName.clear();
    return group;
}

void QVMusicGroupContent::updateMusicPlayingImage(bool playing, bool isSelected)
{
    if (!playing)
        m_musicPlayingImageName.clear();
    else
        m_musicPlayingImageName = isSelected ? QStringLiteral("icon_playing_selected") : QStringLiteral("icon_playing");
}

QImage QVMusicGroupContent::musicPlayingImage() const
{
    return m_musicPlayingImageName.isEmpty() ? QImage() : imageNamed_2(m_musicPlayingImageName);
}
