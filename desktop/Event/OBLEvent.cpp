#include "OBLEvent.h"

#include "DigestUtil.h"
#include "OBLAutoEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLEventUtility.h"
#include "OBLLocalTime.h"
#include "OBLManualEvent.h"
#include "OBLVirtualEvent.h"
#include "OBLZeltoMCPEvent.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace {

// The archive: a mark, a version and the field map.
constexpr quint32 archiveMark = 0x4F424C45; // "OBLE"
constexpr quint32 archiveVersion = 1;

std::shared_ptr<OBLEventDBManager> recordStore()
{
    return OBLEventDBManager::sharedOBLEventDBManager();
}

} // namespace

OBLEvent::OBLEvent() = default;

OBLEvent::~OBLEvent() = default;

std::shared_ptr<OBLEvent> OBLEvent::eventOfType(int type)
{
    // The kinds by their stored type number.
    static const struct
    {
        int type;
        std::shared_ptr<OBLEvent> (*make)();
    } kinds[] = {
        {Automatic, []() -> std::shared_ptr<OBLEvent> { return std::make_shared<OBLAutoEvent>(); }},
        {Manual, []() -> std::shared_ptr<OBLEvent> { return std::make_shared<OBLManualEvent>(); }},
        {Virtual, []() -> std::shared_ptr<OBLEvent> { return std::make_shared<OBLVirtualEvent>(); }},
        {PhoneMade, []() -> std::shared_ptr<OBLEvent> { return std::make_shared<OBLZeltoMCPEvent>(); }},
        {Basket, []() -> std::shared_ptr<OBLEvent> { return std::make_shared<OBLZeltoBasketEvent>(); }},
        {Day, []() -> std::shared_ptr<OBLEvent> { return std::make_shared<OBLDayEvent>(); }},
        {Month, []() -> std::shared_ptr<OBLEvent> { return std::make_shared<OBLMonthEvent>(); }},
        {Year, []() -> std::shared_ptr<OBLEvent> { return std::make_shared<OBLYearEvent>(); }},
    };
    for (const auto& kind : kinds) {
        if (kind.type == type)
            return kind.make();
    }
    return nullptr;
}

bool OBLEvent::initFields(const QString& uuid, int status, const QString& name, qint64 itemCount,
                          const QDateTime& eventDate, const QDateTime& accessTime, const QString& portraitUUID,
                          double latitude, double longitude, double latitudeMin, double latitudeMax,
                          double longitudeMin, double longitudeMax)
{
    if (uuid.isNull() || name.isNull() || !eventDate.isValid())
        return false;
    const std::scoped_lock lock(m_lock);
    m_uuid = uuid;
    m_status = status;
    m_name = name;
    m_itemCount = itemCount;
    m_eventDate = eventDate;
    m_accessTime = accessTime;
    m_portraitUUID = portraitUUID;
    setPlace(latitude, longitude);
    setBox(latitudeMin, latitudeMax, longitudeMin, longitudeMax);
    return true;
}

std::shared_ptr<OBLEvent> OBLEvent::initWithDict(const QVariantMap& dict)
{
    auto event = std::make_shared<OBLEvent>();
    event->m_uuid = dict.value(QStringLiteral("PC_Group_ID")).toString();
    event->m_groupType = dict.value(QStringLiteral("PC_Group_Type")).toInt();
    event->m_name = dict.value(QStringLiteral("PC_Group_Name")).toString();
    event->setPlace(0, 0);
    event->setBox(0, 0, 0, 0);
    return event;
}

void OBLEvent::encodeFields(QVariantMap& fields) const
{
    fields.insert(QStringLiteral("groupType"), m_groupType);
    fields.insert(QStringLiteral("uuid"), m_uuid);
    fields.insert(QStringLiteral("type"), m_type);
    fields.insert(QStringLiteral("status"), m_status);
    fields.insert(QStringLiteral("name"), m_name);
    fields.insert(QStringLiteral("itemCount"), m_itemCount);
    fields.insert(QStringLiteral("portraitUUID"), m_portraitUUID);
    fields.insert(QStringLiteral("eventDate"), m_eventDate);
    fields.insert(QStringLiteral("accessTime"), m_accessTime);
    fields.insert(QStringLiteral("latitude"), m_latitude);
    fields.insert(QStringLiteral("longitude"), m_longitude);
    fields.insert(QStringLiteral("latitudeMin"), m_latitudeMin);
    fields.insert(QStringLiteral("latitudeMax"), m_latitudeMax);
    fields.insert(QStringLiteral("longitudeMin"), m_longitudeMin);
    fields.insert(QStringLiteral("longitudeMax"), m_longitudeMax);
    fields.insert(QStringLiteral("snapshot"), m_snapshot);
}

