#include "PCGracenoteQuery.h"

#include "PCGracenoteContext.h"
#include "PCGracenoteTask.h"
#include "PCLogControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr int kNoAlbumRead = -1;
constexpr gnsdk_uint32_t kWaitMilliseconds = 10000;
constexpr qint64 kWavHeaderSize = 44;
constexpr qint64 kFingerprintPiece = 1024;

PCGracenoteQuery* gracenoteQueryOf(const gnsdk_void_t* data)
{
    return static_cast<PCGracenoteQuery*>(const_cast<gnsdk_void_t*>(data));
}

void cdStatus(const gnsdk_void_t* data, gnsdk_uint32_t status, gnsdk_size_t done, gnsdk_size_t total,
              gnsdk_bool_t* abort)
{
    PCGracenoteQuery* query = gracenoteQueryOf(data);
    *abort = !query->isWorking();
    if (query->isWorking())
        query->get_cd_toc(status, done, total);
}

void linkStatus(const gnsdk_void_t* data, gnsdk_uint32_t, gnsdk_size_t, gnsdk_size_t, gnsdk_bool_t* abort)
{
    *abort = !gracenoteQueryOf(data)->isWorking();
}

void fileStatus(const gnsdk_void_t* data, gnsdk_musicidfile_query_handle_t handle,
                gnsdk_musicidfile_fileinfo_handle_t fileinfo, gnsdk_uint32_t status, gnsdk_uint32_t current,
                gnsdk_uint32_t total, gnsdk_bool_t* abort)
{
    PCGracenoteQuery* query = gracenoteQueryOf(data);
    *abort = !query->isWorking();
    if (query->isWorking())
        query->get_musicid_file(handle, fileinfo, status, current, total);
}

void fileFingerprint(const gnsdk_void_t* data, gnsdk_musicidfile_query_handle_t,
                     gnsdk_musicidfile_fileinfo_handle_t fileinfo, gnsdk_uint32_t, gnsdk_uint32_t,
                     gnsdk_bool_t* abort)
{
    PCGracenoteQuery* query = gracenoteQueryOf(data);
    *abort = !query->isWorking();
    query->fingerprint(fileinfo);
}

// Optional leading blanks, an optional sign, the leading digits; 0 without.
qint64 leadingDecimal(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    qint64 value = 0;
    while (*text >= '0' && *text <= '9')
        value = value * 10 + (*text++ - '0');
    return negative ? -value : value;
}

