#pragma once
// The local catalogue the recogniser matches against: albums (with their
// table-of-contents text and cover) and their tracks, each track with the
// Chromaprint fingerprint of its audio. Missing values are NULL, so a
// result names only the fields the catalogue knows.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct sqlite3;

namespace musicid {

struct CatalogueAlbum
{
    qint64 id = 0;
    std::optional<QString> artist, title, date, genre, toc;
};

struct CatalogueTrack
{
    qint64 id = 0;
    qint64 albumId = 0;
    std::optional<qint64> number, duration;
    std::optional<QString> title, artist, genre;
    std::vector<uint32_t> fingerprint;
};

struct CatalogueCover
{
    QByteArray data;
    uint32_t dataType = 20;
};

// The catalogue named by the "MusicIdCatalogue" setting, by default
// <data folder>/Orbilo/musicid/catalogue.db.
QString cataloguePath();

// Bits that differ over the compared items, at the best alignment of the
// two fingerprints (a few items either way); 1.0 when they hardly overlap.
double bitErrorRate(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

class MusicIdCatalogue
{
public:
    // Read-only unless `writable`; a writable one is created when missing.
    explicit MusicIdCatalogue(const QString& path, bool writable = false);
    ~MusicIdCatalogue();
    MusicIdCatalogue(const MusicIdCatalogue&) = delete;
    MusicIdCatalogue& operator=(const MusicIdCatalogue&) = delete;

    bool isOpen() const { return m_db != nullptr; }

    qint64 addAlbum(const CatalogueAlbum& album, const std::optional<CatalogueCover>& cover);
    bool addTrack(const CatalogueTrack& track);

    std::vector<CatalogueAlbum> albumsWithToc(const QString& toc) const;
    std::optional<CatalogueAlbum> album(qint64 id) const;
    std::vector<CatalogueTrack> tracksOf(qint64 albumId) const;
    std::optional<CatalogueCover> cover(qint64 albumId) const;
    // The track whose fingerprint is nearest, when under the threshold.
    std::optional<CatalogueTrack> bestMatch(const std::vector<uint32_t>& fingerprint, double threshold) const;

private:
    sqlite3* m_db = nullptr;
};

} // namespace musicid