void OBLEvent::decodeFields(const QVariantMap& fields)
{
    m_groupType = fields.value(QStringLiteral("groupType")).toInt();
    m_uuid = fields.value(QStringLiteral("uuid")).toString();
    m_type = fields.value(QStringLiteral("type")).toInt();
    m_status = fields.value(QStringLiteral("status")).toInt();
    m_name = fields.value(QStringLiteral("name")).toString();
    m_itemCount = fields.value(QStringLiteral("itemCount")).toLongLong();
    m_portraitUUID = fields.value(QStringLiteral("portraitUUID")).toString();
    m_eventDate = fields.value(QStringLiteral("eventDate")).toDateTime();
    m_accessTime = fields.value(QStringLiteral("accessTime")).toDateTime();
    m_latitude = fields.value(QStringLiteral("latitude")).toDouble();
    m_longitude = fields.value(QStringLiteral("longitude")).toDouble();
    m_latitudeMin = fields.value(QStringLiteral("latitudeMin")).toDouble();
    m_latitudeMax = fields.value(QStringLiteral("latitudeMax")).toDouble();
    m_longitudeMin = fields.value(QStringLiteral("longitudeMin")).toDouble();
    m_longitudeMax = fields.value(QStringLiteral("longitudeMax")).toDouble();
    m_snapshot = fields.value(QStringLiteral("snapshot")).toString();
}

