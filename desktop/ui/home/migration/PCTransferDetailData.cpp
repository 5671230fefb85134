#include "PCTransferDetailData.h"

#include "PCTransferCategory.h"

void PCTransferDetailData::setProgress(const QString& progress)
{
    if (progress == m_progress && progress.isNull() == m_progress.isNull())
        return;
    m_progress = progress;
    emit progressChanged();
}

void PCTransferDetailData::setHiddenProgress(bool hidden)
{
    if (hidden == m_hiddenProgress)
        return;
    m_hiddenProgress = hidden;
    emit hiddenProgressChanged();
}

int PCTransferDetailData::contentCount() const
{
    // Videos are camera-roll content too: a roll of videos alone is moved.
    return storageType() == PCTransferCategory::CameraRoll ? m_photosCount + m_videosCount : m_syncTotalCount;
}
