#include "PCMediaData.h"

#include "OBLGregorianUnits.h"
#include "OBLLocalTime.h"
#include "OBLQuickLook.h"
#include "OBLSingleton.h"
#include "PCAudioParser.h"
#include "PCImageParser.h"
#include "PCLogControl.h"
#include "PCMediaDataItem.h"
#include "PCMediaFile.h"
#include "PCMime.h"
#include "PCMovieParser.h"
#include "PCQUOVAExtractor.h"
#include "QVThumbnailCache.h"

#include <QFileInfo>
#include <QLocale>

#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>

#include <algorithm>
#include <vector>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>

namespace {

enum class MediaKind { video, song, picture };

// The media classes in the order that gives each kind its number.
const char* const mediaClasses[] = {"object.item.videoItem.movie", "object.item.audioItem.musicTrack",
                                    "object.item.imageItem.photo"};

constexpr int thumbnailType = 1;
constexpr int thumbnailSide = 160;
// Quick Look is asked near the final size for videos and songs.
constexpr int quickLookSide = 320;
// A song whose duration is below this (single precision 0.1) is not taken.
constexpr double minimumDuration = double(0.1f);
const QString noPosition = QString::asprintf("%f", 255.0);

// A coordinate as "%f" writes it (QString::number's 'f' form at six places is
// the same conversion); most pictures have none, whose text is made once.
QString positionText(double degrees)
{
    return degrees == 255.0 ? noPosition : QString::number(degrees, 'f', 6);
}


// Bilinear enlargement of a square picture to side × side. QImage::scaled
// enlarges through a painter, which costs more than the rest of a read; a
// camera's 160 × 120 thumbnail is enlarged for every photo.
QImage enlarged(const QImage& square, int side)
{
    const QImage source = square.convertToFormat(square.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                           : QImage::Format_RGB32);
    QImage target(side, side, source.format());
    if (source.isNull() || target.isNull())
        return {};
    const int last = source.width() - 1;
    // Pixel centres map onto pixel centres; weights in 1/256.
    struct Tap
    {
        int first;
        int second;
        uint weight;
    };
    std::vector<Tap> taps(static_cast<size_t>(side));
    for (int i = 0; i < side; ++i) {
        const double at = std::clamp((i + 0.5) * (last + 1) / side - 0.5, 0.0, double(last));
        const int first = int(at);
        taps[size_t(i)] = {first, std::min(first + 1, last), uint((at - first) * 256)};
    }
    const auto mix = [](QRgb a, QRgb b, uint weight) {
        const uint keep = 256 - weight;
        const uint redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8 & 0xFF00FFu;
        const uint alphaGreen = (((a >> 8) & 0xFF00FFu) * keep + ((b >> 8) & 0xFF00FFu) * weight) & 0xFF00FF00u;
        return QRgb(redBlue | alphaGreen);
    };
    // Every source row is stretched across once; each target row then mixes
    // two stretched rows. The same sums as mixing four source pixels for
    // every target pixel, at a third of the work.
    const size_t width = size_t(side);
    std::vector<QRgb> stretched(size_t(source.height()) * width);
    for (int y = 0; y < source.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = stretched.data() + size_t(y) * width;
        for (size_t x = 0; x < width; ++x)
            out[x] = mix(line[taps[x].first], line[taps[x].second], taps[x].weight);
    }
    for (int y = 0; y < side; ++y) {
        const Tap& row = taps[size_t(y)];
        const QRgb* upper = stretched.data() + size_t(row.first) * width;
        const QRgb* lower = stretched.data() + size_t(row.second) * width;
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (size_t x = 0; x < width; ++x)
            out[x] = mix(upper[x], lower[x], row.weight);
    }
    return target;
}

// Scaled so that it covers the box, the overflow cut off evenly on both
// sides. The middle is cut out first, so only the kept part is scaled and no
// larger picture is made on the way. QImage::scaled keeps a thumbnail this
// small on the calling thread, where painting a large picture would hand it
// to Qt's image thread pool.
QImage coveringBox(const QImage& image, int side)
{
    if (image.isNull())
        return {};
    const int middle = std::min(image.width(), image.height());
    const QImage square = image.width() == image.height()
                              ? image
                              : image.copy((image.width() - middle) / 2, (image.height() - middle) / 2, middle, middle);
    if (middle == side)
        return square;
    if (middle < side)
        return enlarged(square, side);
    return square.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage thumbnailOf(const QString& path, const QSize& quickLookSize)
{
    return coveringBox(OBLQuickLook::thumbnailOfFile(path, quickLookSize), thumbnailSide);
}

bool storeThumbnail(const QImage& image, const QString& mediaID)
{
    return !image.isNull() && QVThumbnailCache::sharedQVThumbnailCache()->syncAddThumbnail(image, mediaID, thumbnailType);
}

bool hasCoverArt(TagLib::File* file, const QString& extension)
{
    if (extension == QLatin1String("mp3")) {
        auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file);
        const TagLib::ID3v2::Tag* tag = mpeg ? mpeg->ID3v2Tag(false) : nullptr;
        return tag && !tag->frameList("APIC").isEmpty();
    }
    if (extension == QLatin1String("m4a")) {
        auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file);
        const TagLib::MP4::Tag* tag = mp4 ? mp4->tag() : nullptr;
        return tag && tag->contains("covr");
    }
    return false;
}

