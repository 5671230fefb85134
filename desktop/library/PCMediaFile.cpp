#include "PCMediaFile.h"

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>
#include <QVariantMap>

namespace {
// Fixed so that an archive reads the same whatever Qt wrote it.
constexpr QDataStream::Version kArchiveVersion = QDataStream::Qt_6_0;
} // namespace

PCMediaFilePtr PCMediaFile::initByFields(const PCMediaFields& fields)
{
    auto file = std::make_shared<PCMediaFile>();
    file->m_fields = fields;
    return file;
}

PCMediaFilePtr PCMediaFile::initByDBFields(const PCMediaFields& fields)
{
    PCMediaFilePtr file = initByFields(fields);
    if (file->m_fields.mediaName.value_or(QString()).trimmed().isEmpty() && file->m_fields.mediaPath)
        file->m_fields.mediaName = QFileInfo(*file->m_fields.mediaPath).completeBaseName();
    return file;
}

QByteArray PCMediaFile::encodeWithCoder() const
{
    QVariantMap map;
    PCMediaFields::forEach(m_fields, [&](const char* name, const auto& field) {
        if (field)
            map.insert(QLatin1StringView(name), QVariant::fromValue(*field));
    });
    QByteArray archive;
    QDataStream stream(&archive, QIODevice::WriteOnly);
    stream.setVersion(kArchiveVersion);
    stream << map;
    return archive;
}

PCMediaFilePtr PCMediaFile::initWithCoder(const QByteArray& archive)
{
    auto file = std::make_shared<PCMediaFile>();
    QVariantMap map;
    QDataStream stream(archive);
    stream.setVersion(kArchiveVersion);
    stream >> map;
    if (stream.status() != QDataStream::Ok)
        return file;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        file->m_fields.setValue(it.key(), it.value());
    return file;
}

bool PCMediaFile::isEmpty() const
{
    return m_fields.mediaID.value_or(QString()).isEmpty();
}

QString PCMediaFile::pathKey(const QString& path)
{
    return path.normalized(QString::NormalizationForm_C).toCaseFolded();
}
