#include "MusicIdCatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace musicid {

namespace {

const char* const kSchema = "CREATE TABLE IF NOT EXISTS albums(id INTEGER PRIMARY KEY, artist TEXT, title TEXT,"
                            " date TEXT, genre TEXT, toc TEXT, cover BLOB, cover_type INTEGER NOT NULL DEFAULT 20);"
                            "CREATE TABLE IF NOT EXISTS tracks(id INTEGER PRIMARY KEY,"
                            " album_id INTEGER NOT NULL REFERENCES albums(id), number INTEGER, title TEXT,"
                            " artist TEXT, genre TEXT, duration INTEGER, fingerprint BLOB);"
                            "CREATE INDEX IF NOT EXISTS albums_toc ON albums(toc);";

// Items either way tried when aligning two fingerprints: the encoder's and
// the decoder's delays move a copy by a fraction of an item, a cut start by
// a few.
constexpr int kAlignment = 4;
constexpr int kMinimumOverlap = 16;

class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (db)
            sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }

    void bind(int index, const std::optional<QString>& text)
    {
        if (!text) {
            sqlite3_bind_null(m_stmt, index);
            return;
        }
        const QByteArray utf8 = text->toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, const std::optional<qint64>& value)
    {
        if (value)
            sqlite3_bind_int64(m_stmt, index, *value);
        else
            sqlite3_bind_null(m_stmt, index);
    }
    void bindBlob(int index, const void* data, int size)
    {
        sqlite3_bind_blob(m_stmt, index, data, size, SQLITE_TRANSIENT);
    }
    bool step() { return sqlite3_step(m_stmt) == SQLITE_ROW; }
    bool run() { return sqlite3_step(m_stmt) == SQLITE_DONE; }

    std::optional<QString> text(int column) const
    {
        if (sqlite3_column_type(m_stmt, column) == SQLITE_NULL)
            return std::nullopt;
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
    std::optional<qint64> integer(int column) const
    {
        if (sqlite3_column_type(m_stmt, column) == SQLITE_NULL)
            return std::nullopt;
        return sqlite3_column_int64(m_stmt, column);
    }
    QByteArray blob(int column) const
    {
        const void* data = sqlite3_column_blob(m_stmt, column);
        return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, column));
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

CatalogueAlbum readAlbum(const Statement& row)
{
    CatalogueAlbum album;
    album.id = row.integer(0).value_or(0);
    album.artist = row.text(1);
    album.title = row.text(2);
    album.date = row.text(3);
    album.genre = row.text(4);
    album.toc = row.text(5);
    return album;
}

std::vector<uint32_t> fingerprintFromBlob(const QByteArray& blob)
{
    std::vector<uint32_t> items(blob.size() / sizeof(uint32_t));
    std::memcpy(items.data(), blob.constData(), items.size() * sizeof(uint32_t));
    return items;
}

CatalogueTrack readTrack(const Statement& row)
{
    CatalogueTrack track;
    track.id = row.integer(0).value_or(0);
    track.albumId = row.integer(1).value_or(0);
    track.number = row.integer(2);
    track.title = row.text(3);
    track.artist = row.text(4);
    track.genre = row.text(5);
    track.duration = row.integer(6);
    track.fingerprint = fingerprintFromBlob(row.blob(7));
    return track;
}

constexpr const char* kTrackColumns = "SELECT id, album_id, number, title, artist, genre, duration, fingerprint FROM tracks";

} // namespace

QString cataloguePath()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orbilo"),
                             QStringLiteral("Orbilo"));
    const QString chosen = settings.value(QStringLiteral("MusicIdCatalogue")).toString();
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Orbilo/musicid/catalogue.db");
}

double bitErrorRate(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    double best = 1.0;
    for (int shift = -kAlignment; shift <= kAlignment; ++shift) {
        const std::size_t aStart = shift > 0 ? std::size_t(shift) : 0;
        const std::size_t bStart = shift < 0 ? std::size_t(-shift) : 0;
        if (aStart >= a.size() || bStart >= b.size())
            continue;
        const std::size_t overlap = std::min(a.size() - aStart, b.size() - bStart);
        if (overlap < std::size_t(kMinimumOverlap))
            continue;
        std::size_t errors = 0;
        for (std::size_t i = 0; i < overlap; ++i)
            errors += std::popcount(a[aStart + i] ^ b[bStart + i]);
        best = std::min(best, double(errors) / double(overlap * 32));
    }
    return best;
}