QString withoutExtension(const QFileInfo& info)
{
    const QString suffix = info.suffix();
    const QString name = info.fileName();
    return suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
}

// The calendar difference of two dates in the local time zone is more than
// exactly one day.
bool calendarMoreThanOneDayApart(const QDateTime& first, const QDateTime& second)
{
    static constexpr OBLGregorianUnits oneDay{0, 0, 1, 0, 0, 0};
    return compareGregorianUnits(OBLGregorianUnits::between(first, second), oneDay) > 0;
}

// As calendarMoreThanOneDayApart for the file's modification (given also
// as milliseconds since the epoch) and the picture's local capture date.
// Every step of the calendar reckoning asks the C library for the local zone,
// which rereads the zone file's attributes each time; a capture date whose
// wall clock lies further from the modification than any zone's offset plus
// a few days is more than a day away wherever the user is, and is decided
// without asking.
bool moreThanOneDayApart(const QDateTime& modified, qint64 modifiedMSecs, const QDateTime& captured)
{
    constexpr qint64 msecsPerDay = 24 * 3600 * 1000LL;
    constexpr qint64 surelyApart = 7 * msecsPerDay;
    static const QDate epoch(1970, 1, 1);
    const qint64 capturedWallClock =
        epoch.daysTo(captured.date()) * msecsPerDay + captured.time().msecsSinceStartOfDay();
    if (capturedWallClock - modifiedMSecs > surelyApart || modifiedMSecs - capturedWallClock > surelyApart)
        return true;
    return calendarMoreThanOneDayApart(modified, captured);
}

void readVideo(PCMediaDataItem& item, const QString& mediaID, const QString& path, const QFileInfo& info,
               const QDateTime& modified)
{
    PCMovieParser movie(path);
    if (movie.open()) {
        item.setMediaDuration(movie.getMovieDuration());
        const QSize size = movie.getMovieRes();
        item.setMediaRes(QString::asprintf("%dx%d", size.width(), size.height()));
        const bool stored =
            storeThumbnail(thumbnailOf(path, QSize(quickLookSide, quickLookSide)), mediaID);
        item.setMediaThumbnail(stored ? 1 : 0);
    } else {
        item.setMediaDuration(0);
        item.setMediaRes(QString());
        item.setMediaThumbnail(0);
    }
    item.setMediaAlbum(QString());
    item.setMediaArtist(QString());
    item.setMediaGenre(QString());
    item.setMediaReleaseDate(QString());
    item.setMediaTrackNumber(0);
    item.setMediaBitrate(0);
    item.setMediaGalleryType(PCMediaData::getZeltoVideoType(path));
    item.setMediaDate(modified);
    item.setMediaOriginalDate(modified);
    item.setMediaName(info.fileName());
    item.setMediaLongitude(noPosition);
    item.setMediaLatitude(noPosition);
}