// The value of key, or nothing when the object lacks it.
std::optional<QString> gdoValue(gnsdk_gdo_handle_t gdo, const char* key)
{
    const gnsdk_char_t* text = nullptr;
    if (gnsdk_manager_gdo_value_get(gdo, key, 1, &text) != 0 || !text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

void assignGdoValue(QString& field, gnsdk_gdo_handle_t gdo, const char* key)
{
    if (const auto text = gdoValue(gdo, key))
        field = *text;
}

// An album response's first album, or null when the response is none.
gnsdk_gdo_handle_t firstResponseAlbum(gnsdk_gdo_handle_t response)
{
    const gnsdk_char_t* context = nullptr;
    if (gnsdk_manager_gdo_get_context(response, &context) != 0 || !context
        || std::strcmp(context, GNSDK_CTX_RESPONSE_ALBUM) != 0)
        return nullptr;
    gnsdk_uint32_t count = 0;
    if (gnsdk_manager_gdo_child_count(response, GNSDK_GDO_CHILD_ALBUM, &count) != 0 || count < 1)
        return nullptr;
    gnsdk_gdo_handle_t album = nullptr;
    if (gnsdk_manager_gdo_child_get(response, GNSDK_GDO_CHILD_ALBUM, 1, &album) != 0)
        return nullptr;
    return album;
}

void readAlbumFields(GracenoteItem& item, gnsdk_gdo_handle_t album)
{
    assignGdoValue(item.albumArtist, album, GNSDK_GDO_VALUE_ARTIST);
    assignGdoValue(item.albumTitle, album, GNSDK_GDO_VALUE_TITLE_DISPLAY);
    assignGdoValue(item.albumYear, album, GNSDK_GDO_VALUE_DATE);
    assignGdoValue(item.albumGenre, album, GNSDK_GDO_VALUE_GENRE);
}

void readTrackNumbers(GracenoteItem& item, gnsdk_gdo_handle_t track)
{
    if (const auto number = gdoValue(track, GNSDK_GDO_VALUE_TRACK_NUMBER))
        item.trackNumber = QString::number(leadingDecimal(number->toUtf8().constData()));
    if (const auto duration = gdoValue(track, GNSDK_GDO_VALUE_DURATION))
        item.trackDuration = leadingDecimal(duration->toUtf8().constData());
}

quint32 wavHeaderValue(const char* bytes, int size)
{
    quint32 result = 0;
    for (int i = size - 1; i >= 0; --i)
        result = (result << 8) | quint8(bytes[i]);
    return result;
}

} // namespace

PCGracenoteQuery::PCGracenoteQuery() = default;

PCGracenoteQuery::~PCGracenoteQuery()
{
    m_isWorking.store(false);
    terminate_link_session();
    if (m_handleIsCd)
        terminate_cd_session();
    else
        terminate_songs_session();
}

int PCGracenoteQuery::start_cd_session()
{
    terminate_cd_session();
    gnsdk_musicid_query_handle_t handle = nullptr;
    const gnsdk_error_t error = gnsdk_musicid_query_create(
        PCGracenoteContext::sharedPCGracenoteContext()->user_handle(), cdStatus, this, &handle);
    const std::scoped_lock lock(m_mutex);
    m_musicidfile_query_handle = handle;
    m_handleIsCd = true;
    return int(error);
}

int PCGracenoteQuery::match_cd_toc(const char* toc)
{
    auto* handle = static_cast<gnsdk_musicid_query_handle_t>(m_musicidfile_query_handle);
    if (const gnsdk_error_t error = gnsdk_musicid_query_set_toc_string(handle, toc))
        return int(error);
    gnsdk_uint32_t indicator = GNSDK_MUSICID_MATCH_NONE;
    gnsdk_gdo_handle_t response = nullptr;
    if (const gnsdk_error_t error = gnsdk_musicid_query_find_albums(handle, &indicator, &response))
        return int(error);
    int result = kNoAlbumRead;
    gnsdk_gdo_handle_t resolved = nullptr;
    if (indicator == GNSDK_MUSICID_MATCH_NONE) {
        result = kNoAlbumRead;
    } else if (indicator == GNSDK_MUSICID_MATCH_SINGLE) {
        result = get_cd_toc_detail(response);
    } else if (const gnsdk_error_t error = gnsdk_musicid_query_resolve(handle, response, 1, &resolved)) {
        result = int(error);
    } else {
        result = get_cd_toc_detail(resolved);
    }
    if (resolved)
        gnsdk_manager_gdo_release(resolved);
    if (response)
        gnsdk_manager_gdo_release(response);
    return result;
}

int PCGracenoteQuery::get_cd_toc_detail(gnsdk_gdo_handle_t response)
{
    GracenoteItem item;
    const gnsdk_gdo_handle_t album = firstResponseAlbum(response);
    if (!album)
        return kNoAlbumRead;
    readAlbumFields(item, album);
    gnsdk_uint32_t tracks = 0;
    if (gnsdk_manager_gdo_child_count(album, GNSDK_GDO_CHILD_TRACK, &tracks) != 0 || tracks == 0) {
        gnsdk_manager_gdo_release(album);
        return kNoAlbumRead;
    }
    item.albumThumbnail = get_album_thumbnail(album);
    for (gnsdk_uint32_t ordinal = 1; ordinal <= tracks; ++ordinal) {
        gnsdk_gdo_handle_t track = nullptr;
        if (gnsdk_manager_gdo_child_get(album, GNSDK_GDO_CHILD_TRACK, ordinal, &track) != 0)
            continue;
        // The same item serves every track: a field the track lacks must
        // not keep the previous track's value.
        item.trackIdentify = gdoValue(track, GNSDK_MUSICIDFILE_GDO_VALUE_IDENT).value_or(QString());
        item.trackPath = gdoValue(track, GNSDK_MUSICIDFILE_GDO_VALUE_FILENAME).value_or(QString());
        item.trackTitle = gdoValue(track, GNSDK_GDO_VALUE_TITLE_DISPLAY).value_or(QString());
        item.trackArtist = gdoValue(track, GNSDK_GDO_VALUE_ARTIST).value_or(QString());
        item.trackGenre = gdoValue(track, GNSDK_GDO_VALUE_GENRE).value_or(item.albumGenre);
        item.trackNumber = QString::number(
            leadingDecimal(gdoValue(track, GNSDK_GDO_VALUE_TRACK_NUMBER).value_or(QString()).toUtf8().constData()));
        if (const auto duration = gdoValue(track, GNSDK_GDO_VALUE_DURATION))
            item.trackDuration = leadingDecimal(duration->toUtf8().constData());
        if (PCGracenoteQueryDelegate* delegate = gracenoteDelegate())
            delegate->gracenoteReceived(true, item);
        gnsdk_manager_gdo_release(track);
    }
    gnsdk_manager_gdo_release(album);
    return 0;
}

int PCGracenoteQuery::terminate_cd_session()
{
    void* handle = nullptr;
    {
        const std::scoped_lock lock(m_mutex);
        if (m_handleIsCd)
            handle = std::exchange(m_musicidfile_query_handle, nullptr);
    }
    if (handle)
        gnsdk_musicid_query_release(static_cast<gnsdk_musicid_query_handle_t>(handle));
    return 0;
}

int PCGracenoteQuery::get_cd_toc(gnsdk_uint32_t, gnsdk_size_t, gnsdk_size_t)
{
    return 0;
}

int PCGracenoteQuery::start_songs_session()
{
    terminate_songs_session();
    gnsdk_musicidfile_callbacks_t callbacks{};
    callbacks.callback_status = fileStatus;
    callbacks.callback_get_fingerprint = fileFingerprint;
    gnsdk_musicidfile_query_handle_t handle = nullptr;
    const gnsdk_error_t error = gnsdk_musicidfile_query_create(
        PCGracenoteContext::sharedPCGracenoteContext()->user_handle(), &callbacks, this, &handle);
    const std::scoped_lock lock(m_mutex);
    m_musicidfile_query_handle = handle;
    m_handleIsCd = false;
    return int(error);
}

int PCGracenoteQuery::add_musicid_file(const QString& identifier, const QString& path)
{
    gnsdk_musicidfile_query_handle_t handle = nullptr;
    {
        const std::scoped_lock lock(m_mutex);
        m_musicArray.append(identifier);
        if (!m_handleIsCd)
            handle = static_cast<gnsdk_musicidfile_query_handle_t>(m_musicidfile_query_handle);
    }
    gnsdk_musicidfile_fileinfo_handle_t fileinfo = nullptr;
    if (const gnsdk_error_t error =
            gnsdk_musicidfile_query_fileinfo_create(handle, identifier.toUtf8().constData(), nullptr, nullptr, &fileinfo))
        return int(error);
    return int(gnsdk_musicidfile_fileinfo_metadata_set(fileinfo, GNSDK_MUSICIDFILE_FILEINFO_VALUE_FILENAME,
                                                       QFile::encodeName(path).constData()));
}

int PCGracenoteQuery::match_musicid_files()
{
    if (!isWorking())
        return -1;
    const gnsdk_musicidfile_query_handle_t handle = getHandle();
    PCLogControl::outputLog("match_musicid_files:do_trackid1");
    const gnsdk_error_t error = gnsdk_musicidfile_query_do_trackid(handle, 1);
    PCLogControl::outputLog("match_musicid_files:do_trackid2");
    if (error)
        return int(error);
    PCLogControl::outputLog("match_musicid_files:wait1");
    const gnsdk_error_t waited = gnsdk_musicidfile_query_wait_for_complete(handle, kWaitMilliseconds, nullptr);
    PCLogControl::outputLog("match_musicid_files:wait2");
    return int(waited);
}

int PCGracenoteQuery::get_musicid_file(gnsdk_musicidfile_query_handle_t query,
                                       gnsdk_musicidfile_fileinfo_handle_t fileinfo, gnsdk_uint32_t status,
                                       gnsdk_uint32_t, gnsdk_uint32_t)
{
    if (status == gnsdk_musicidfile_status_fileinfo_processing_complete)
        return get_musicid_file_detail(query, fileinfo);
    return 0;
}

int PCGracenoteQuery::get_musicid_file_detail(gnsdk_musicidfile_query_handle_t,
                                              gnsdk_musicidfile_fileinfo_handle_t fileinfo)
{
    const gnsdk_char_t* fileName = nullptr;
    if (const gnsdk_error_t error =
            gnsdk_musicidfile_fileinfo_metadata_get(fileinfo, GNSDK_MUSICIDFILE_FILEINFO_VALUE_FILENAME, &fileName, nullptr)) {
        failed(error, QString());
        return int(error);
    }
    const QString file = QFile::decodeName(fileName);
    gnsdk_gdo_handle_t response = nullptr;
    const gnsdk_error_t error = gnsdk_musicidfile_fileinfo_get_response_gdo(fileinfo, &response);
    if (error || !response) {
        failed(error ? error : GNSDKERR_NotFound, file);
        return int(error ? error : GNSDKERR_NotFound);
    }
    const gnsdk_gdo_handle_t album = firstResponseAlbum(response);
    if (!album) {
        gnsdk_manager_gdo_release(response);
        return kNoAlbumRead;
    }
    GracenoteItem item;
    readAlbumFields(item, album);
    gnsdk_uint32_t tracks = 0;
    if (gnsdk_manager_gdo_child_count(album, GNSDK_GDO_CHILD_TRACK, &tracks) != 0 || tracks == 0) {
        gnsdk_manager_gdo_release(album);
        gnsdk_manager_gdo_release(response);
        return kNoAlbumRead;
    }
    for (gnsdk_uint32_t ordinal = 1; ordinal <= tracks; ++ordinal) {
        gnsdk_gdo_handle_t track = nullptr;
        if (gnsdk_manager_gdo_child_get(album, GNSDK_GDO_CHILD_TRACK, ordinal, &track) != 0)
            continue;
        item.trackIdentify = gdoValue(track, GNSDK_MUSICIDFILE_GDO_VALUE_IDENT).value_or(QString());
        bool added = false;
        {
            const std::scoped_lock lock(m_mutex);
            added = m_musicArray.contains(item.trackIdentify);
        }
        if (!added) {
            gnsdk_manager_gdo_release(track);
            continue;
        }
        assignGdoValue(item.trackPath, track, GNSDK_MUSICIDFILE_GDO_VALUE_FILENAME);
        assignGdoValue(item.trackTitle, track, GNSDK_GDO_VALUE_TITLE_DISPLAY);
        item.trackArtist = gdoValue(track, GNSDK_GDO_VALUE_ARTIST).value_or(item.albumArtist);
        item.trackGenre = gdoValue(track, GNSDK_GDO_VALUE_GENRE).value_or(item.albumGenre);
        readTrackNumbers(item, track);
        item.musicIdentify = item.trackIdentify;
        item.musicPath = file;
        gnsdk_manager_gdo_release(track);
        item.albumThumbnail = get_album_thumbnail(album);
        if (PCGracenoteQueryDelegate* delegate = gracenoteDelegate())
            delegate->gracenoteReceived(false, item);
        gnsdk_manager_gdo_release(album);
        gnsdk_manager_gdo_release(response);
        return 0;
    }
    gnsdk_manager_gdo_release(album);
    gnsdk_manager_gdo_release(response);
    return 0;
}

void PCGracenoteQuery::failed(gnsdk_error_t error, const QString& file)
{
    const QString text = QString::fromUtf8(gnsdk_manager_error_string(error));
    if (!file.isEmpty()) {
        const QString cache = QDir(PCGracenoteTask::gracenoteCacheDirectory()).canonicalPath();
        const QFileInfo info(file);
        if (info.exists() && !cache.isEmpty() && info.canonicalPath() == cache)
            QFile::remove(file);
    }
    if (PCGracenoteQueryDelegate* delegate = gracenoteDelegate())
        delegate->gracenoteFailed(text);
}

int PCGracenoteQuery::terminate_songs_session()
{
    void* handle = nullptr;
    {
        const std::scoped_lock lock(m_mutex);
        m_musicArray.clear();
        if (!m_handleIsCd)
            handle = std::exchange(m_musicidfile_query_handle, nullptr);
    }
    // Outside the lock: the release waits for the library's thread, whose
    // callbacks take it.
    if (handle)
        gnsdk_musicidfile_query_release(static_cast<gnsdk_musicidfile_query_handle_t>(handle));
    return 0;
}

gnsdk_musicidfile_query_handle_t PCGracenoteQuery::getHandle() const
{
    const std::scoped_lock lock(m_mutex);
    return m_handleIsCd ? nullptr : static_cast<gnsdk_musicidfile_query_handle_t>(m_musicidfile_query_handle);
}

int PCGracenoteQuery::cancelSongs()
{
    const std::scoped_lock lock(m_mutex);
    if (m_handleIsCd || !m_musicidfile_query_handle)
        return -1;
    PCLogControl::outputLog("gnsdk_musicidfile_query_cancel_begin");
    const gnsdk_error_t error =
        gnsdk_musicidfile_query_cancel(static_cast<gnsdk_musicidfile_query_handle_t>(m_musicidfile_query_handle));
    PCLogControl::outputLog("gnsdk_musicidfile_query_cancel_end");
    return int(error);
}

void PCGracenoteQuery::fingerprint(gnsdk_musicidfile_fileinfo_handle_t fileinfo)
{
    const gnsdk_char_t* name = nullptr;
    if (gnsdk_musicidfile_fileinfo_metadata_get(fileinfo, GNSDK_MUSICIDFILE_FILEINFO_VALUE_FILENAME, &name, nullptr) != 0
        || !name)
        return;
    const QString path = QFile::decodeName(name);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("wav") && suffix != QLatin1String("wave"))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray header = file.read(kWavHeaderSize);
    if (header.size() < kWavHeaderSize)
        return;
    const quint32 channels = wavHeaderValue(header.constData() + 22, 2);
    const quint32 rate = wavHeaderValue(header.constData() + 24, 4);
    const quint32 width = wavHeaderValue(header.constData() + 34, 2);
    // The samples are read as they are: only the width the library takes.
    if (width != GNSDK_FINGERPRINT_SAMPLE_WIDTH) {
        PCLogControl::outputLog("OBL:Gracenote:Fingerprint:%u-bit samples refused:%s", width, name);
        return;
    }
    if (gnsdk_musicidfile_fileinfo_fingerprint_begin(fileinfo, rate, width, channels) != 0)
        return;
    gnsdk_bool_t complete = 0;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(kFingerprintPiece);
        if (piece.isEmpty())
            break;
        if (gnsdk_musicidfile_fileinfo_fingerprint_write(fileinfo, piece.constData(), gnsdk_size_t(piece.size()),
                                                         &complete)
            != 0)
            return;
        if (complete == 1)
            break;
    }
    file.close();
    gnsdk_musicidfile_fileinfo_fingerprint_end(fileinfo);
}

