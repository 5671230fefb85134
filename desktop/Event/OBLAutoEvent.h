#pragma once
// An event the automatic making builds from files taken close together in
// time and, when located, in place. During a run it gathers its files in
// memory and keeps date, name, cover, place and place box up to date with
// each; the maker stores it at the end. The day, month and year buckets of
// the timeline are automatic events with their own type numbers.
#include "OBLEventFile.h"
#include "OBLManualEvent.h"

class OBLAutoEvent : public OBLManualEvent
{
public:
    OBLAutoEvent();
    ~OBLAutoEvent() override;

    // An empty record of that identifier (no place), or null for none.
    template<class Kind = OBLAutoEvent>
    static std::shared_ptr<Kind> initByUUID(const QString& uuid)
    {
        if (uuid.isNull())
            return nullptr;
        auto event = std::make_shared<Kind>();
        event->setUuid(uuid);
        return event;
    }
    using OBLEvent::initByUUID;

    // The place box: 0.027 degrees of latitude either side, and a longitude
    // half-width that grows with the latitude.
    static double getMaxLatitude(double latitude);
    static double getMinLatitude(double latitude);
    static double getLongitudeXWithLatitude(double latitude);
    static double getMaxLongitude(double longitude, double latitude);
    static double getMinLongitude(double longitude, double latitude);
    // The file's capture date as "MM/dd/yyyy"; null text for no file.
    static QString createAutoEventName(const MediaFilePtr& file);
    static QString createAutoEventName(const OBLEventFile& file);

    // Gathers the file (the fields the makers keep of a record) with its
    // item type, at the end or the start.
    bool addFilesForAutoEventMake(const MediaFilePtr& file, int type, bool toTail);
    bool addEventFileForAutoEventMake(const OBLEventFilePtr& file, int type, bool toTail);
    bool calcGeoScope(const MediaFilePtr& file);
    bool store();
    bool store(bool updateMapStatus);
    QStringList snapshotKeys() override;
    // Takes over the other event's gathered files; throws
    // std::logic_error("OBLAutoEvent error") when this event is the earlier.
    bool mergeWithAutoEvent(const std::shared_ptr<OBLAutoEvent>& other);
    // Replaces this stored event by a manual event of the same identifier.
    std::shared_ptr<OBLManualEvent> createManualEvent();
    bool changeToMCPEvent() override;
    QString infoName() const override;
    bool setAsSubEvent();

    // The gathered files, and the same as library records of the kept fields.
    const QList<OBLEventFilePtr>& tmpFiles() const { return m_tmpFiles; }
    QList<MediaFilePtr> tmpMediaFiles() const;
    // What store: links: the gathered files' media IDs and item types.
    QStringList tmpMediaIDs() const;
    QList<int> tmpItemTypes() const;
    // The maker moved the row and links of an earlier event holding the
    // same files to this one (the store's renewEvents): stored as store:
    // leaves it.
    void markStored();
    bool hasChanged() const { return m_changed; }
    QDateTime makeAutoEventDate() const;
    void setMakeAutoEventDate(const QDateTime& value);

    using OBLEvent::removeFiles;
    std::shared_ptr<OBLEvent> rename(const QString& name) override;
    std::shared_ptr<OBLEvent> setPortrait(const QString& mediaID) override;
    std::shared_ptr<OBLEvent> addFiles(const QStringList& mediaIDs, const QList<int>& types) override;
    std::shared_ptr<OBLEvent> removeFiles(const QStringList& mediaIDs, const QList<int>& types) override;
    std::shared_ptr<OBLEvent> mergeToEvent(const std::shared_ptr<OBLEvent>& target) override;
    std::shared_ptr<OBLEvent> mergeToNewEvent(const QString& name) override;
    std::shared_ptr<OBLEvent> splitFilesToEvent(const QStringList& mediaIDs,
                                                const std::shared_ptr<OBLEvent>& target) override;
    std::shared_ptr<OBLEvent> splitFilesToNewEvent(const QStringList& mediaIDs, const QString& name) override;

protected:
    void encodeFields(QVariantMap& fields) const override;
    void decodeFields(const QVariantMap& fields) override;

private:
    // The place box widened by a located file's position.
    void growGeoScope(double latitude, double longitude);

    QList<OBLEventFilePtr> m_tmpFiles;
    // The item type each gathered file came with, beside m_tmpFiles:
    // the maker grouped the files already, so storing need not group them
    // again. Empty after decoding (the archive keeps the files only).
    QList<int> m_tmpItemTypes;
    bool m_changed = false;
    QDateTime m_makeAutoEventDate;
};

// The timeline's buckets: the media of one day, month or year.
class OBLDayEvent : public OBLAutoEvent
{
public:
    OBLDayEvent();
    ~OBLDayEvent() override;
};

class OBLMonthEvent : public OBLAutoEvent
{
public:
    OBLMonthEvent();
    ~OBLMonthEvent() override;
};

class OBLYearEvent : public OBLAutoEvent
{
public:
    OBLYearEvent();
    ~OBLYearEvent() override;
};
