#pragma once
// The music and gallery changes of one scan or import, whether it changed
// playlists, and the files it could not read. Kind 0 is music; every other
// kind counts as gallery.
#include "PCMediaResult.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class PCLibraryFolder;

class PCImportResult
{
public:
    PCMediaResult& galleryResult() { return m_galleryResult; }
    const PCMediaResult& galleryResult() const { return m_galleryResult; }
    void setGalleryResult(PCMediaResult result) { m_galleryResult = std::move(result); }
    PCMediaResult& musicResult() { return m_musicResult; }
    const PCMediaResult& musicResult() const { return m_musicResult; }
    void setMusicResult(PCMediaResult result) { m_musicResult = std::move(result); }
    bool playlistUpdated() const { return m_playlistUpdated; }
    void setPlaylistUpdated(bool value) { m_playlistUpdated = value; }
    // The library folders the result covers; none unless set.
    const std::optional<QList<std::shared_ptr<PCLibraryFolder>>>& libraryArray() const { return m_libraryArray; }
    void setLibraryArray(std::optional<QList<std::shared_ptr<PCLibraryFolder>>> folders)
    {
        m_libraryArray = std::move(folders);
    }

    // The paths of the files found but not read (a damaged song, an iTunes
    // library that is no property list), each once, in the order found.
    const QStringList& notReadFiles() const { return m_notReadFiles; }
    void addNotReadFile(const QString& path);

    void addMedia(const QString& mediaID, qint64 mediaType);
    void updateMedia(const QString& mediaID, qint64 mediaType);
    void removeMedia(const QString& mediaID, qint64 mediaType);
    void appendImportResult(const PCImportResult& other);
    bool isMediaChanged(qint64 mediaType) const;
    bool isMediaChanged() const { return isMediaChanged(0) || isMediaChanged(3); }
    bool isChanged() const { return isMediaChanged() || m_playlistUpdated; }

private:
    PCMediaResult& resultOf(qint64 mediaType) { return mediaType == 0 ? m_musicResult : m_galleryResult; }

    PCMediaResult m_galleryResult;
    PCMediaResult m_musicResult;
    bool m_playlistUpdated = false;
    QStringList m_notReadFiles;
    std::optional<QList<std::shared_ptr<PCLibraryFolder>>> m_libraryArray;
};
