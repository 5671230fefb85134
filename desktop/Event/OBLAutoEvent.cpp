#include "OBLAutoEvent.h"

#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLEventManager.h"
#include "OBLEventUtility.h"
#include "OBLGEOInfo.h"
#include "OBLLocalTime.h"
#include "PCMediaFile.h"
#include "QVDateFormateHelper.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr double latitudeHalfWidth = 0.027;
// Longitude half-widths by tens of degrees of latitude: a degree of
// longitude shrinks toward the poles.
constexpr double longitudeHalfWidths[] = {0.027, 0.027, 0.029, 0.031, 0.035, 0.042, 0.054, 0.079, 0.155};

std::shared_ptr<OBLEventDBManager> autoEventStore()
{
    return OBLEventDBManager::sharedOBLEventDBManager();
}

// The text's number; the last text read on this thread is kept with it,
// since a file joins its automatic event and then its day, month and year
// events one after the other, and reading a number costs more than
// comparing a text.
double autoCoordinate(const QString& text, QString& lastText, double& lastValue)
{
    if (text != lastText) {
        lastValue = text.toDouble();
        lastText = text;
    }
    return lastValue;
}

// Both coordinate texts are there and neither is 255.
bool autoLocationOf(const QString& latitudeText, const QString& longitudeText, double* latitude, double* longitude)
{
    thread_local QString lastLatitudeText;
    thread_local double lastLatitude = 0;
    thread_local QString lastLongitudeText;
    thread_local double lastLongitude = 0;
    if (latitudeText.isEmpty() || longitudeText.isEmpty())
        return false;
    *latitude = autoCoordinate(latitudeText, lastLatitudeText, lastLatitude);
    *longitude = autoCoordinate(longitudeText, lastLongitudeText, lastLongitude);
    return *latitude != OBLEvent::NoCoordinate && *longitude != OBLEvent::NoCoordinate;
}

QStringList autoMediaIDs(const QList<OBLEvent::MediaFilePtr>& files)
{
    QStringList ids;
    for (const auto& file : files)
        ids.append(file->mediaID().value_or(QString()));
    return ids;
}

QStringList autoMediaIDs(const QList<OBLEventFilePtr>& files)
{
    QStringList ids;
    ids.reserve(files.size());
    for (const auto& file : files)
        ids.append(file->mediaID());
    return ids;
}

bool autoEditRefused()
{
    return !OBLEventEditGate::tryEdit();
}

} // namespace

OBLAutoEvent::OBLAutoEvent()
{
    setType(Automatic);
}

OBLAutoEvent::~OBLAutoEvent() = default;

double OBLAutoEvent::getMaxLatitude(double latitude)
{
    return latitude + latitudeHalfWidth;
}

double OBLAutoEvent::getMinLatitude(double latitude)
{
    return latitude - latitudeHalfWidth;
}

double OBLAutoEvent::getLongitudeXWithLatitude(double latitude)
{
    const int index = std::clamp(int(std::fabs(latitude) / 10.0), 0, 8);
    return longitudeHalfWidths[index];
}

double OBLAutoEvent::getMaxLongitude(double longitude, double latitude)
{
    return longitude + getLongitudeXWithLatitude(latitude);
}

double OBLAutoEvent::getMinLongitude(double longitude, double latitude)
{
    return longitude - getLongitudeXWithLatitude(latitude);
}

QString OBLAutoEvent::createAutoEventName(const MediaFilePtr& file)
{
    if (!file)
        return {};
    const QDateTime date = file->mediaOriginalDate().value_or(QDateTime());
    return OBLLocalTime::toLocalTime(date).toString(QStringLiteral("MM/dd/yyyy"));
}

QString OBLAutoEvent::createAutoEventName(const OBLEventFile& file)
{
    return OBLLocalTime::toLocalTime(file.mediaOriginalDate()).toString(QStringLiteral("MM/dd/yyyy"));
}

