#pragma once
// One row of the migration's detail view: the phone's migration row (its
// storageType says the category), what the backup holds of it, and the
// row's progress text. Lives on the main thread; the item showing the row
// follows its changes.
#include "PCDeviceMediaData.h"

#include <QObject>
#include <QString>

class PCTransferDetailData : public QObject
{
    Q_OBJECT
public:
    explicit PCTransferDetailData(PCDeviceMediaDataPtr data = nullptr) : m_data(std::move(data)) {}

    PCDeviceMediaDataPtr data() const { return m_data; }
    void setData(PCDeviceMediaDataPtr data) { m_data = std::move(data); }
    int storageType() const { return m_data ? m_data->storageType() : 0; }

    int syncTotalCount() const { return m_syncTotalCount; }
    void setSyncTotalCount(int count) { m_syncTotalCount = count; }
    int photosCount() const { return m_photosCount; }
    void setPhotosCount(int count) { m_photosCount = count; }
    int videosCount() const { return m_videosCount; }
    void setVideosCount(int count) { m_videosCount = count; }
    // The calls of the backup's call log, which go with the contacts.
    int callsCount() const { return m_callsCount; }
    void setCallsCount(int count) { m_callsCount = count; }
    bool hasStorage() const { return m_hasStorage; }
    void setHasStorage(bool hasStorage) { m_hasStorage = hasStorage; }

    // Null: no text (as opposed to the empty text of a cancelled row).
    QString progress() const { return m_progress; }
    void setProgress(const QString& progress);
    bool hiddenProgress() const { return m_hiddenProgress; }
    void setHiddenProgress(bool hidden);

    // What the backup holds of the category (the camera roll counts its
    // photos), which makes the row worth moving.
    int contentCount() const;

signals:
    void progressChanged();
    void hiddenProgressChanged();

private:
    PCDeviceMediaDataPtr m_data;
    int m_syncTotalCount = 0;
    int m_photosCount = 0;
    int m_videosCount = 0;
    int m_callsCount = 0;
    bool m_hasStorage = false;
    QString m_progress;
    bool m_hiddenProgress = true;
};
