#include "PCImportResult.h"

void PCImportResult::addMedia(const QString& mediaID, qint64 mediaType)
{
    resultOf(mediaType).addedArray().append(std::make_shared<PCUpdateMedia>(mediaID, mediaType));
}

void PCImportResult::updateMedia(const QString& mediaID, qint64 mediaType)
{
    resultOf(mediaType).updatedArray().append(std::make_shared<PCUpdateMedia>(mediaID, mediaType));
}

void PCImportResult::removeMedia(const QString& mediaID, qint64 mediaType)
{
    resultOf(mediaType).removedArray().append(std::make_shared<PCUpdateMedia>(mediaID, mediaType));
}

void PCImportResult::appendImportResult(const PCImportResult& other)
{
    m_galleryResult.appendMediaResult(other.m_galleryResult);
    m_musicResult.appendMediaResult(other.m_musicResult);
    m_playlistUpdated = m_playlistUpdated || other.m_playlistUpdated;
    for (const QString& path : other.m_notReadFiles)
        addNotReadFile(path);
}

void PCImportResult::addNotReadFile(const QString& path)
{
    if (!m_notReadFiles.contains(path))
        m_notReadFiles.append(path);
}

bool PCImportResult::isMediaChanged(qint64 mediaType) const
{
    const PCMediaResult& result = mediaType == 0 ? m_musicResult : m_galleryResult;
    return !result.isEmpty();
}