bool OBLAutoEvent::addFilesForAutoEventMake(const MediaFilePtr& file, int type, bool toTail)
{
    return file && addEventFileForAutoEventMake(OBLEventFile::of(*file), type, toTail);
}

bool OBLAutoEvent::addEventFileForAutoEventMake(const OBLEventFilePtr& file, int type, bool toTail)
{
    if (!file)
        return false;
    const std::scoped_lock lock(this->lock());
    if (toTail) {
        m_tmpFiles.append(file);
        m_tmpItemTypes.append(type);
    } else {
        m_tmpFiles.prepend(file);
        m_tmpItemTypes.prepend(type);
    }
    if (type == PlainItem) {
        const QDateTime captured = file->mediaOriginalDate();
        const QString& mediaID = file->mediaID();
        double latitude = 0;
        double longitude = 0;
        const bool located = autoLocationOf(file->mediaLatitude(), file->mediaLongitude(), &latitude, &longitude);
        if (name().isNull())
            setName(createAutoEventName(*file));
        if (portraitUUID().isEmpty())
            setPortraitUUIDField(mediaID);
        if (!eventDate().isValid() || eventDate() < captured) {
            setEventDateField(captured);
            setName(createAutoEventName(*file));
            setPortraitUUIDField(mediaID);
            if (located)
                setPlace(latitude, longitude);
        }
        if (!m_makeAutoEventDate.isValid() || m_makeAutoEventDate > captured)
            m_makeAutoEventDate = captured;
        if (this->latitude() == NoCoordinate && this->longitude() == NoCoordinate && located)
            setPlace(latitude, longitude);
        setItemCount(itemCount() + 1);
        if (located)
            growGeoScope(latitude, longitude);
    }
    m_changed = true;
    return true;
}

bool OBLAutoEvent::calcGeoScope(const MediaFilePtr& file)
{
    double latitude = 0;
    double longitude = 0;
    if (!file
        || !autoLocationOf(file->mediaLatitude().value_or(QString()), file->mediaLongitude().value_or(QString()),
                           &latitude, &longitude))
        return false;
    growGeoScope(latitude, longitude);
    return true;
}

void OBLAutoEvent::growGeoScope(double latitude, double longitude)
{
    const std::scoped_lock lock(this->lock());
    double latitudeMinimum = getMinLatitude(latitude);
    double latitudeMaximum = getMaxLatitude(latitude);
    double longitudeMinimum = getMinLongitude(longitude, latitude);
    double longitudeMaximum = getMaxLongitude(longitude, latitude);
    if (latitudeMin() != NoCoordinate && latitudeMax() != NoCoordinate && longitudeMin() != NoCoordinate
        && longitudeMax() != NoCoordinate) {
        latitudeMinimum = std::min(latitudeMinimum, latitudeMin());
        latitudeMaximum = std::max(latitudeMaximum, latitudeMax());
        longitudeMinimum = std::min(longitudeMinimum, longitudeMin());
        longitudeMaximum = std::max(longitudeMaximum, longitudeMax());
    }
    setBox(latitudeMinimum, latitudeMaximum, longitudeMinimum, longitudeMaximum);
}

bool OBLAutoEvent::store()
{
    return store(true);
}

bool OBLAutoEvent::store(bool)
{
    const std::scoped_lock lock(this->lock());
    const QStringList ids = tmpMediaIDs();
    const QList<int> types = tmpItemTypes();
    setAccessTimeField(OBLLocalTime::currentDateTime());
    // A failed write fails the caller's transaction: the event stays changed.
    if (!autoEventStore()->addEventWithItems(shared_from_this(), ids, types))
        return false;
    m_changed = false;
    return true;
}

QList<OBLEvent::MediaFilePtr> OBLAutoEvent::tmpMediaFiles() const
{
    const std::scoped_lock lock(this->lock());
    QList<MediaFilePtr> records;
    records.reserve(m_tmpFiles.size());
    for (const OBLEventFilePtr& file : m_tmpFiles)
        records.append(file->record());
    return records;
}

