#include "QVPVMediaContent.h"

#include "PCGalleryContent.h"
#include "PCGalleryGroupForArray.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"

#include <QDataStream>

namespace {

// Archives of this and earlier layouts are read.
constexpr quint32 kIconEntryArchiveLayout = 1;
constexpr QDataStream::Version kIconEntryStreamVersion = QDataStream::Qt_6_0;

const QString kIconEntryTypeKey = QStringLiteral("type");
const QString kIconEntryPortraitKey = QStringLiteral("portrait");
const QString kIconEntryContentKey = QStringLiteral("contentUUIDsAry");
const QString kIconEntryGroupKey = QStringLiteral("groupUUID");

QList<std::shared_ptr<PCGalleryContent>> groupedMediaFiles(const PCGalleryGroupForArray::MediaFiles& files)
{
    return files.isEmpty() ? QList<std::shared_ptr<PCGalleryContent>>()
                           : PCGalleryGroupForArray::galleryGroupWithMediaFiles(files);
}

} // namespace

std::shared_ptr<QVPVMediaContent> QVPVMediaContent::initWithDic(const QVariantMap& dic)
{
    auto entry = std::make_shared<QVPVMediaContent>();
    QVariantList members = dic.value(QStringLiteral("PC_Media_Burst_Files")).toList();
    if (members.isEmpty())
        members = dic.value(QStringLiteral("PC_Media_Quova_Files")).toList();
    if (members.isEmpty()) {
        entry->m_contentUUIDsAry.append(dic.value(QStringLiteral("PC_Media_ID")).toString());
        return entry;
    }
    for (const QVariant& member : std::as_const(members))
        entry->m_contentUUIDsAry.append(member.toMap().value(QStringLiteral("PC_Media_ID")).toString());
    return entry;
}

QByteArray QVPVMediaContent::encodeWithCoder() const
{
    QVariantMap fields;
    {
        const std::scoped_lock lock(m_mutex);
        fields.insert(kIconEntryTypeKey, m_type);
        if (m_portrait)
            fields.insert(kIconEntryPortraitKey, m_portrait->encodeWithCoder());
        fields.insert(kIconEntryContentKey, m_contentUUIDsAry);
        if (!m_groupUUID.isNull())
            fields.insert(kIconEntryGroupKey, m_groupUUID);
    }
    QByteArray archive;
    QDataStream stream(&archive, QIODevice::WriteOnly);
    stream.setVersion(kIconEntryStreamVersion);
    stream << kIconEntryArchiveLayout << fields;
    return archive;
}

std::shared_ptr<QVPVMediaContent> QVPVMediaContent::initWithCoder(const QByteArray& archive)
{
    QDataStream stream(archive);
    stream.setVersion(kIconEntryStreamVersion);
    quint32 layout = 0;
    QVariantMap fields;
    stream >> layout;
    if (stream.status() != QDataStream::Ok || layout == 0 || layout > kIconEntryArchiveLayout)
        return nullptr;
    stream >> fields;
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return nullptr;
    auto entry = std::make_shared<QVPVMediaContent>();
    if (const QVariant type = fields.value(kIconEntryTypeKey); type.typeId() == QMetaType::Int)
        entry->m_type = type.toInt();
    if (const QVariant portrait = fields.value(kIconEntryPortraitKey); portrait.typeId() == QMetaType::QByteArray)
        entry->m_portrait = PCMediaFile::initWithCoder(portrait.toByteArray());
    if (const QVariant ids = fields.value(kIconEntryContentKey); ids.typeId() == QMetaType::QStringList)
        entry->m_contentUUIDsAry = ids.toStringList();
    if (const QVariant group = fields.value(kIconEntryGroupKey); group.typeId() == QMetaType::QString)
        entry->m_groupUUID = group.toString();
    return entry;
}

QList<std::shared_ptr<PCGalleryContent>> QVPVMediaContent::groupedContents() const
{
    const int entryType = type();
    if (entryType == Photo || entryType == Video || entryType == SlowMotionVideo) {
        const std::shared_ptr<PCMediaFile> shown = portrait();
        return shown ? groupedMediaFiles({shown}) : QList<std::shared_ptr<PCGalleryContent>>();
    }
    if (entryType == HighlightVideoGroup || entryType == BurstGroup)
        return groupedMediaFiles(PCMediaOperation::sharedPCMediaOperation()->fetchGalleryMediaFilesWithMediaIDs(contentUUIDsAry()));
    return {};
}

std::shared_ptr<PCGalleryContent> QVPVMediaContent::galleryContent() const
{
    const auto contents = groupedContents();
    return contents.isEmpty() ? nullptr : contents.last();
}

QList<std::shared_ptr<PCGalleryContent>> QVPVMediaContent::transformToGalleryContent() const
{
    const int entryType = type();
    const auto contents = groupedContents();
    if (entryType == Photo || entryType == Video || entryType == SlowMotionVideo)
        return contents;
    if (contents.isEmpty())
        return {};
    const std::shared_ptr<PCGalleryContent>& first = contents.first();
    if (first->burstFiles() && !first->burstFiles()->isEmpty())
        return *first->burstFiles();
    if (first->quovaFiles() && !first->quovaFiles()->isEmpty())
        return *first->quovaFiles();
    return {};
}

QVariantMap QVPVMediaContent::infoForGallery() const
{
    const std::shared_ptr<PCGalleryContent> content = galleryContent();
    if (!content)
        return {};
    QVariantMap info = content->infoForGallery();
    const QString statusKey = QStringLiteral("PC_Media_Map_Status");
    for (const QString& membersKey : {QStringLiteral("PC_Media_Burst_Files"), QStringLiteral("PC_Media_Quova_Files")}) {
        if (!info.contains(membersKey))
            continue;
        QVariantList members = info.value(membersKey).toList();
        for (QVariant& member : members) {
            QVariantMap memberInfo = member.toMap();
            memberInfo.insert(statusKey, content->galleryMapStatus());
            member = memberInfo;
        }
        info.insert(membersKey, members);
    }
    return info;
}

int QVPVMediaContent::type() const
{
    const std::scoped_lock lock(m_mutex);
    return m_type;
}

void QVPVMediaContent::setType(int value)
{
    const std::scoped_lock lock(m_mutex);
    m_type = value;
}

std::shared_ptr<PCMediaFile> QVPVMediaContent::portrait() const
{
    const std::scoped_lock lock(m_mutex);
    return m_portrait;
}

void QVPVMediaContent::setPortrait(std::shared_ptr<PCMediaFile> value)
{
    const std::scoped_lock lock(m_mutex);
    m_portrait = std::move(value);
}

QStringList QVPVMediaContent::contentUUIDsAry() const
{
    const std::scoped_lock lock(m_mutex);
    return m_contentUUIDsAry;
}

void QVPVMediaContent::setContentUUIDsAry(QStringList value)
{
    const std::scoped_lock lock(m_mutex);
    m_contentUUIDsAry = std::move(value);
}

QStringList& QVPVMediaContent::contentUUIDsAry()
{
    return m_contentUUIDsAry;
}

QString QVPVMediaContent::groupUUID() const
{
    const std::scoped_lock lock(m_mutex);
    return m_groupUUID;
}

void QVPVMediaContent::setGroupUUID(QString value)
{
    const std::scoped_lock lock(m_mutex);
    m_groupUUID = std::move(value);
}

QString QVPVMediaContent::dateStr() const
{
    const std::scoped_lock lock(m_mutex);
    return m_dateStr;
}

void QVPVMediaContent::setDateStr(QString value)
{
    const std::scoped_lock lock(m_mutex);
    m_dateStr = std::move(value);
}
