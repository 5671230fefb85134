#include "PCQUOVAFileSource.h"

#include "PCLogControl.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>

PCQUOVAFileSource::PCQUOVAFileSource(const QString& path)
{
    if (path.isEmpty()) {
        PCLogControl::outputLog("PCQUOVAExtractor FileSource filename NULL");
        return;
    }
    const QByteArray name = path.toUtf8();
    m_file.reset(std::fopen(name.constData(), "rb"));
    if (!m_file) {
        PCLogControl::outputLog("PCQUOVAExtractor Failed to open file '%s'. (%s)", name.constData(),
                                std::strerror(errno));
        return;
    }
    if (fseeko(m_file.get(), 0, SEEK_END) == 0)
        m_size = ftello(m_file.get());
}

PCQUOVAFileSource::~PCQUOVAFileSource() = default;

int PCQUOVAFileSource::checkOpen() const
{
    return m_file ? -1 : -2;
}

qint64 PCQUOVAFileSource::readBytes(qint64 offset, void* buffer, qint64 length)
{
    if (!m_file)
        return -2;
    if (offset < 0 || length <= 0 || offset >= m_size)
        return 0;
    length = std::min(length, m_size - offset);
    const qint64 position = m_startOffset + offset;
    if (fseeko(m_file.get(), position, SEEK_SET) != 0) {
        PCLogControl::outputLog("PCQUOVAExtractor seek to %lld failed", static_cast<long long>(position));
        return -3;
    }
    return qint64(std::fread(buffer, 1, size_t(length), m_file.get()));
}

int PCQUOVAFileSource::fileSize(qint64* size) const
{
    if (!m_file)
        return -2;
    *size = m_size;
    return -1;
}