QStringList OBLAutoEvent::tmpMediaIDs() const
{
    const std::scoped_lock lock(this->lock());
    return autoMediaIDs(m_tmpFiles);
}

QList<int> OBLAutoEvent::tmpItemTypes() const
{
    const std::scoped_lock lock(this->lock());
    if (m_tmpItemTypes.size() == m_tmpFiles.size())
        return m_tmpItemTypes;
    return OBLEventUtility::getMediaFileTypeArray(tmpMediaFiles());
}

void OBLAutoEvent::markStored()
{
    const std::scoped_lock lock(this->lock());
    setAccessTimeField(OBLLocalTime::currentDateTime());
    m_changed = false;
}

QStringList OBLAutoEvent::snapshotKeys()
{
    const std::scoped_lock lock(this->lock());
    if (m_tmpFiles.isEmpty())
        return OBLManualEvent::snapshotKeys();
    QStringList keys{name()};
    for (const OBLEventFilePtr& file : std::as_const(m_tmpFiles))
        keys.append(snapshotKey(*file->record(), file->mediaDate()));
    return keys;
}

bool OBLAutoEvent::mergeWithAutoEvent(const std::shared_ptr<OBLAutoEvent>& other)
{
    if (!other)
        return false;
    const std::scoped_lock lock(this->lock());
    if (eventDate() < other->eventDate())
        throw std::logic_error("OBLAutoEvent error: self.eventDate < other.eventDate");
    const QList<OBLEventFilePtr> files = other->tmpFiles();
    const QList<int> types = OBLEventUtility::getMediaFileTypeArray(other->tmpMediaFiles());
    for (qsizetype i = files.size() - 1; i >= 0; --i)
        addEventFileForAutoEventMake(files.at(i), types.value(i, PlainItem), true);
    m_changed = true;
    return true;
}

std::shared_ptr<OBLManualEvent> OBLAutoEvent::createManualEvent()
{
    const std::scoped_lock lock(this->lock());
    auto manual = OBLEvent::initByUUID<OBLManualEvent>(uuid(), status(), name(), -1, eventDate(),
                                                        OBLLocalTime::currentDateTime(), portraitUUID());
    if (!manual)
        return nullptr;
    const QList<MediaFilePtr> files = items();
    const QStringList ids = autoMediaIDs(files);
    const QList<int> types = OBLEventUtility::getMediaFileTypeArray(files);
    const bool ok = autoEventStore()->inStoreTransaction([&] {
        return removeSelf() && autoEventStore()->addEvents({manual}) && manual->addFiles(ids, types);
    });
    return ok ? manual : nullptr;
}

bool OBLAutoEvent::changeToMCPEvent()
{
    return true;
}

QString OBLAutoEvent::infoName() const
{
    const std::scoped_lock lock(this->lock());
    if (latitude() != NoCoordinate && longitude() != NoCoordinate) {
        // An unknown place is looked up; its name comes with a later label
        // (OBL_NOTIFY_AUTOEVENT_NAMEUPDATE), the date stands in meanwhile.
        const auto manager = OBLEventManager::sharedOBLEventManager();
        if (const auto place = manager->queryGEOInfoWithLatitude(latitude(), longitude())) {
            const QString label = OBLEventUtility::infoNameByGEO(place);
            if (!label.isEmpty())
                return label;
        } else if (!manager->queryGEOInfoFromGoogleMapAPIWithLatitude(latitude(), longitude(), uuid())) {
            return {};
        }
    }
    return QVDateFormateHelper::sharedQVDateFormateHelper()->defaultDateStr(eventDate());
}

bool OBLAutoEvent::setAsSubEvent()
{
    const std::scoped_lock lock(this->lock());
    setStatusField(SubEvent);
    m_changed = true;
    return true;
}

