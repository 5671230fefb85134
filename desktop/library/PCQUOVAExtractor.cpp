#include "PCQUOVAExtractor.h"

#include "NSString_Utility.h"
#include "PCLogControl.h"
#include "PCMP4BoxReader.h"
#include "PCQUOVAFileSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int success = -1;
constexpr int readError = -4;
constexpr int wrongTag = -5;
// A block the limits below refuse.
constexpr int refused = -6;

constexpr quint32 noDataBlock = 0xFFFFFFFF;
constexpr quint32 valueEntryLimit = 0x400000;
// The phone's frames are small JPEG stills; these bound what a damaged or
// hostile table can make the reader hold in memory.
constexpr qint64 frameBlockLimit = 16 * 1024 * 1024;
constexpr qint64 frameBytesLimit = 64 * 1024 * 1024;
// The pointer payload is 16 or 20 bytes and the marker 8.
constexpr qint64 boxPayloadLimit = 64 * 1024;
constexpr qint64 framePiece = 1024;
constexpr int saveNameLimit = 1000;

const QByteArray tableTag = QByteArrayLiteral("ZMTa");
const QByteArray frameTag = QByteArrayLiteral("QJPG");
const QByteArray coverTag = QByteArrayLiteral("QCVR");

quint32 be32(const char* bytes)
{
    return (quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16) | (quint32(quint8(bytes[2])) << 8)
        | quint32(quint8(bytes[3]));
}

quint64 be64(const char* bytes)
{
    return (quint64(be32(bytes)) << 32) | be32(bytes + 4);
}

// The path as the C library takes it; false for a text without a UTF-8 form
// (an unpaired surrogate).
bool hasUTF8Form(const QString& path)
{
    return !path.isEmpty() && QString::fromUtf8(path.toUtf8()) == path;
}

// Whether [offset, offset + size) lies inside a file of fileSize bytes,
// without overflowing on values near 2^64.
bool insideFile(quint64 offset, quint64 size, qint64 fileSize)
{
    return fileSize >= 0 && offset <= quint64(fileSize) && size <= quint64(fileSize) - offset;
}

} // namespace

PCQUOVAExtractor::PCQUOVAExtractor(const QString& fileName)
    : m_fileName(fileName)
{
}

PCQUOVAExtractor::~PCQUOVAExtractor() = default;

int PCQUOVAExtractor::frameCount()
{
    const std::scoped_lock lock(m_mutex);
    parseIfNeeded();
    return int(mZeltoData.size());
}

QByteArray PCQUOVAExtractor::frame(int index)
{
    const std::scoped_lock lock(m_mutex);
    parseIfNeeded();
    if (index < 0 || index >= mZeltoData.size()) {
        PCLogControl::outputLog("PCQUOVAExtractor get frame index %d out of range %d", index, int(mZeltoData.size()));
        return {};
    }
    return mZeltoData.at(index);
}

int PCQUOVAExtractor::coverIndex()
{
    const std::scoped_lock lock(m_mutex);
    parseIfNeeded();
    const auto cover = mZeltoMetadata.constFind(QString::fromLatin1(coverTag));
    if (cover == mZeltoMetadata.constEnd() || cover->mDataInfo().isEmpty())
        return 0;
    const QVariant coverDataIndex = cover->mDataInfo().first().toMap().value(QStringLiteral("index"));
    PCLogControl::outputLog("PCQUOVAExtractor get coverIndex:%s", qPrintable(coverDataIndex.toString()));
    const auto frames = mZeltoMetadata.constFind(QString::fromLatin1(frameTag));
    if (frames == mZeltoMetadata.constEnd())
        return 0;
    const QVariantList& infos = frames->mDataInfo();
    for (qsizetype i = 0; i < infos.size(); ++i) {
        if (infos.at(i).toMap().value(QStringLiteral("index")) == coverDataIndex)
            return int(i);
    }
    return 0;
}

