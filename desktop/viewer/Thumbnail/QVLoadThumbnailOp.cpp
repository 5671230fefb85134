#include "QVLoadThumbnailOp.h"

#include "NSImage_Utility.h"
#include "OBLQuickLook.h"
#include "PCAudioParser.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "QVThumbnailCache.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace {

constexpr int customThumbnailType = 4;
const char* const coverlessMusicClass = "object.item.audioItem.musicTrack";

QImage quickLookPicture(const QString& path, const QSizeF& maxSize)
{
    if (path.isEmpty())
        return {};
    return OBLQuickLook::thumbnailOfFile(path, maxSize.toSize());
}

QImage coveringPicture(const QImage& picture, const QSizeF& size)
{
    return picture.isNull() ? picture : scaledImageToCoverSize(picture, size);
}

} // namespace

QVLoadThumbnailOp::QVLoadThumbnailOp(QVThumbnailCache& cache, QString mediaUUID, int type, QSizeF customSize)
    : m_cache(cache), m_mediaUUID(std::move(mediaUUID)), m_type(type), m_customSize(customSize)
{
}

void QVLoadThumbnailOp::main()
{
    if (m_mediaUUID.isEmpty() || isCancelled())
        return;
    const bool kept = m_type >= 0 && m_type <= 3;
    const bool stored = m_type >= 0 && m_type <= 2;
    // A picture stored or removed while this one is made must not be
    // replaced by it: the key is watched meanwhile.
    const QString key = QVThumbnailCache::thumbnailUUIDByMediaUUID(m_mediaUUID, m_type);
    const uint64_t generation = kept ? m_cache.watchKey(key) : 0;
    const auto unwatch = qScopeGuard([&] {
        if (kept)
            m_cache.unwatchKey(key);
    });
    if (stored) {
        // The stored picture as it is, whatever its size (the movie queue
        // stores big squares unscaled).
        const QImage found = m_cache.thumbnailForMediaUUID(m_mediaUUID, m_type);
        if (!found.isNull()) {
            if (isCancelled())
                return;
            m_img = found;
            m_cache.keepLoaded(m_img, m_mediaUUID, m_type, generation, false);
            return;
        }
    }
    const QVThumbnailCache::ThumbnailMaker maker = m_cache.maker();
    if (maker) {
        const QVThumbnailCache::LoadRequest request{m_mediaUUID, m_type, m_customSize.toSize(),
                                                    [this] { return isCancelled(); }};
        m_img = maker(request);
    } else {
        m_img = pictureFromLibrary(m_mediaUUID, m_type, m_customSize);
    }
    m_cache.keepLoaded(m_img, m_mediaUUID, m_type, generation, stored);
}

QImage QVLoadThumbnailOp::pictureFromLibrary(const QString& mediaUUID, int type, const QSizeF& customSize,
                                             const std::function<bool()>& cancelled)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    // Two records of one ID leave it unclear whose picture it is.
    const QList<PCMediaFilePtr> found =
        store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                               VLPredicate::equal(QStringLiteral("mediaID"), mediaUUID), {}, 2);
    if (found.size() != 1)
        return {};
    const QString path = found.first()->mediaPath().value_or(QString());
    if (path.isEmpty() || !QFileInfo::exists(path) || (cancelled && cancelled()))
        return {};
    if (found.first()->mediaClass().value_or(QString()) == QLatin1String(coverlessMusicClass) && !hasImage4Audio(path))
        return {};
    switch (type) {
    case 0:
        return loadSmallSquare(path);
    case 1:
        return loadBigSquare(path);
    case 2:
        return loadPoster(path);
    case 3:
        return loadPreview(path);
    case customThumbnailType:
        return loadCustom(path, customSize);
    default:
        return {};
    }
}

QImage QVLoadThumbnailOp::loadSmallSquare(const QString& path)
{
    return coveringPicture(quickLookPicture(path, QSizeF(160, 160)), QSizeF(160, 160));
}

QImage QVLoadThumbnailOp::loadBigSquare(const QString& path)
{
    return coveringPicture(quickLookPicture(path, QSizeF(320, 320)), QSizeF(160, 160));
}

QImage QVLoadThumbnailOp::loadPoster(const QString& path)
{
    return coveringPicture(quickLookPicture(path, QSizeF(480, 480)), QSizeF(240, 80));
}

QImage QVLoadThumbnailOp::loadPreview(const QString& path)
{
    return quickLookPicture(path, QSizeF(640, 540));
}

QImage QVLoadThumbnailOp::loadCustom(const QString& path, const QSizeF& size)
{
    return quickLookPicture(path, size);
}

bool QVLoadThumbnailOp::hasImage4Audio(const QString& path)
{
    if (path.isEmpty())
        return false;
    // The tag reader admits one file at a time in the process; the cover is
    // looked for while it holds it.
    PCAudioParser parser;
    if (!parser.open(path))
        return false;
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("mp3")) {
        TagLib::MPEG::File file(QFile::encodeName(path).constData(), true);
        const TagLib::ID3v2::Tag* tag = file.isValid() ? file.ID3v2Tag(false) : nullptr;
        return tag && !tag->frameListMap()["APIC"].isEmpty();
    }
    if (extension == QLatin1String("m4a")) {
        TagLib::MP4::File file(QFile::encodeName(path).constData(), true);
        const TagLib::MP4::Tag* tag = file.isValid() ? file.tag() : nullptr;
        return tag && tag->itemMap().contains("covr");
    }
    return false;
}

QVSaveThumbnailOp::QVSaveThumbnailOp(QVThumbnailCache& cache, QString mediaUUID, int type,
                                     std::function<QImage()> image, uint64_t generation)
    : m_cache(cache), m_mediaUUID(std::move(mediaUUID)), m_type(type), m_image(std::move(image)),
      m_generation(generation)
{
}

void QVSaveThumbnailOp::main()
{
    if (m_mediaUUID.isEmpty() || !m_image || isCancelled()) {
        m_cache.writeDropped();
        return;
    }
    m_cache.writeQueued(m_mediaUUID, m_type, m_image, m_generation);
}

QVDeleteThumbnailOp::QVDeleteThumbnailOp(QString mediaUUID) : m_mediaUUID(std::move(mediaUUID)) {}

void QVDeleteThumbnailOp::main()
{
    if (m_mediaUUID.isEmpty())
        return;
    for (int type = 0; type <= 4; ++type) {
        if (isCancelled())
            return;
        const QString path = QVThumbnailCache::thumbnailFilePathByMediaUUID(m_mediaUUID, type);
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        QFile file(path);
        if (!file.remove())
            PCLogControl::outputLog("QVDeleteThumbnailOp remove %s failed:%s", qPrintable(path),
                                    qPrintable(file.errorString()));
    }
}