bool readSong(PCMediaDataItem& item, const QString& mediaID, const QString& path, const QFileInfo& info,
              const QDateTime& modified)
{
    bool coverArt = false;
    bool opened = false;
    {
        PCAudioParser parser;
        opened = parser.open(path);
        if (opened) {
            item.setMediaRes(QString());
            item.setMediaAlbum(parser.getAudioAlbum());
            item.setMediaArtist(parser.getAudioArtist());
            item.setMediaGenre(parser.getAudioGenre());
            item.setMediaReleaseDate(parser.getAudioYear());
            item.setMediaTrackNumber(qint32(parser.getAudioTrackNumber()));
            const QString title = parser.getAudioTitle();
            item.setMediaName(title.isEmpty() ? withoutExtension(info) : title);
            item.setMediaDuration(parser.getAudioDuration());
            item.setMediaBitrate(parser.getAudioBitrates());
            item.setMediaSample(parser.getAudioSampleRate());
            // Cover art is looked for while the parser holds TagLib.
            try {
                coverArt = hasCoverArt(parser.audioFile(), info.suffix().toLower());
            } catch (...) {
                coverArt = false;
            }
        }
    }
    if (opened) {
        bool thumbnail = false;
        if (coverArt)
            thumbnail = storeThumbnail(thumbnailOf(path, QSize(quickLookSide, quickLookSide)), mediaID);
        if (!thumbnail)
            thumbnail = QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(mediaID, thumbnailType));
        item.setMediaThumbnail(thumbnail ? 1 : 0);
    } else {
        item.setMediaRes(QString());
        item.setMediaAlbum(QString());
        item.setMediaArtist(QString());
        item.setMediaGenre(QString());
        item.setMediaReleaseDate(QString());
        item.setMediaTrackNumber(0);
        item.setMediaName(withoutExtension(info));
        item.setMediaDuration(0);
        item.setMediaBitrate(0);
        item.setMediaSample(0);
        item.setMediaThumbnail(0);
    }
    item.setMediaDate(modified);
    item.setMediaOriginalDate(modified);
    item.setMediaLongitude(noPosition);
    item.setMediaLatitude(noPosition);
    if (item.mediaDuration().value_or(0) < minimumDuration) {
        PCLogControl::outputLog("readMediaData failed:%s with zero duration", qPrintable(path));
        return false;
    }
    return true;
}

bool readPicture(PCMediaDataItem& item, const QString& mediaID, const QString& path, const QFileInfo& info,
                 const QDateTime& modified, qint64 modifiedMSecs)
{
    PCImageParser image(path);
    if (!image.open()) {
        PCLogControl::outputLog("readMediaData failed:%s image parser failed", qPrintable(path));
        return false;
    }
    item.setMediaReleaseDate(QString());
    item.setMediaAlbum(QString());
    const int height = image.getImageHeight();
    const int width = image.getImageWidth();
    const QSize request = PCMediaData::thumbnailRequestSize(QSize(width, height));
    if (request.isEmpty())
        return false;
    // The thumbnail is made on the cache's queue, not here: a camera's own
    // thumbnail decoded and enlarged, else the picture decoded. A decodable
    // size is the promise that it will be made; a lookup before then makes it
    // at once.
    QVThumbnailCache::sharedQVThumbnailCache()->addPendingThumbnail(
        [embedded = image.getExifThumbnailSource(), path, request] {
            QImage source = PCImageParser::exifThumbnailFrom(embedded);
            if (source.width() < thumbnailSide && source.height() < thumbnailSide)
                source = OBLQuickLook::thumbnailOfFile(path, request);
            QImage thumbnail = coveringBox(source, thumbnailSide);
            if (thumbnail.isNull())
                PCLogControl::outputLog("readMediaData failed:%s thumbnail failed", qPrintable(path));
            return thumbnail;
        },
        mediaID, thumbnailType);
    item.setMediaRes(QString::number(width) + u'x' + QString::number(height));
    item.setMediaDate(modified);
    const QDateTime captured = image.getExifOriginalDate();
    // The capture date is kept as a date of the system's zone: the instant
    // the C library gave its wall clock here, once, where a local-time date
    // asks it again (under Qt's one lock for all threads) whenever the
    // record is written or compared.
    item.setMediaOriginalDate(captured.isValid() && moreThanOneDayApart(modified, modifiedMSecs, captured)
                                  ? OBLLocalTime::toLocalTime(captured)
                                  : modified);
    item.setMediaName(info.fileName());
    double latitude = 255;
    double longitude = 255;
    image.getLatitude(&latitude, &longitude);
    item.setMediaLatitude(positionText(latitude));
    item.setMediaLongitude(positionText(longitude));
    return true;
}

} // namespace

