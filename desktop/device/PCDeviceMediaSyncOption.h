#pragma once
// The stored sync setting of one media type: whether it is synchronised, how,
// which items and when last. A plain value: callers copy it out of its row,
// change it and put it back. Stored in the phone's sync database as a JSON
// object with the keys "syncArray", "syncDate" (seconds since 1970), "syncON",
// "syncMode" and "syncOption" (which holds syncExternalOption).
#include <QByteArray>
#include <QDateTime>
#include <QVariantList>
#include <optional>

class PCDeviceMediaSyncOption
{
public:
    // syncArray empty, syncDate the reference date (never), the integers 0.
    PCDeviceMediaSyncOption();

    static PCDeviceMediaSyncOption defaultMusicSyncOption();
    static PCDeviceMediaSyncOption defaultGallerySyncOption();
    static PCDeviceMediaSyncOption defaultPeopleSyncOption();
    static PCDeviceMediaSyncOption defaultCalendarSyncOption();
    static PCDeviceMediaSyncOption defaultDocumentsSyncOption();
    static PCDeviceMediaSyncOption defaultBookmarkSyncOption();

    qint64 syncON() const { return m_syncON; }
    void setSyncON(qint64 value) { m_syncON = value; }
    qint64 syncMode() const { return m_syncMode; }
    void setSyncMode(qint64 value) { m_syncMode = value; }
    qint64 syncExternalOption() const { return m_syncExternalOption; }
    void setSyncExternalOption(qint64 value) { m_syncExternalOption = value; }
    const QVariantList& syncArray() const { return m_syncArray; }
    void setSyncArray(const QVariantList& value) { m_syncArray = value; }
    // Invalid when a stored record had no date.
    const QDateTime& syncDate() const { return m_syncDate; }
    void setSyncDate(const QDateTime& value) { m_syncDate = value; }

    // The stored form.
    QByteArray archivedData() const;
    // Null for anything but a JSON object. Keys that are missing leave their
    // field empty or 0; the integers come back as 32-bit values.
    static std::optional<PCDeviceMediaSyncOption> unarchive(const QByteArray& data);

    bool operator==(const PCDeviceMediaSyncOption& other) const;

private:
    struct Blank
    {
    };
    explicit PCDeviceMediaSyncOption(Blank) {}

    qint64 m_syncON = 0;
    qint64 m_syncMode = 0;
    qint64 m_syncExternalOption = 0;
    QVariantList m_syncArray;
    QDateTime m_syncDate;
};