MusicIdCatalogue::MusicIdCatalogue(const QString& path, bool writable)
{
    if (writable)
        QDir().mkpath(QFileInfo(path).absolutePath());
    const int flags = (writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY)
                      | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    sqlite3_busy_timeout(m_db, 5000);
    if (writable && sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

MusicIdCatalogue::~MusicIdCatalogue()
{
    sqlite3_close(m_db);
}

qint64 MusicIdCatalogue::addAlbum(const CatalogueAlbum& album, const std::optional<CatalogueCover>& cover)
{
    Statement insert(m_db, "INSERT INTO albums(artist, title, date, genre, toc, cover, cover_type)"
                           " VALUES(?, ?, ?, ?, ?, ?, ?)");
    if (!insert)
        return 0;
    insert.bind(1, album.artist);
    insert.bind(2, album.title);
    insert.bind(3, album.date);
    insert.bind(4, album.genre);
    insert.bind(5, album.toc);
    if (cover)
        insert.bindBlob(6, cover->data.constData(), int(cover->data.size()));
    insert.bind(7, std::optional<qint64>(cover ? cover->dataType : 20));
    if (!insert.run())
        return 0;
    return sqlite3_last_insert_rowid(m_db);
}

bool MusicIdCatalogue::addTrack(const CatalogueTrack& track)
{
    Statement insert(m_db, "INSERT INTO tracks(album_id, number, title, artist, genre, duration, fingerprint)"
                           " VALUES(?, ?, ?, ?, ?, ?, ?)");
    if (!insert)
        return false;
    insert.bind(1, std::optional<qint64>(track.albumId));
    insert.bind(2, track.number);
    insert.bind(3, track.title);
    insert.bind(4, track.artist);
    insert.bind(5, track.genre);
    insert.bind(6, track.duration);
    insert.bindBlob(7, track.fingerprint.data(), int(track.fingerprint.size() * sizeof(uint32_t)));
    return insert.run();
}

std::vector<CatalogueAlbum> MusicIdCatalogue::albumsWithToc(const QString& toc) const
{
    std::vector<CatalogueAlbum> albums;
    Statement select(m_db, "SELECT id, artist, title, date, genre, toc FROM albums WHERE toc = ? ORDER BY id");
    if (!select)
        return albums;
    select.bind(1, std::optional<QString>(toc));
    while (select.step())
        albums.push_back(readAlbum(select));
    return albums;
}

std::optional<CatalogueAlbum> MusicIdCatalogue::album(qint64 id) const
{
    Statement select(m_db, "SELECT id, artist, title, date, genre, toc FROM albums WHERE id = ?");
    if (!select)
        return std::nullopt;
    select.bind(1, std::optional<qint64>(id));
    if (!select.step())
        return std::nullopt;
    return readAlbum(select);
}

std::vector<CatalogueTrack> MusicIdCatalogue::tracksOf(qint64 albumId) const
{
    std::vector<CatalogueTrack> tracks;
    Statement select(m_db, (std::string(kTrackColumns) + " WHERE album_id = ? ORDER BY number, id").c_str());
    if (!select)
        return tracks;
    select.bind(1, std::optional<qint64>(albumId));
    while (select.step())
        tracks.push_back(readTrack(select));
    return tracks;
}

std::optional<CatalogueCover> MusicIdCatalogue::cover(qint64 albumId) const
{
    Statement select(m_db, "SELECT cover, cover_type FROM albums WHERE id = ? AND cover IS NOT NULL");
    if (!select)
        return std::nullopt;
    select.bind(1, std::optional<qint64>(albumId));
    if (!select.step())
        return std::nullopt;
    return CatalogueCover{select.blob(0), uint32_t(select.integer(1).value_or(20))};
}

std::optional<CatalogueTrack> MusicIdCatalogue::bestMatch(const std::vector<uint32_t>& fingerprint,
                                                          double threshold) const
{
    Statement select(m_db, kTrackColumns);
    if (!select)
        return std::nullopt;
    std::optional<CatalogueTrack> best;
    double bestRate = threshold;
    while (select.step()) {
        CatalogueTrack track = readTrack(select);
        const double rate = bitErrorRate(fingerprint, track.fingerprint);
        if (rate < bestRate) {
            bestRate = rate;
            best = std::move(track);
        }
    }
    return best;
}

} // namespace musicid