namespace {

struct KnownFileAttributes
{
    const QString* path = nullptr;
    const struct stat* attributes = nullptr;
};
thread_local KnownFileAttributes t_knownAttributes;

// Size and modification time (at the record's millisecond precision) as
// they were when the record was read.
bool isUnchangedSinceRead(const PCMediaDataItem& item, const QString& path)
{
    if (!item.mediaSize() || !item.mediaDate())
        return false;
    struct stat attributes = {};
    if (!PCMediaData::statusOf(path, attributes))
        return false;
    const qint64 modifiedMSecs = qint64(attributes.st_mtim.tv_sec) * 1000 + attributes.st_mtim.tv_nsec / 1000000;
    return *item.mediaSize() == qint64(attributes.st_size) && item.mediaDate()->toMSecsSinceEpoch() == modifiedMSecs;
}

} // namespace

PCMediaData::KnownAttributes::KnownAttributes(const QString& path, const struct stat& attributes)
    : m_outerPath(t_knownAttributes.path), m_outerAttributes(t_knownAttributes.attributes)
{
    t_knownAttributes = {&path, &attributes};
}

PCMediaData::KnownAttributes::~KnownAttributes()
{
    t_knownAttributes = {m_outerPath, m_outerAttributes};
}

bool PCMediaData::statusOf(const QString& path, struct stat& attributes)
{
    if (!t_knownAttributes.path || *t_knownAttributes.path != path)
        return ::stat(QFile::encodeName(path).constData(), &attributes) == 0;
    attributes = *t_knownAttributes.attributes;
    return true;
}

std::shared_ptr<PCMediaData> PCMediaData::sharedPCMediaData()
{
    return OBLSingleton<PCMediaData>::instance();
}

void PCMediaData::readMediaData(const QString& mediaID, const QString& file)
{
    keepRecord(file, readRecord(mediaID, file));
}

std::shared_ptr<PCMediaDataItem> PCMediaData::readRecord(const QString& mediaID, const QString& file)
{
    PCLogControl::outputLog("readMediaData:%s", qPrintable(file));
    if (mediaID.isEmpty() || file.isEmpty())
        return nullptr;
    try {
        return readFile(mediaID, file);
    } catch (...) {
        // A file that makes a reader throw is not taken; the next one is read.
        return nullptr;
    }
}

void PCMediaData::keepRecord(const QString& file, std::shared_ptr<PCMediaDataItem> item)
{
    const QString key = item ? PCMediaFile::pathKey(file) : QString();
    const std::scoped_lock lock(m_mutex);
    if (m_dicMediaData.size() >= maxCachedRecords)
        m_dicMediaData.clear();
    if (item)
        m_dicMediaData.insert(key, std::move(item));
}

std::shared_ptr<PCMediaDataItem> PCMediaData::readFile(const QString& mediaID, const QString& path)
{
    const QFileInfo info(path);
    const PCMimeEntry* mime = PCMime::getMimeType(info.suffix());
    if (!mime) {
        PCLogControl::outputLog("readMediaData file:%s get mimeType failed", qPrintable(path));
        return nullptr;
    }
    int kind = -1;
    for (int i = 0; i < int(std::size(mediaClasses)); ++i) {
        if (mime->mediaClass == QLatin1String(mediaClasses[i]))
            kind = i;
    }
    if (kind < 0) {
        PCLogControl::outputLog("readMediaData file:%s invalid mediaclass:%s", qPrintable(path),
                                qPrintable(mime->mediaClass));
        return nullptr;
    }
    struct stat attributes = {};
    if (!statusOf(path, attributes)) {
        PCLogControl::outputLog("readMediaData attributesOfItemAtPath:%s error:%s", qPrintable(path),
                                std::strerror(errno));
        return nullptr;
    }
    const qint64 modifiedMSecs = qint64(attributes.st_mtim.tv_sec) * 1000 + attributes.st_mtim.tv_nsec / 1000000;
    const QDateTime modified = OBLLocalTime::fromMSecsSinceEpoch(modifiedMSecs);

    auto item = std::make_shared<PCMediaDataItem>();
    item->setMediaID(mediaID);
    bool stored = true;
    switch (MediaKind(kind)) {
    case MediaKind::video:
        readVideo(*item, mediaID, path, info, modified);
        break;
    case MediaKind::song:
        stored = readSong(*item, mediaID, path, info, modified);
        break;
    case MediaKind::picture:
        stored = readPicture(*item, mediaID, path, info, modified, modifiedMSecs);
        break;
    }
    if (!stored)
        return nullptr;
    item->setMediaCityAndCountry(QString());
    item->setMediaRating(0);
    item->setMediaPlayFrequency(0);
    item->setMediaImportDate(OBLLocalTime::currentDateTime());
    item->setMediaSize(qint64(attributes.st_size));
    item->setMediaPath(path);
    item->setMediaProtocol(mime->protocolInfo);
    item->setMediaClass(mime->mediaClass);
    item->setMediaMonthYearDate(mediaMonthYearDate(modified));
    return item;
}