QByteArray OBLEvent::encodeWithCoder() const
{
    QVariantMap fields;
    {
        const std::scoped_lock lock(m_lock);
        encodeFields(fields);
    }
    QByteArray archive;
    QDataStream out(&archive, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << archiveMark << archiveVersion << fields;
    return archive;
}

std::shared_ptr<OBLEvent> OBLEvent::initWithCoder(const QByteArray& archive)
{
    QDataStream in(archive);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 mark = 0;
    quint32 version = 0;
    QVariantMap fields;
    in >> mark >> version >> fields;
    if (in.status() != QDataStream::Ok || mark != archiveMark || version < 1) {
        auto bare = std::make_shared<OBLEvent>();
        bare->setPlace(0, 0);
        bare->setBox(0, 0, 0, 0);
        return bare;
    }
    std::shared_ptr<OBLEvent> event = eventOfType(fields.value(QStringLiteral("type")).toInt());
    if (!event)
        event = std::make_shared<OBLEvent>();
    event->decodeFields(fields);
    return event;
}

bool OBLEvent::enumerateItemsWithOrder(int order, const ItemBlock& block) const
{
    if (!block)
        return false;
    return enumerateItemsWithOrder(order, true, [&block](const MediaFilePtr& item, int, bool& stop) {
        block(item, stop);
    });
}

bool OBLEvent::enumerateItemsWithOrder(int order, bool includePhotoGroup, const IndexedItemBlock& block) const
{
    if (!block)
        return false;
    const std::scoped_lock lock(m_lock);
    return recordStore()->enumerateItemsForEvent(m_uuid, order, includePhotoGroup, block);
}

QList<OBLEvent::MediaFilePtr> OBLEvent::items() const
{
    QList<MediaFilePtr> files;
    enumerateItemsWithOrder(1, true, [&files](const MediaFilePtr& item, int, bool&) { files.append(item); });
    return files;
}

QStringList OBLEvent::itemUUIDs() const
{
    QStringList ids;
    for (const MediaFilePtr& item : items())
        ids.append(item->mediaID().value_or(QString()));
    return ids;
}

QString OBLEvent::snapshotKey(const PCMediaFile& file, const QDateTime& date)
{
    const double secondsSince1970 = date.isValid() ? double(date.toMSecsSinceEpoch()) / 1000.0 : 0.0;
    return file.mediaName().value_or(QString()).toLower() + QString::number(file.mediaSize().value_or(0))
           + QString::asprintf("%f", secondsSince1970);
}

QStringList OBLEvent::snapshotKeys()
{
    const std::scoped_lock lock(m_lock);
    QStringList keys{m_name};
    for (const MediaFilePtr& item : items())
        keys.append(snapshotKey(*item, item->mediaDate().value_or(QDateTime())));
    return keys;
}

QString OBLEvent::snapshot()
{
    const std::scoped_lock lock(m_lock);
    if (m_snapshot.isEmpty())
        return resetSnapshot();
    return m_snapshot;
}

QString OBLEvent::resetSnapshot()
{
    const std::scoped_lock lock(m_lock);
    QStringList keys = snapshotKeys();
    keys.removeDuplicates();
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_snapshot = DigestUtil::md5(m_name + keys.join(QString()));
    return m_snapshot;
}

QString OBLEvent::infoName() const
{
    const std::scoped_lock lock(m_lock);
    return m_name;
}

QVariantMap OBLEvent::infoForEvent() const
{
    return {{QStringLiteral("PC_Group_ID"), m_uuid},
            {QStringLiteral("PC_Group_Type"), m_groupType},
            {QStringLiteral("PC_Group_Name"), m_name}};
}

QVariantList OBLEvent::arrayDescription() const
{
    QStringList paths;
    enumerateItemsWithOrder(2, true, [&paths](const MediaFilePtr& item, int, bool&) {
        paths.append(item->mediaPath().value_or(QString()));
    });
    return {QStringLiteral("event name         %1").arg(m_name), QStringLiteral("uuid               %1").arg(m_uuid),
            QStringLiteral("type               %1").arg(OBLEventUtility::eventTypeString(m_type)), paths};
}

bool OBLEvent::writeRecord()
{
    return recordStore()->updateEvents({shared_from_this()});
}

std::shared_ptr<OBLEvent> OBLEvent::rename(const QString& name)
{
    if (name.isNull())
        return nullptr;
    const std::scoped_lock lock(m_lock);
    const auto pass = OBLEventEditGate::tryEdit();
    if (!pass)
        return nullptr;
    m_name = name;
    m_accessTime = OBLLocalTime::currentDateTime();
    return writeRecord() ? shared_from_this() : nullptr;
}

std::shared_ptr<OBLEvent> OBLEvent::setPortrait(const QString& mediaID)
{
    if (mediaID.isNull())
        return nullptr;
    const std::scoped_lock lock(m_lock);
    const auto pass = OBLEventEditGate::tryEdit();
    if (!pass)
        return nullptr;
    m_portraitUUID = mediaID;
    m_accessTime = OBLLocalTime::currentDateTime();
    return writeRecord() ? shared_from_this() : nullptr;
}

std::shared_ptr<OBLEvent> OBLEvent::addFiles(const QStringList& mediaIDs, const QList<int>& types)
{
    const std::scoped_lock lock(m_lock);
    if (mediaIDs.isEmpty())
        return shared_from_this();
    if (mediaIDs.size() != types.size())
        return nullptr;
    const auto pass = OBLEventEditGate::tryEdit();
    if (!pass)
        return nullptr;
    const QStringList existing = itemUUIDs();
    QStringList newIDs;
    QList<int> newTypes;
    for (qsizetype i = 0; i < mediaIDs.size(); ++i) {
        if (existing.contains(mediaIDs.at(i)) || newIDs.contains(mediaIDs.at(i)))
            continue;
        newIDs.append(mediaIDs.at(i));
        newTypes.append(types.at(i));
    }
    const auto self = shared_from_this();
    const bool ok = recordStore()->inStoreTransaction([&] {
        if (!recordStore()->addItems(newIDs, newTypes, m_uuid))
            return false;
        updateEventDatePortraitUUIDAndLatLng();
        m_itemCount += std::count(newTypes.cbegin(), newTypes.cend(), int(PlainItem));
        m_accessTime = OBLLocalTime::currentDateTime();
        return writeRecord();
    });
    return ok ? self : nullptr;
}

std::shared_ptr<OBLEvent> OBLEvent::removeFiles(const QStringList& mediaIDs, const QList<int>& types)
{
    const std::scoped_lock lock(m_lock);
    if (mediaIDs.isEmpty())
        return shared_from_this();
    if (mediaIDs.size() != types.size())
        return nullptr;
    const auto pass = OBLEventEditGate::tryEdit();
    if (!pass)
        return nullptr;
    const auto self = shared_from_this();
    const bool ok = recordStore()->inStoreTransaction([&] {
        if (!recordStore()->removeItems(mediaIDs, m_uuid))
            return false;
        const qint64 groupMembers = types.size() - std::count(types.cbegin(), types.cend(), int(PlainItem));
        qint64 newCount = m_itemCount - mediaIDs.size() + groupMembers;
        // An event counted with one file keeps that count (the phone and the
        // pages read 0 as "no event").
        if (m_itemCount == 1 && newCount == 0)
            newCount = 1;
        m_itemCount = newCount;
        updateEventDatePortraitUUIDAndLatLng();
        m_accessTime = OBLLocalTime::currentDateTime();
        return writeRecord();
    });
    return ok ? self : nullptr;
}

std::shared_ptr<OBLEvent> OBLEvent::removeFiles(const QStringList& mediaIDs)
{
    const std::scoped_lock lock(m_lock);
    PCLogControl::outputLog("OBLEvent removeFiles start");
    const QHash<QString, int> typeOf = OBLEventUtility::getMediaFileTypeDict(items());
    QList<int> types;
    for (const QString& mediaID : mediaIDs)
        types.append(typeOf.value(mediaID, PlainItem));
    // The record the removal answers: null when the store refused it, so
    // that a caller who removes more after it can leave that undone.
    std::shared_ptr<OBLEvent> result = removeFiles(mediaIDs, types);
    PCLogControl::outputLog("OBLEvent removeFiles end");
    return result;
}

std::shared_ptr<OBLEvent> OBLEvent::mergeToEvent(const std::shared_ptr<OBLEvent>& target)
{
    if (!target)
        return nullptr;
    return removeSelf() ? target : nullptr;
}

std::shared_ptr<OBLEvent> OBLEvent::mergeToNewEvent(const QString&)
{
    removeSelf();
    return nullptr;
}

std::shared_ptr<OBLEvent> OBLEvent::splitFilesToEvent(const QStringList&, const std::shared_ptr<OBLEvent>&)
{
    const std::scoped_lock lock(m_lock);
    m_accessTime = OBLLocalTime::currentDateTime();
    return writeRecord() ? shared_from_this() : nullptr;
}

std::shared_ptr<OBLEvent> OBLEvent::splitFilesToNewEvent(const QStringList&, const QString&)
{
    const std::scoped_lock lock(m_lock);
    m_accessTime = OBLLocalTime::currentDateTime();
    return writeRecord() ? shared_from_this() : nullptr;
}

bool OBLEvent::setStatus(int status)
{
    const std::scoped_lock lock(m_lock);
    const auto pass = OBLEventEditGate::tryEdit();
    if (!pass)
        return false;
    m_status = status;
    return writeRecord();
}

bool OBLEvent::updateEventDatePortraitUUIDAndLatLng()
{
    const std::scoped_lock lock(m_lock);
    m_eventDate = QDateTime();
    m_portraitUUID.clear();
    setPlace(NoCoordinate, NoCoordinate);
    enumerateItemsWithOrder(0, m_itemCount == 1, [this](const MediaFilePtr& item, int, bool& stop) {
        if (!m_eventDate.isValid() && item->mediaOriginalDate())
            m_eventDate = *item->mediaOriginalDate();
        if (m_portraitUUID.isEmpty())
            m_portraitUUID = item->mediaID().value_or(QString());
        const QString latitude = item->mediaLatitude().value_or(QString());
        const QString longitude = item->mediaLongitude().value_or(QString());
        if (!latitude.isEmpty() && !longitude.isEmpty() && latitude.toDouble() != NoCoordinate
            && longitude.toDouble() != NoCoordinate) {
            setPlace(latitude.toDouble(), longitude.toDouble());
            stop = true;
        }
    });
    return true;
}

bool OBLEvent::removeSelf()
{
    const std::scoped_lock lock(m_lock);
    return recordStore()->removeEvents({m_uuid});
}

bool OBLEvent::updateAccessTime()
{
    const std::scoped_lock lock(m_lock);
    return recordStore()->updateAccessTimeByEventUUID(m_uuid);
}