QDateTime OBLAutoEvent::makeAutoEventDate() const
{
    const std::scoped_lock lock(this->lock());
    return m_makeAutoEventDate;
}

void OBLAutoEvent::setMakeAutoEventDate(const QDateTime& value)
{
    const std::scoped_lock lock(this->lock());
    m_makeAutoEventDate = value;
}

std::shared_ptr<OBLEvent> OBLAutoEvent::rename(const QString& name)
{
    const std::scoped_lock lock(this->lock());
    if (name.isNull() || autoEditRefused())
        return nullptr;
    setType(Manual);
    return OBLManualEvent::rename(name);
}

std::shared_ptr<OBLEvent> OBLAutoEvent::setPortrait(const QString& mediaID)
{
    const std::scoped_lock lock(this->lock());
    if (mediaID.isNull() || autoEditRefused())
        return nullptr;
    setType(Manual);
    return OBLManualEvent::setPortrait(mediaID);
}

std::shared_ptr<OBLEvent> OBLAutoEvent::addFiles(const QStringList& mediaIDs, const QList<int>& types)
{
    const std::scoped_lock lock(this->lock());
    if (mediaIDs.isEmpty())
        return shared_from_this();
    if (mediaIDs.size() != types.size() || autoEditRefused())
        return nullptr;
    setType(Manual);
    return OBLManualEvent::addFiles(mediaIDs, types);
}

std::shared_ptr<OBLEvent> OBLAutoEvent::removeFiles(const QStringList& mediaIDs, const QList<int>& types)
{
    return OBLManualEvent::removeFiles(mediaIDs, types);
}

std::shared_ptr<OBLEvent> OBLAutoEvent::mergeToEvent(const std::shared_ptr<OBLEvent>& target)
{
    if (!target || autoEditRefused())
        return nullptr;
    return OBLManualEvent::mergeToEvent(target);
}

std::shared_ptr<OBLEvent> OBLAutoEvent::mergeToNewEvent(const QString& name)
{
    if (name.isNull() || autoEditRefused())
        return nullptr;
    return OBLManualEvent::mergeToNewEvent(name);
}

std::shared_ptr<OBLEvent> OBLAutoEvent::splitFilesToEvent(const QStringList& mediaIDs,
                                                          const std::shared_ptr<OBLEvent>& target)
{
    return OBLManualEvent::splitFilesToEvent(mediaIDs, target);
}

std::shared_ptr<OBLEvent> OBLAutoEvent::splitFilesToNewEvent(const QStringList& mediaIDs, const QString& name)
{
    return OBLManualEvent::splitFilesToNewEvent(mediaIDs, name);
}

void OBLAutoEvent::encodeFields(QVariantMap& fields) const
{
    OBLManualEvent::encodeFields(fields);
    QVariantList files;
    for (const OBLEventFilePtr& file : m_tmpFiles)
        files.append(file->record()->encodeWithCoder());
    fields.insert(QStringLiteral("tmpMediaFiles"), files);
    fields.insert(QStringLiteral("changed"), m_changed);
}

void OBLAutoEvent::decodeFields(const QVariantMap& fields)
{
    OBLManualEvent::decodeFields(fields);
    m_tmpFiles.clear();
    m_tmpItemTypes.clear();
    for (const QVariant& file : fields.value(QStringLiteral("tmpMediaFiles")).toList())
        m_tmpFiles.append(OBLEventFile::of(*PCMediaFile::initWithCoder(file.toByteArray())));
    m_changed = fields.value(QStringLiteral("changed")).toBool();
}

OBLDayEvent::OBLDayEvent()
{
    setType(Day);
}

OBLDayEvent::~OBLDayEvent() = default;

OBLMonthEvent::OBLMonthEvent()
{
    setType(Month);
}

OBLMonthEvent::~OBLMonthEvent() = default;

OBLYearEvent::OBLYearEvent()
{
    setType(Year);
}

OBLYearEvent::~OBLYearEvent() = default;