std::shared_ptr<PCMediaFile> PCMediaData::getMediaData(const std::shared_ptr<PCMediaFile>& mediaFile)
{
    if (!mediaFile || !mediaFile->mediaID() || !mediaFile->mediaPath())
        return nullptr;
    const QString path = *mediaFile->mediaPath();
    // A record read ahead under the same ID from a file that has not changed
    // since is what a new read would give: it is taken as it stands.
    std::shared_ptr<PCMediaDataItem> item = cachedRecord(path);
    if (!item || item->mediaID() != mediaFile->mediaID() || !isUnchangedSinceRead(*item, path)) {
        readMediaData(*mediaFile->mediaID(), path);
        item = cachedRecord(path);
    }
    if (!item)
        return nullptr;
    ConvertItemToMediaFile(*mediaFile, *item);
    return mediaFile;
}

void PCMediaData::ConvertItemToMediaFile(PCMediaFile& mediaFile, const PCMediaDataItem& mediaItem)
{
    PCMediaFields& target = mediaFile.fields();
    const PCMediaFields& source = mediaItem.fields();
#define PC_MEDIA_FIELD_COPY(Type, name, setter)                                                            \
    if (source.name)                                                                                       \
        target.name = source.name;
    PC_MEDIA_FIELDS(PC_MEDIA_FIELD_COPY)
#undef PC_MEDIA_FIELD_COPY
}

void PCMediaData::clear()
{
    const std::scoped_lock lock(m_mutex);
    m_dicMediaData.clear();
}

std::shared_ptr<PCMediaDataItem> PCMediaData::cachedRecord(const QString& path)
{
    const QString key = PCMediaFile::pathKey(path);
    const std::scoped_lock lock(m_mutex);
    return m_dicMediaData.value(key);
}

int PCMediaData::cachedRecordCount()
{
    const std::scoped_lock lock(m_mutex);
    return int(m_dicMediaData.size());
}

int PCMediaData::getZeltoVideoType(const QString& videoPath)
{
    return PCQUOVAExtractor(videoPath).IsSlowMotion() ? 16 : 1;
}

QSize PCMediaData::thumbnailRequestSize(const QSize& pixels)
{
    const int width = pixels.width();
    const int height = pixels.height();
    if (width <= 0 || height <= 0)
        return {};
    if (width > height)
        return QSize(int(std::min(double(width) / height * thumbnailSide, double(INT_MAX))), thumbnailSide);
    if (width < height)
        return QSize(thumbnailSide, int(std::min(double(height) / width * thumbnailSide, double(INT_MAX))));
    return QSize(height, height);
}

QString PCMediaData::mediaMonthYearDate(const QDateTime& date)
{
    // The files of a read mostly fall in one month: its text is made once.
    struct LastMonth
    {
        QLocale locale = QLocale::c();
        int year = 0;
        int month = 0;
        QString text;
    };
    thread_local LastMonth last;
    const QLocale locale;
    const QDate day = date.date();
    if (day.isValid() && !last.text.isNull() && day.year() == last.year && day.month() == last.month
        && locale == last.locale)
        return last.text;
    QString text = locale.toString(date, QStringLiteral("MMMM, yyyy"));
    if (day.isValid())
        last = {locale, day.year(), day.month(), text};
    return text;
}
