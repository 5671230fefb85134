#include "PCDeviceMediaSyncOption.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QTimeZone>

#include <cmath>

namespace {

// The media types' defaults: syncMode and syncExternalOption; syncON is 0 in all.
struct DefaultSyncOption
{
    qint64 syncMode;
    qint64 syncExternalOption;
};
constexpr DefaultSyncOption kMusicSyncDefault{12, 0};
constexpr DefaultSyncOption kGallerySyncDefault{10, 0};
constexpr DefaultSyncOption kPeopleSyncDefault{2, 32};
constexpr DefaultSyncOption kCalendarSyncDefault{3, 36};
constexpr DefaultSyncOption kDocumentsSyncDefault{1, 0};
constexpr DefaultSyncOption kBookmarkSyncDefault{4, 0};

PCDeviceMediaSyncOption makeDefaultSyncOption(const DefaultSyncOption& values)
{
    PCDeviceMediaSyncOption option;
    option.setSyncMode(values.syncMode);
    option.setSyncExternalOption(values.syncExternalOption);
    return option;
}

} // namespace

PCDeviceMediaSyncOption::PCDeviceMediaSyncOption() : m_syncDate(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)) {}

PCDeviceMediaSyncOption PCDeviceMediaSyncOption::defaultMusicSyncOption()
{
    return makeDefaultSyncOption(kMusicSyncDefault);
}

PCDeviceMediaSyncOption PCDeviceMediaSyncOption::defaultGallerySyncOption()
{
    return makeDefaultSyncOption(kGallerySyncDefault);
}

PCDeviceMediaSyncOption PCDeviceMediaSyncOption::defaultPeopleSyncOption()
{
    return makeDefaultSyncOption(kPeopleSyncDefault);
}

PCDeviceMediaSyncOption PCDeviceMediaSyncOption::defaultCalendarSyncOption()
{
    return makeDefaultSyncOption(kCalendarSyncDefault);
}

PCDeviceMediaSyncOption PCDeviceMediaSyncOption::defaultDocumentsSyncOption()
{
    return makeDefaultSyncOption(kDocumentsSyncDefault);
}

PCDeviceMediaSyncOption PCDeviceMediaSyncOption::defaultBookmarkSyncOption()
{
    return makeDefaultSyncOption(kBookmarkSyncDefault);
}

QByteArray PCDeviceMediaSyncOption::archivedData() const
{
    QJsonObject object;
    object.insert(QStringLiteral("syncArray"), QJsonArray::fromVariantList(m_syncArray));
    if (m_syncDate.isValid())
        object.insert(QStringLiteral("syncDate"), double(m_syncDate.toMSecsSinceEpoch()) / 1000.0);
    object.insert(QStringLiteral("syncON"), m_syncON);
    object.insert(QStringLiteral("syncMode"), m_syncMode);
    object.insert(QStringLiteral("syncOption"), m_syncExternalOption);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<PCDeviceMediaSyncOption> PCDeviceMediaSyncOption::unarchive(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // Read into a blank record, as the stored form may come from any version.
    PCDeviceMediaSyncOption option{Blank{}};
    const auto integer = [&](const char* key) { return qint64(qint32(object.value(QLatin1String(key)).toInteger())); };
    option.m_syncON = integer("syncON");
    option.m_syncMode = integer("syncMode");
    option.m_syncExternalOption = integer("syncOption");
    option.m_syncArray = object.value(QStringLiteral("syncArray")).toArray().toVariantList();
    const QJsonValue date = object.value(QStringLiteral("syncDate"));
    if (date.isDouble())
        option.m_syncDate = QDateTime::fromMSecsSinceEpoch(std::llround(date.toDouble() * 1000.0), Qt::UTC);
    return option;
}

bool PCDeviceMediaSyncOption::operator==(const PCDeviceMediaSyncOption& other) const
{
    return m_syncON == other.m_syncON && m_syncMode == other.m_syncMode &&
           m_syncExternalOption == other.m_syncExternalOption && m_syncArray == other.m_syncArray &&
           m_syncDate == other.m_syncDate;
}
