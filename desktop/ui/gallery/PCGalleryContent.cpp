#include "PCGalleryContent.h"

#include "PCDatabaseOperation.h"
#include "PCQUOVAExtractor.h"

#include <QFileInfo>

namespace {

bool sameGalleryGroup(const QString& name, const QString& otherName, const QString& path, const QString& otherPath)
{
    if (name.isEmpty())
        return false;
    return name.compare(otherName, Qt::CaseInsensitive) == 0
        && QFileInfo(path).path().compare(QFileInfo(otherPath).path(), Qt::CaseInsensitive) == 0;
}

} // namespace

PCGalleryContentPtr PCGalleryContent::copy() const
{
    auto other = std::make_shared<PCGalleryContent>();
    copyTo(*other);
    return other;
}

void PCGalleryContent::copyTo(PCGalleryContent& other) const
{
    other.m_galleryPath = m_galleryPath;
    other.m_galleryName = m_galleryName;
    other.m_gallaryID = m_gallaryID;
    other.m_galleryDate = m_galleryDate;
    other.m_galleryType = m_galleryType;
    other.m_galleryMapStatus = m_galleryMapStatus;
    other.m_isCover = m_isCover;
    other.m_burstName = m_burstName;
    other.m_isShot = m_isShot;
    other.m_quovaName = m_quovaName;
}

void PCGalleryContent::setCover(qint64 index)
{
    if (!m_burstFiles || quint64(index) >= quint64(m_burstFiles->size()))
        return;
    const PCGalleryContent& member = *m_burstFiles->at(index);
    m_gallaryID = member.m_gallaryID;
    m_galleryPath = member.m_galleryPath;
    m_galleryDate = member.m_galleryDate;
    m_burstCoverIndex = index;
}

void PCGalleryContent::setShot(qint64 index)
{
    if (!m_quovaFiles || quint64(index) >= quint64(m_quovaFiles->size()))
        return;
    const PCGalleryContent& member = *m_quovaFiles->at(index);
    m_gallaryID = member.m_gallaryID;
    m_galleryPath = member.m_galleryPath;
    m_galleryDate = member.m_galleryDate;
    m_quovaShotIndex = index;
}

bool PCGalleryContent::isSameBurst(const PCGalleryContent& other) const
{
    return sameGalleryGroup(m_burstName, other.m_burstName, m_galleryPath, other.m_galleryPath);
}

bool PCGalleryContent::isSameQuova(const PCGalleryContent& other) const
{
    return sameGalleryGroup(m_quovaName, other.m_quovaName, m_galleryPath, other.m_galleryPath);
}

void PCGalleryContent::groupNewQuova(const PCGalleryContentPtr& other)
{
    const PCGalleryContentPtr self = copy();
    const bool isPhoto = m_galleryType == TypePhoto;
    m_quovaFiles = isPhoto ? PCGalleryContentList{self, other} : PCGalleryContentList{other, self};
    if (isPhoto)
        m_quovaShotIndex = 0;
    else
        setShot(0);
    for (const PCGalleryContentPtr& member : *m_quovaFiles) {
        m_galleryMapStatus = member->galleryMapStatus();
        if (m_galleryMapStatus < 1)
            break;
    }
}

bool PCGalleryContent::isValidQuovaVideo() const
{
    return isValidQuovaVideo(m_galleryPath);
}

bool PCGalleryContent::isValidQuovaVideo(const QString& path)
{
    PCQUOVAExtractor extractor(path);
    return extractor.frameCount() > 0;
}

int PCGalleryContent::getMediaFileStatus(const QString& mediaID, const QString& mediaPath) const
{
    const auto item = std::make_shared<PCMediaFile>();
    item->setMediaID(mediaID);
    item->setMediaPath(mediaPath);
    return PCDatabaseOperation::getMediaFileStatus(item, mediaID, mediaPath, PCDatabaseOperation::mapTypeGallery);
}

QVariantMap PCGalleryContent::infoForGallery() const
{
    const auto members = [](const PCGalleryContentList& files) {
        QVariantList infos;
        infos.reserve(files.size());
        for (const PCGalleryContentPtr& file : files)
            infos.append(file->infoForGallery());
        return infos;
    };
    QVariantMap info{{QStringLiteral("PC_Media_ID"), m_gallaryID}, {QStringLiteral("PC_Media_Path"), m_galleryPath}};
    if (m_burstFiles) {
        info.insert(QStringLiteral("PC_Media_ID"), QStringLiteral("PC_Media_ID_For_Burst_Files"));
        info.insert(QStringLiteral("PC_Media_Burst_Files"), members(*m_burstFiles));
    } else if (m_quovaFiles) {
        info.insert(QStringLiteral("PC_Media_ID"), QStringLiteral("PC_Media_ID_For_Quova_Files"));
        info.insert(QStringLiteral("PC_Media_Quova_Files"), members(*m_quovaFiles));
    }
    return info;
}
