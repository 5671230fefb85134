#include "ParseMBDB.h"

#include "DigestUtil.h"

#include <QDateTime>
#include <QFile>
#include <QStringDecoder>

#include <cstdio>

namespace {

// A cursor that never reads past the data: each read fails once the bytes
// are not all there, and the parse then ends with what it has.
class MBDBCursor
{
public:
    explicit MBDBCursor(const QByteArray& data) : m_data(data) {}

    qsizetype position() const { return m_position; }
    void seek(qsizetype position) { m_position = position; }
    bool atEnd() const { return m_position >= m_data.size(); }

    bool readUnsigned(int width, quint64& value)
    {
        if (width > m_data.size() - m_position)
            return false;
        value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | quint8(m_data[m_position + i]);
        m_position += width;
        return true;
    }

    bool readString(QString& text)
    {
        quint64 length = 0;
        if (!readUnsigned(2, length))
            return false;
        // 0xFFFF stands for the empty string and has no bytes behind it.
        if (length == 0xFFFF) {
            text.clear();
            return true;
        }
        if (qsizetype(length) > m_data.size() - m_position)
            return false;
        QByteArray bytes = m_data.mid(m_position, qsizetype(length));
        m_position += qsizetype(length);
        const qsizetype zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder.decode(bytes);
        if (decoder.hasError())
            text = QStringLiteral("<null>");
        return true;
    }

private:
    const QByteArray& m_data;
    qsizetype m_position = 0;
};

bool readMBDBRecord(MBDBCursor& cursor, QVariantMap& record)
{
    record.insert(QStringLiteral("start_offset"), qint64(cursor.position()));
    for (const char* key : {"domain", "filename", "linktarget", "datahash", "unknown1"}) {
        QString text;
        if (!cursor.readString(text))
            return false;
        record.insert(QString::fromLatin1(key), text);
    }
    quint64 value = 0;
    if (!cursor.readUnsigned(2, value))
        return false;
    record.insert(QStringLiteral("mode"), int(value));
    for (const char* key : {"unknown2", "unknown3", "userid", "groupid"}) {
        if (!cursor.readUnsigned(4, value))
            return false;
        record.insert(QString::fromLatin1(key), qint32(quint32(value)));
    }
    for (const char* key : {"mtime", "atime", "ctime"}) {
        if (!cursor.readUnsigned(4, value))
            return false;
        record.insert(QString::fromLatin1(key),
                      QDateTime::fromSecsSinceEpoch(qint32(quint32(value)), Qt::UTC));
    }
    if (!cursor.readUnsigned(8, value))
        return false;
    record.insert(QStringLiteral("filelen"), qint64(value));
    if (!cursor.readUnsigned(1, value))
        return false;
    record.insert(QStringLiteral("flag"), int(value));
    quint64 propertyCount = 0;
    if (!cursor.readUnsigned(1, propertyCount))
        return false;
    record.insert(QStringLiteral("numprops"), int(propertyCount));
    QVariantMap properties;
    for (quint64 i = 0; i < propertyCount; ++i) {
        QString name;
        QString propertyValue;
        if (!cursor.readString(name) || !cursor.readString(propertyValue))
            return false;
        properties.insert(name, propertyValue);
    }
    record.insert(QStringLiteral("properties"), properties);
    return true;
}

} // namespace

MBDBManifest ParseMBDB::parse(const QByteArray& data)
{
    MBDBManifest manifest;
    if (!data.startsWith("mbdb")) {
        std::fputs("Bad header found for mbdb file\n", stderr);
        return manifest;
    }
    MBDBCursor cursor(data);
    cursor.seek(6);
    while (!cursor.atEnd()) {
        QVariantMap record;
        if (!readMBDBRecord(cursor, record))
            break;
        const QString key = QStringLiteral("%1-%2").arg(record.value(QStringLiteral("domain")).toString(),
                                                        record.value(QStringLiteral("filename")).toString());
        record.insert(QStringLiteral("fileID"), DigestUtil::sha1(key));
        manifest.insert(key, record);
    }
    return manifest;
}

std::optional<MBDBManifest> ParseMBDB::getFileListForPath(const QString& path)
{
    QFile file(path + QStringLiteral("/Manifest.mbdb"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (data.isEmpty())
        return std::nullopt;
    return parse(data);
}