bool PCQUOVAExtractor::saveToFile(long index)
{
    QByteArray data;
    {
        const std::scoped_lock lock(m_mutex);
        parseIfNeeded();
        if (index < 0 || index >= mZeltoData.size()) {
            PCLogControl::outputLog("PCQUOVAExtractor saveToFile index %ld out of range %ld", index,
                                    long(mZeltoData.size()));
            return false;
        }
        data = mZeltoData.at(index);
    }
    const QFileInfo video(m_fileName);
    const QString base = QDir(video.absolutePath()).filePath(video.completeBaseName());
    // Creating the file exclusively is the name's choice: a name taken
    // meanwhile by another save fails the open, and the next one is tried.
    for (int k = 1; k <= saveNameLimit; ++k) {
        const QString candidate = QStringLiteral("%1_%2.jpg").arg(base).arg(k);
        QFile file(candidate);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(candidate))
                continue;
            PCLogControl::outputLog("PCQUOVAExtractor saveToFile %s: %s", qPrintable(candidate), "failed");
            return false;
        }
        const bool written = file.write(data) == data.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            // No half-written picture stays behind.
            file.remove();
            PCLogControl::outputLog("PCQUOVAExtractor saveToFile %s: %s", qPrintable(candidate), "failed");
            return false;
        }
        PCLogControl::outputLog("PCQUOVAExtractor saveToFile %s: %s", qPrintable(candidate), "");
        return true;
    }
    PCLogControl::outputLog("PCQUOVAExtractor saveToFile should save more than 1000 jpgs");
    return false;
}

bool PCQUOVAExtractor::IsSlowMotion() const
{
    PCLogControl::outputLog("PCQUOVAExtractor IsSlowMotion:%s", qPrintable(m_fileName));
    if (!hasUTF8Form(m_fileName)) {
        PCLogControl::outputLog("PCQUOVAExtractor cString error");
        return false;
    }
    if (!QFile(m_fileName).open(QIODevice::ReadOnly))
        return false;
    const std::optional<QByteArray> marker = PCMP4BoxReader::payloadOfBox(m_fileName, "_zlt", boxPayloadLimit);
    if (!marker || marker->size() < 8) {
        PCLogControl::outputLog("PCQUOVAExtractor get _zlt.data error");
        return false;
    }
    const bool slowMotion = marker->mid(4, 4) == "slmt";
    PCLogControl::outputLog("PCQUOVAExtractor IsSlowMotion:%s %s", qPrintable(m_fileName),
                            qPrintable(stringForBool(slowMotion)));
    return slowMotion;
}

quint32 PCQUOVAExtractor::zeltoTableVersion()
{
    const std::scoped_lock lock(m_mutex);
    parseIfNeeded();
    return mZeltoTableVersion;
}

qint64 PCQUOVAExtractor::zeltoDataSize()
{
    const std::scoped_lock lock(m_mutex);
    parseIfNeeded();
    return mZeltoDataSize;
}

QHash<QString, ZeltoMetadata> PCQUOVAExtractor::zeltoMetadata()
{
    const std::scoped_lock lock(m_mutex);
    parseIfNeeded();
    return mZeltoMetadata;
}

void PCQUOVAExtractor::parseIfNeeded()
{
    if (hasParsed)
        return;
    hasParsed = true;
    parseZelto();
}

void PCQUOVAExtractor::parseZelto()
{
    m_source = std::make_unique<PCQUOVAFileSource>(m_fileName);
    qint64 size = -1;
    if (m_source->fileSize(&size) == success)
        m_fileSize = size;
    parseZeltoMetaData();
    printMetadata();
}

void PCQUOVAExtractor::parseZeltoMetaData()
{
    PCLogControl::outputLog("PCQUOVAExtractor parseZeltoMetaData file:%s", qPrintable(m_fileName));
    if (!hasUTF8Form(m_fileName)) {
        PCLogControl::outputLog("PCQUOVAExtractor cString error");
        return;
    }
    const std::optional<QByteArray> payload =
        PCMP4BoxReader::payloadOfBox(m_fileName, "moov.udta.zltb", boxPayloadLimit);
    // A payload shorter than the fields it must hold counts as missing.
    if (!payload || payload->size() < 8) {
        PCLogControl::outputLog("PCQUOVAExtractor get moov.udta.zltb.data error");
        return;
    }
    const char* bytes = payload->constData();
    mZeltoTableVersion = be32(bytes);
    if (mZeltoTableVersion != 1) {
        PCLogControl::outputLog("PCQUOVAExtractor Zelto Table version incorrect!! Skip parsing Zelto table");
        return;
    }
    const quint32 use32Bits = be32(bytes + 4);
    if (payload->size() < (use32Bits ? 16 : 20)) {
        PCLogControl::outputLog("PCQUOVAExtractor get moov.udta.zltb.data error");
        return;
    }
    const quint64 offset = use32Bits ? be32(bytes + 8) : be64(bytes + 8);
    const quint32 size = use32Bits ? be32(bytes + 12) : be32(bytes + 16);
    PCLogControl::outputLog("PCQUOVAExtractor version %d, use32Bits %d", int(mZeltoTableVersion), int(use32Bits));
    PCLogControl::outputLog("PCQUOVAExtractor offset %lld, size %d", static_cast<long long>(offset), int(size));
    parseZeltoTable(offset, size, use32Bits != 0);
    PCLogControl::outputLog("PCQUOVAExtractor parseZeltoMetaData exit");
}

