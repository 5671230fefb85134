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
    // Most paths are plain ASCII, whose normal form is itself and whose case
    // folding is lower case: the scan asks for many keys per file.
    const QChar* text = path.constData();
    const qsizetype size = path.size();
    qsizetype upper = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i].unicode() >= 0x80)
            return path.normalized(QString::NormalizationForm_C).toCaseFolded();
        if (text[i].unicode() >= u'A' && text[i].unicode() <= u'Z')
            ++upper;
    }
    if (upper == 0)
        return path;
    QString key(path.size(), Qt::Uninitialized);
    QChar* out = key.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        out[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
    }
    return key;
}

