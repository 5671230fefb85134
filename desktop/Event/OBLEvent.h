#pragma once
// A gallery event: one row of the event store and the links to its library
// items. The record holds the row's fields; the items live only in the store
// and are read through it on demand. Every edit writes through at once,
// under the record's own lock first and the store's second. The kinds
// (manual, automatic and its day/month/year buckets, virtual, phone-made,
// basket) are subclasses chosen by the type number.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>

class PCMediaFile;

class OBLEvent : public std::enable_shared_from_this<OBLEvent>
{
public:
    using MediaFilePtr = std::shared_ptr<PCMediaFile>;
    using ItemBlock = std::function<void(const MediaFilePtr& item, bool& stop)>;
    using IndexedItemBlock = std::function<void(const MediaFilePtr& item, int index, bool& stop)>;

    enum Type : int {
        Automatic = 1,
        Manual = 2,
        Virtual = 4,
        PhoneMade = 8,
        Basket = 16,
        Day = 32,
        Month = 64,
        Year = 128,
    };
    enum Status : int { Normal = 0, SubEvent = 1, SoftDeleted = 2 };
    enum ItemType : int { PlainItem = 0, HighlightMember = 1, BurstMember = 2 };
    // No place: a latitude or longitude of 255.
    static constexpr double NoCoordinate = 255.0;

    // The plain record: six coordinates 255, everything else empty or zero.
    OBLEvent();
    virtual ~OBLEvent();
    OBLEvent(const OBLEvent&) = delete;
    OBLEvent& operator=(const OBLEvent&) = delete;

    // A new record of the class for a stored type number; null for a number
    // that names no kind.
    static std::shared_ptr<OBLEvent> eventOfType(int type);

    // The short initialiser: null unless uuid, name, event date and access
    // time are given; then the full one with no place.
    template<class Kind = OBLEvent>
    static std::shared_ptr<Kind> initByUUID(const QString& uuid, int status, const QString& name, qint64 itemCount,
                                            const QDateTime& eventDate, const QDateTime& accessTime,
                                            const QString& portraitUUID)
    {
        if (!accessTime.isValid())
            return nullptr;
        return initByUUID<Kind>(uuid, status, name, itemCount, eventDate, accessTime, portraitUUID, NoCoordinate,
                                NoCoordinate, NoCoordinate, NoCoordinate, NoCoordinate, NoCoordinate);
    }
    // The full initialiser: null unless uuid, name and event date are given.
    template<class Kind = OBLEvent>
    static std::shared_ptr<Kind> initByUUID(const QString& uuid, int status, const QString& name, qint64 itemCount,
                                            const QDateTime& eventDate, const QDateTime& accessTime,
                                            const QString& portraitUUID, double latitude, double longitude,
                                            double latitudeMin, double latitudeMax, double longitudeMin,
                                            double longitudeMax)
    {
        auto event = std::make_shared<Kind>();
        if (!static_cast<OBLEvent&>(*event).initFields(uuid, status, name, itemCount, eventDate, accessTime, portraitUUID, latitude,
                               longitude, latitudeMin, latitudeMax, longitudeMin, longitudeMax))
            return nullptr;
        return event;
    }
    // A lightweight record of a gallery selection ("PC_Group_ID",
    // "PC_Group_Type", "PC_Group_Name"); never written.
    static std::shared_ptr<OBLEvent> initWithDict(const QVariantMap& dict);

    // The keyed archive: a versioned QDataStream of the field map. Decoding
    // makes the record's class from its "type"; bytes that are no such
    // archive give a bare record with every field zero or empty.
    QByteArray encodeWithCoder() const;
    static std::shared_ptr<OBLEvent> initWithCoder(const QByteArray& archive);

    // Items: 0 capture date newest first, 1 oldest first, 2 name ignoring case.
    bool enumerateItemsWithOrder(int order, const ItemBlock& block) const;
    bool enumerateItemsWithOrder(int order, bool includePhotoGroup, const IndexedItemBlock& block) const;
    QList<MediaFilePtr> items() const;
    QStringList itemUUIDs() const;

    QString snapshot();
    virtual QStringList snapshotKeys();
    QString resetSnapshot();
    virtual QString infoName() const;
    QString displayName() const { return infoName(); }
    QVariantMap infoForEvent() const;
    QVariantList arrayDescription() const;