bool PCQUOVAExtractor::readFully(quint64 offset, char* buffer, qint64 length)
{
    if (offset > quint64(std::numeric_limits<qint64>::max()))
        return false;
    return m_source->readBytes(qint64(offset), buffer, length) == length;
}

int PCQUOVAExtractor::parseZeltoTable(quint64 offset, quint32 size, bool bitsCheck)
{
    // The header, the footer and every entry must lie inside the file.
    if (m_source->checkOpen() == success && (size < 12 || !insideFile(offset, size, m_fileSize))) {
        PCLogControl::outputLog("PCQUOVAExtractor table offset %lld size %u outside the file of %lld bytes",
                                static_cast<long long>(offset), size, static_cast<long long>(m_fileSize));
        return readError;
    }
    char header[12];
    if (!readFully(offset, header, 8)) {
        PCLogControl::outputLog("PCQUOVAExtractor read error");
        return readError;
    }
    const QByteArray headerTag(header, 4);
    PCLogControl::outputLog("PCQUOVAExtractor check %s , version %d", headerTag.constData(), int(be32(header + 4)));
    if (headerTag != tableTag) {
        PCLogControl::outputLog("PCQUOVAExtractor Table header incorrect!");
        return wrongTag;
    }
    const quint64 footer = offset + size - 4;
    char footerTag[4];
    if (!readFully(footer, footerTag, 4)) {
        PCLogControl::outputLog("PCQUOVAExtractor read error");
        return readError;
    }
    if (QByteArray(footerTag, 4) != tableTag) {
        PCLogControl::outputLog("PCQUOVAExtractor Table footer incorrect!");
        return wrongTag;
    }
    mZeltoDataSize += size;

    const quint32 dataInfoSize = bitsCheck ? 12 : 16;
    for (quint64 entry = offset + 8; entry < footer;) {
        if (!readFully(entry, header, 12)) {
            PCLogControl::outputLog("PCQUOVAExtractor read error");
            return readError;
        }
        const QByteArray tag(header, 4);
        const bool isData = be32(header + 4) != 0;
        const quint32 length = be32(header + 8);
        if (isData && length != dataInfoSize) {
            PCLogControl::outputLog("PCQUOVAExtractor size of data info is not correct, expect %d but %d!",
                                    int(dataInfoSize), int(length));
        } else if (isData) {
            char info[16];
            if (!readFully(entry + 12, info, length)) {
                PCLogControl::outputLog("PCQUOVAExtractor read error");
                return readError;
            }
            const quint32 dataIndex = be32(info);
            const quint64 blockOffset = bitsCheck ? be32(info + 4) : be64(info + 4);
            const quint32 blockSize = bitsCheck ? be32(info + 8) : be32(info + 12);
            bool accepted = true;
            if (dataIndex != noDataBlock) {
                accepted = checkZeltoData(tag, blockOffset, blockSize) == success;
                if (accepted && tag == frameTag)
                    getZELTOData(tag, dataIndex, blockOffset, blockSize);
            }
            if (accepted) {
                mZeltoDataSize += blockSize;
                ZeltoMetadata& metadata = mZeltoMetadata[QString::fromLatin1(tag)];
                if (metadata.mDataInfo().isEmpty())
                    metadata.setMIsData(true);
                metadata.addDataInfo({
                    {QStringLiteral("index"), dataIndex},
                    {QStringLiteral("info"), QString::asprintf("%d,%lld,%d", int(dataIndex),
                                                               static_cast<long long>(blockOffset), int(blockSize))},
                });
            }
        } else if (length > valueEntryLimit) {
            PCLogControl::outputLog("PCQUOVAExtractor size of metadata is over 4MB, not allowed to read");
        } else {
            PCLogControl::outputLog("PCQUOVAExtractor tag %s value size %d", tag.constData(), int(length));
            if (tag == coverTag && length < 4) {
                // Too short to hold the index it must carry.
                PCLogControl::outputLog("PCQUOVAExtractor tag %s value too short", tag.constData());
            } else if (tag == coverTag) {
                QByteArray value(length, Qt::Uninitialized);
                if (!readFully(entry + 12, value.data(), length)) {
                    PCLogControl::outputLog("PCQUOVAExtractor read error");
                    return readError;
                }
                const quint32 cover = be32(value.constData());
                PCLogControl::outputLog("PCQUOVAExtractor tag %s value %d", tag.constData(), int(cover));
                const QString key = QString::fromLatin1(tag);
                if (mZeltoMetadata.remove(key))
                    PCLogControl::outputLog("Tag [%s] is duplicated, remove previous one.", tag.constData());
                ZeltoMetadata metadata;
                metadata.setMIsData(false);
                metadata.addDataInfo({{QStringLiteral("index"), cover}});
                mZeltoMetadata.insert(key, metadata);
            }
        }
        entry += 12 + quint64(length);
    }
    return success;
}

