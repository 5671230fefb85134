// The firmware package's zip archives through minizip: extracted only
// inside the unzip folder, with a bound on what they unpack to.
#include "FlashRomManagerPrivate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <minizip/unzip.h>

namespace flashrom::zip {

namespace {

constexpr qint64 maxUnpackedBytes = qint64(4) << 30;
constexpr qint64 maxEntryReadBytes = qint64(64) << 20;

struct Archive
{
    explicit Archive(const QString& path) : file(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Archive()
    {
        if (file)
            unzClose(file);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    unzFile file;
};

// The entry's place below the folder, or nothing when it would leave it.
std::optional<QString> placeOf(const QString& folder, const QString& name)
{
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.contains(QChar(0))
        || (relative.size() > 1 && relative.at(1) == QLatin1Char(':')))
        return std::nullopt;
    for (const QString& part : relative.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return std::nullopt;
    }
    const QString root = QDir::cleanPath(folder);
    const QString place = QDir::cleanPath(root + QLatin1Char('/') + relative);
    if (!place.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    return place;
}

} // namespace

Unzipped extractAll(const QString& archive, const QString& folder, bool overwrite)
{
    Archive zip(archive);
    if (!zip.file)
        return Unzipped::OpenFailed;
    if (!QDir().mkpath(folder))
        return Unzipped::Failed;
    qint64 unpacked = 0;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (int more = unzGoToFirstFile(zip.file); more == UNZ_OK; more = unzGoToNextFile(zip.file)) {
        unz_file_info64 info{};
        char name[4096];
        if (unzGetCurrentFileInfo64(zip.file, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return Unzipped::Failed;
        const QString entryName = QString::fromUtf8(name, qstrnlen(name, sizeof name));
        const auto place = placeOf(folder, entryName);
        if (!place)
            return Unzipped::Unsafe;
        if (entryName.endsWith(QLatin1Char('/')) || entryName.endsWith(QLatin1Char('\\'))) {
            if (!QDir().mkpath(*place))
                return Unzipped::Failed;
            continue;
        }
        if (!QDir().mkpath(QFileInfo(*place).path()))
            return Unzipped::Failed;
        if (!overwrite && QFileInfo::exists(*place))
            continue;
        if (unzOpenCurrentFile(zip.file) != UNZ_OK)
            return Unzipped::Failed;
        QFile out(*place);
        bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (int count = 0; written && (count = unzReadCurrentFile(zip.file, buffer.data(), buffer.size())) != 0;) {
            unpacked += count;
            written = count > 0 && unpacked <= maxUnpackedBytes && out.write(buffer.constData(), count) == count;
        }
        const bool closed = unzCloseCurrentFile(zip.file) == UNZ_OK;
        out.close();
        if (!written || !closed) {
            out.remove();
            return Unzipped::Failed;
        }
    }
    return Unzipped::Done;
}

std::optional<QByteArray> readEntry(const QString& archive, const QString& entry)
{
    Archive zip(archive);
    if (!zip.file)
        return std::nullopt;
    if (unzLocateFile(zip.file, entry.toUtf8().constData(), 1) != UNZ_OK || unzOpenCurrentFile(zip.file) != UNZ_OK)
        return std::nullopt;
    QByteArray content;
    char buffer[65536];
    int count = 0;
    while ((count = unzReadCurrentFile(zip.file, buffer, sizeof buffer)) > 0) {
        content.append(buffer, count);
        if (content.size() > maxEntryReadBytes)
            break;
    }
    const bool closed = unzCloseCurrentFile(zip.file) == UNZ_OK;
    if (count < 0 || !closed || content.size() > maxEntryReadBytes)
        return std::nullopt;
    return content;
}

} // namespace flashrom::zip