QByteArray PCGracenoteQuery::get_album_thumbnail(gnsdk_gdo_handle_t album)
{
    if (!isWorking())
        return {};
    if (!m_link_query_handle) {
        PCLogControl::outputLog("Gracenot:get_album_thumbnail:link_query_handle is Null, start_link_session...");
        if (start_link_session() != 0) {
            terminate_link_session();
            return {};
        }
    }
    QByteArray image;
    const gnsdk_char_t* serialized = nullptr;
    gnsdk_gdo_handle_t copy = nullptr;
    bool ready = gnsdk_manager_gdo_serialize(album, &serialized) == 0
                 && gnsdk_manager_gdo_deserialize(serialized, &copy) == 0
                 && gnsdk_link_query_set_gdo(m_link_query_handle, copy) == 0
                 && gnsdk_link_query_option_set(m_link_query_handle, GNSDK_LINK_OPTION_KEY_IMAGE_SIZE, "small") == 0;
    if (ready) {
        gnsdk_uint32_t dataType = 0;
        const gnsdk_void_t* buffer = nullptr;
        gnsdk_size_t size = 0;
        if (gnsdk_link_query_content_retrieve(m_link_query_handle, gnsdk_link_content_cover_art, 1, &dataType, &buffer,
                                              &size)
            == 0) {
            if (dataType == gnsdk_link_data_image_jpeg)
                image = QByteArray(static_cast<const char*>(buffer), qsizetype(size));
            gnsdk_link_query_content_free(buffer);
        }
    }
    if (copy)
        gnsdk_manager_gdo_release(copy);
    if (serialized)
        gnsdk_manager_string_free(serialized);
    terminate_link_session();
    return image;
}

int PCGracenoteQuery::start_link_session()
{
    terminate_link_session();
    return int(gnsdk_link_query_create(PCGracenoteContext::sharedPCGracenoteContext()->user_handle(), linkStatus, this,
                                       &m_link_query_handle));
}

int PCGracenoteQuery::terminate_link_session()
{
    if (m_link_query_handle)
        gnsdk_link_query_release(std::exchange(m_link_query_handle, nullptr));
    return 0;
}