int PCQUOVAExtractor::checkZeltoData(const QByteArray& tag, quint64 offset, quint32 size)
{
    if (m_source->checkOpen() == success && (size < 8 || !insideFile(offset, size, m_fileSize))) {
        PCLogControl::outputLog("PCQUOVAExtractor data block offset %lld size %u outside the file of %lld bytes",
                                static_cast<long long>(offset), size, static_cast<long long>(m_fileSize));
        return readError;
    }
    if (tag == frameTag && qint64(size) > frameBlockLimit) {
        PCLogControl::outputLog("PCQUOVAExtractor data block size %u is over 16MB, not allowed to read", size);
        return refused;
    }
    if (tag == frameTag && m_frameBytes + qint64(size) - 8 > frameBytesLimit) {
        PCLogControl::outputLog("PCQUOVAExtractor frames are over 64MB, not allowed to read more");
        return refused;
    }
    char head[4];
    char tail[4];
    if (!readFully(offset, head, 4) || !readFully(offset + size - 4, tail, 4)) {
        PCLogControl::outputLog("PCQUOVAExtractor read error");
        return readError;
    }
    for (const char* found : {head, tail}) {
        if (QByteArray(found, 4) != tag) {
            PCLogControl::outputLog("PCQUOVAExtractor Tag check header tag failed expect %s but is %s",
                                    tag.constData(), QByteArray(found, 4).constData());
            return wrongTag;
        }
    }
    return success;
}

int PCQUOVAExtractor::getZELTOData(const QByteArray&, quint32 index, quint64 offset, quint32 size)
{
    const qint64 length = qint64(size) - 8;
    QByteArray data(length, Qt::Uninitialized);
    for (qint64 done = 0; done < length;) {
        const qint64 piece = std::min(framePiece, length - done);
        if (!readFully(offset + 4 + quint64(done), data.data() + done, piece)) {
            PCLogControl::outputLog("PCQUOVAExtractor read error: data index %d", int(index));
            return readError;
        }
        done += piece;
    }
    m_frameBytes += length;
    mZeltoData.append(data);
    return success;
}

void PCQUOVAExtractor::printMetadata()
{
    PCLogControl::outputLog("PCQUOVAExtractor metadatas {");
    for (auto it = mZeltoMetadata.constBegin(); it != mZeltoMetadata.constEnd(); ++it) {
        for (const QVariant& info : it->mDataInfo()) {
            const QVariantMap map = info.toMap();
            PCLogControl::outputLog("PCQUOVAExtractor   %s: index %s info %s", qPrintable(it.key()),
                                    qPrintable(map.value(QStringLiteral("index")).toString()),
                                    qPrintable(map.value(QStringLiteral("info")).toString()));
        }
    }
    PCLogControl::outputLog("PCQUOVAExtractor metadatas }");
}