    int groupType() const { return m_groupType; }
    void setGroupType(int value) { m_groupType = value; }
    const QString& uuid() const { return m_uuid; }
    void setUuid(QString value) { m_uuid = std::move(value); }
    int type() const { return m_type; }
    int status() const { return m_status; }
    const QString& name() const { return m_name; }
    void setName(QString value) { m_name = std::move(value); }
    qint64 itemCount() const { return m_itemCount; }
    void setItemCount(qint64 value) { m_itemCount = value; }
    const QString& portraitUUID() const { return m_portraitUUID; }
    const QDateTime& eventDate() const { return m_eventDate; }
    const QDateTime& accessTime() const { return m_accessTime; }
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    double latitudeMin() const { return m_latitudeMin; }
    double latitudeMax() const { return m_latitudeMax; }
    double longitudeMin() const { return m_longitudeMin; }
    double longitudeMax() const { return m_longitudeMax; }

    // Edits: each answers the record that now holds the result, or null when
    // refused (missing arguments, the maker at work or holding the edit
    // gate) or when the store failed.
    virtual std::shared_ptr<OBLEvent> rename(const QString& name);
    virtual std::shared_ptr<OBLEvent> setPortrait(const QString& mediaID);
    virtual std::shared_ptr<OBLEvent> addFiles(const QStringList& mediaIDs, const QList<int>& types);
    virtual std::shared_ptr<OBLEvent> removeFiles(const QStringList& mediaIDs, const QList<int>& types);
    // Looks each file's item type up among the event's items; answers as
    // the typed removal does (null when refused or when the store failed).
    std::shared_ptr<OBLEvent> removeFiles(const QStringList& mediaIDs);
    virtual std::shared_ptr<OBLEvent> mergeToEvent(const std::shared_ptr<OBLEvent>& target);
    virtual std::shared_ptr<OBLEvent> mergeToNewEvent(const QString& name);
    virtual std::shared_ptr<OBLEvent> splitFilesToEvent(const QStringList& mediaIDs,
                                                        const std::shared_ptr<OBLEvent>& target);
    virtual std::shared_ptr<OBLEvent> splitFilesToNewEvent(const QStringList& mediaIDs, const QString& name);
    bool setStatus(int status);
    bool updateEventDatePortraitUUIDAndLatLng();
    bool removeSelf();
    bool updateAccessTime();

    std::recursive_mutex& lock() const { return m_lock; }

protected:
    // The fields of the full initialiser; false unless uuid, name and date
    // are given.
    virtual bool initFields(const QString& uuid, int status, const QString& name, qint64 itemCount,
                            const QDateTime& eventDate, const QDateTime& accessTime, const QString& portraitUUID,
                            double latitude, double longitude, double latitudeMin, double latitudeMax,
                            double longitudeMin, double longitudeMax);
    // The archive's fields; subclasses append their own keys.
    virtual void encodeFields(QVariantMap& fields) const;
    virtual void decodeFields(const QVariantMap& fields);
    // Writes this record (updateEvents: with it alone).
    bool writeRecord();
    // The snapshot key of one file: "%@%@%f" of the lower-cased name, the
    // size and the given date as seconds since 1970.
    static QString snapshotKey(const PCMediaFile& file, const QDateTime& date);

    void setType(int value) { m_type = value; }
    void setStatusField(int value) { m_status = value; }
    void setPortraitUUIDField(QString value) { m_portraitUUID = std::move(value); }
    void setEventDateField(QDateTime value) { m_eventDate = std::move(value); }
    void setAccessTimeField(QDateTime value) { m_accessTime = std::move(value); }
    void setPlace(double latitude, double longitude)
    {
        m_latitude = latitude;
        m_longitude = longitude;
    }
    void setBox(double latitudeMin, double latitudeMax, double longitudeMin, double longitudeMax)
    {
        m_latitudeMin = latitudeMin;
        m_latitudeMax = latitudeMax;
        m_longitudeMin = longitudeMin;
        m_longitudeMax = longitudeMax;
    }

private:
    // Makes records from rows.
    friend class OBLEventDBManager;

    int m_groupType = 0;
    QString m_uuid;
    int m_type = 0;
    int m_status = 0;
    QString m_name;
    qint64 m_itemCount = 0;
    QString m_portraitUUID;
    QDateTime m_eventDate;
    QDateTime m_accessTime;
    double m_latitude = NoCoordinate;
    double m_longitude = NoCoordinate;
    double m_latitudeMin = NoCoordinate;
    double m_latitudeMax = NoCoordinate;
    double m_longitudeMin = NoCoordinate;
    double m_longitudeMax = NoCoordinate;
    QString m_snapshot;
    mutable std::recursive_mutex m_lock;
};
