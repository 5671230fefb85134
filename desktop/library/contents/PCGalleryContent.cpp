#include "PCGalleryContent.h"

#include "PCBurst.h"
#include "PCCoreDataMgr.h"
#include "PCDatabaseOperation.h"
#include "PCGalleryNameScan.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCQUOVAExtractor.h"
#include "QVThumbnailCache.h"

#include <QDateTime>
#include <QLocale>

namespace {

bool sameGalleryGroup(const QString& name, const QString& otherName, const QString& path, const QString& otherPath)
{
    if (name.isEmpty())
        return false;
    return name.compare(otherName, Qt::CaseInsensitive) == 0
        && PCGalleryNameScan::folderOf(path).compare(PCGalleryNameScan::folderOf(otherPath), Qt::CaseInsensitive) == 0;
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
    other.m_galleryThumbnail = m_galleryThumbnail;
    other.m_galleryRating = m_galleryRating;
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

bool PCGalleryContent::isEqual(const PCGalleryContent& other) const
{
    return !m_gallaryID.isNull() && m_gallaryID == other.m_gallaryID;
}

QString PCGalleryContent::description() const
{
    return QStringLiteral("galleryID:%1 galleryPath:%2").arg(m_gallaryID, m_galleryPath);
}

QString PCGalleryContent::contentDate() const
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(m_galleryDate * 1000.0));
    return QLocale().toString(date.date(), QLocale::LongFormat);
}

void PCGalleryContent::refreshGallery(bool withThumbnail)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QList<PCMediaFilePtr> found = store->fetchMediaFiles(
        store->getManagedObjectContextForCurrentThread(), VLPredicate::equal(QStringLiteral("mediaID"), m_gallaryID),
        {}, 1);
    if (found.isEmpty())
        return;
    const PCMediaFile& record = *found.first();
    if (withThumbnail) {
        const QImage image = QVThumbnailCache::sharedQVThumbnailCache()->thumbnailForMediaUUID(m_gallaryID, 1);
        if (!image.isNull())
            m_galleryThumbnail = image;
    }
    const auto date = record.mediaDate();
    m_galleryDate = date && date->isValid() ? double(date->toMSecsSinceEpoch()) / 1000.0 : 0.0;
    const QString name = record.mediaName().value_or(QString());
    if (!m_burstFiles)
        m_galleryName = name;
    if (!m_burstName.isEmpty()) {
        bool cover = false;
        if (PCBurst::isBurstImage(name, &cover))
            m_isCover = cover;
    }
    m_galleryPath = record.mediaPath().value_or(QString());
    m_galleryMapStatus = PCMapPool::sharedPCMapPool()->fetchGalleryMapStatus(m_gallaryID);
}

void PCGalleryContent::checkBurstFile()
{
    if (!m_burstFiles || m_burstFiles->size() != 1)
        return;
    const PCGalleryContentPtr last = m_burstFiles->first();
    last->copyTo(*this);
    m_burstFiles.reset();
    m_burstCoverIndex = 0;
}

namespace {

// After the member at removed left, the index of the member that was shown
// at shown; -1 when that member itself went.
qint64 shownAfterRemoval(qint64 shown, qint64 removed)
{
    if (shown == removed)
        return -1;
    return shown > removed ? shown - 1 : shown;
}

} // namespace

void PCGalleryContent::removeBurstShotAtIndex(qint64 index)
{
    if (!m_burstFiles || index < 0 || index >= m_burstFiles->size())
        return;
    m_burstFiles->removeAt(index);
    if (m_burstFiles->size() == 1) {
        checkBurstFile();
        return;
    }
    const qint64 shown = shownAfterRemoval(m_burstCoverIndex, index);
    if (shown < 0) {
        m_burstFiles->first()->copyTo(*this);
        m_burstCoverIndex = 0;
    } else {
        m_burstCoverIndex = shown;
    }
}

void PCGalleryContent::removeNewQuovaShotAtIndex(qint64 index)
{
    if (!m_quovaFiles || index < 0 || index >= m_quovaFiles->size())
        return;
    m_quovaFiles->removeAt(index);
    if (m_quovaFiles->size() == 1) {
        m_quovaFiles->last()->copyTo(*this);
        m_quovaFiles.reset();
        m_quovaShotIndex = 0;
        return;
    }
    const qint64 shown = shownAfterRemoval(m_quovaShotIndex, index);
    if (shown < 0)
        setShot(0);
    else
        m_quovaShotIndex = shown;
}

void PCGalleryContent::setCover(qint64 index)
{
    if (!m_burstFiles || quint64(index) >= quint64(m_burstFiles->size()))
        return;
    const PCGalleryContent& member = *m_burstFiles->at(index);
    m_gallaryID = member.m_gallaryID;
    m_galleryPath = member.m_galleryPath;
    m_galleryDate = member.m_galleryDate;
    m_galleryThumbnail = member.m_galleryThumbnail;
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
    m_galleryThumbnail = member.m_galleryThumbnail;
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
    QVariantMap info{{QStringLiteral("PC_Media_ID"), m_gallaryID},
                     {QStringLiteral("PC_Media_Path"), m_galleryPath},
                     {QStringLiteral("PC_Media_Type"), m_galleryType},
                     {QStringLiteral("PC_Media_Map_Status"), m_galleryMapStatus}};
    if (m_burstFiles) {
        info.insert(QStringLiteral("PC_Media_ID"), QStringLiteral("PC_Media_ID_For_Burst_Files"));
        info.insert(QStringLiteral("PC_Media_Burst_Files"), members(*m_burstFiles));
    } else if (m_quovaFiles) {
        info.insert(QStringLiteral("PC_Media_ID"), QStringLiteral("PC_Media_ID_For_Quova_Files"));
        info.insert(QStringLiteral("PC_Media_Quova_Files"), members(*m_quovaFiles));
    }
    return info;
}
