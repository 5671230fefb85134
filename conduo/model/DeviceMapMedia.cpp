#include "DeviceMapMedia.h"

#include "Basilo.h"

#include <QHashFunctions>

namespace {

QStringView nameOfPath(const QString& path)
{
    QStringView view(path);
    while (view.size() > 1 && view.endsWith(u'/'))
        view.chop(1);
    const qsizetype slash = view.lastIndexOf(u'/');
    return slash < 0 ? view : view.mid(slash + 1);
}

} // namespace

std::shared_ptr<DeviceMapMedia> DeviceMapMedia::initWithInfo(const QString& devicePath, quint64 mediaSize,
                                                             const QDateTime& mediaLastModifyDate)
{
    auto media = std::make_shared<DeviceMapMedia>();
    media->setDeviceMediaPath(Basilo::getFilePathCompatiableInWinOrMac(devicePath));
    media->setSize(mediaSize);
    media->setLastModifyDate(mediaLastModifyDate);
    return media;
}

std::shared_ptr<DeviceMapMedia> DeviceMapMedia::initWithInfo_h(const QString& hostPath, const QString& devicePath,
                                                               quint64 mediaSize, const QDateTime& mediaLastModifyDate)
{
    auto media = initWithInfo(devicePath, mediaSize, mediaLastModifyDate);
    media->setHostMediaPath(hostPath);
    return media;
}

std::shared_ptr<DeviceMapMedia> DeviceMapMedia::initWithInfo2(const QString& mId, const QString& mName,
                                                              const QString& vFolder, const QString& mediaFilePath,
                                                              quint64 mediaSize, const QDateTime& mediaLastModifyDate)
{
    auto media = initWithInfo(mediaFilePath, mediaSize, mediaLastModifyDate);
    media->setMId(mId);
    media->setMName(mName);
    media->setVFolder(vFolder);
    return media;
}

bool DeviceMapMedia::isEqual(const PCRecord& other) const
{
    const auto* media = dynamic_cast<const DeviceMapMedia*>(&other);
    if (!media)
        return false;
    const QStringView mine = nameOfPath(deviceMediaPath());
    const QStringView theirs = nameOfPath(media->deviceMediaPath());
    return !mine.isEmpty() && !theirs.isEmpty() && mine.compare(theirs, Qt::CaseInsensitive) == 0
           && size() == media->size();
}

std::size_t DeviceMapMedia::hash() const
{
    // Equal records share their folded name and size, whatever their folders.
    return qHashMulti(0, nameOfPath(deviceMediaPath()).toString().toCaseFolded(), size());
}

QString DeviceMapMedia::description() const
{
    return QStringLiteral("DeviceMapMedia: %1 size->%2 lastModifyDate->%3")
        .arg(describe(deviceMediaPath()), QString::number(qint64(size())), describe(lastModifyDate()));
}
