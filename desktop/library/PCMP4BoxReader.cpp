#include "PCMP4BoxReader.h"

#include "lib4pm_stream.h"
#include "mp4_offset_tables.h"

#include <QFile>
#include <QList>

namespace {

// The file as the MP4 library's seekable reader.
class QFileReader : public lib4pm::file_reader
{
public:
    explicit QFileReader(QFile& file) : m_file(file) {}
    size_t read(void* buffer, size_t n) override
    {
        const qint64 got = m_file.read(static_cast<char*>(buffer), qint64(n));
        return got > 0 ? size_t(got) : 0;
    }
    uint64_t get_position() override { return uint64_t(m_file.pos()); }
    void seek(uint64_t position) override
    {
        if (!m_file.seek(qint64(position)))
            throw std::runtime_error("seek error");
    }
    uint64_t get_size() override { return uint64_t(m_file.size()); }

private:
    QFile& m_file;
};

struct Box
{
    qint64 payloadStart = 0;
    qint64 end = 0;
};

// The first box of the type between begin and end, or none.
std::optional<Box> findChild(QFileReader& reader, qint64 begin, qint64 end, const QByteArray& type)
{
    const uint32_t wanted = (uint32_t(quint8(type[0])) << 24) | (uint32_t(quint8(type[1])) << 16) |
                            (uint32_t(quint8(type[2])) << 8) | quint8(type[3]);
    qint64 at = begin;
    while (end - at >= 8) {
        uint64_t code = 0, payload = 0;
        uint32_t header = 0;
        reader.seek(uint64_t(at));
        if (!lib4pm::read_box_header(reader, uint64_t(end - at), code, payload, header, true))
            return std::nullopt;
        if (header > uint64_t(end - at) || payload > uint64_t(end - at) - header)
            return std::nullopt;
        if (code == wanted)
            return Box{at + header, at + qint64(header + payload)};
        at += qint64(header + payload);
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> PCMP4BoxReader::payloadOfBox(const QString& filePath, const QByteArray& boxPath,
                                                       qint64 maxPayload)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QFileReader reader(file);
    Box box{0, file.size()};
    const QList<QByteArray> types = boxPath.split('.');
    try {
        for (const QByteArray& type : types) {
            if (type.size() != 4)
                return std::nullopt;
            const std::optional<Box> child = findChild(reader, box.payloadStart, box.end, type);
            if (!child)
                return std::nullopt;
            box = *child;
        }
    } catch (const std::exception&) {
        // A malformed header on the way: the box is not there.
        return std::nullopt;
    }
    const qint64 length = box.end - box.payloadStart;
    if (length > maxPayload || !file.seek(box.payloadStart))
        return std::nullopt;
    QByteArray payload = file.read(length);
    if (payload.size() != length)
        return std::nullopt;
    return payload;
}

bool PCMP4BoxReader::offsetTablesFit(const QString& filePath, QString* reason)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return false;
    }
    QFileReader reader(file);
    try {
        lib4pm::check_offset_tables(reader);
    } catch (const std::exception& exception) {
        *reason = QString::fromUtf8(exception.what());
        return false;
    }
    return true;
}
