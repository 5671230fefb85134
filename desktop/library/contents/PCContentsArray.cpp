#include "PCContentsArray.h"

#include "PCBurst.h"
#include "PCLogControl.h"
#include "PCQUOVAExtractor.h"
#include "PCQuova.h"

#include <QFileInfo>

namespace {

constexpr int kCountLogTrace = 3;

QString countFolder(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

QString countName(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The path up to "_QUOVA" (case ignored); null without the mark.
QString quovaKey(const QString& path)
{
    const qsizetype at = path.indexOf(QLatin1String("_QUOVA"), 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : path.left(at);
}

QString withoutExtension(const QString& name)
{
    return PCQuova::getNewQuovaName(name);
}

// A new-form file the counts pair: a still or a playable video. Any other
// file of the form (an extension written otherwise, a video without frames)
// is a plain file.
bool acceptedNewQuova(const QString& path, bool& isShot, bool& isVideo)
{
    isShot = false;
    isVideo = false;
    if (!PCQuova::isNewQuovaFile(countName(path), &isShot, &isVideo) || !(isShot || isVideo))
        return false;
    return !isVideo || PCContentsArray::isValidQuovaVideo(path);
}

} // namespace

bool PCContentsArray::isValidQuovaVideo(const QString& path)
{
    PCQUOVAExtractor extractor(path);
    return extractor.frameCount() > 0;
}

bool PCContentsArray::findBurst(BurstNames& burstNames, const QString& photoName, const QString& photoPath,
                                bool addToArray, QStringList& hasCountBursts)
{
    const qsizetype at = photoName.indexOf(PCBurst::findburstType(photoName), 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    const QString burstKey = photoName.left(at).toUpper();
    const QString folderKey = photoPath.toUpper();
    std::shared_ptr<PCBurstName> found;
    for (const auto& record : std::as_const(burstNames)) {
        if (record->burstName() == burstKey && record->burstPath() == folderKey) {
            found = record;
            break;
        }
    }
    if (addToArray) {
        if (found) {
            found->setCount(found->count() + 1);
            return true;
        }
        burstNames.append(PCBurstName::burstNameWith(burstKey, folderKey));
        return false;
    }
    if (!found)
        return false;
    const QString counted = (photoPath + burstKey).toUpper();
    if (hasCountBursts.contains(counted))
        return true;
    hasCountBursts.append(counted);
    return false;
}

bool PCContentsArray::findQuova(const QStringList& quovaNames, const QString& filePath, QStringList& hasCountQuovas)
{
    if (quovaNames.isEmpty())
        return false;
    const QString key = quovaKey(filePath);
    if (key.isNull())
        return false;
    for (qsizetype i = quovaNames.size() - 1; i >= 0; --i) {
        if (quovaKey(quovaNames.at(i)).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        const QString counted = key.toUpper();
        if (hasCountQuovas.contains(counted))
            return true;
        hasCountQuovas.append(counted);
        return false;
    }
    return false;
}

bool PCContentsArray::findNewQuova(const QStringList& newQuovaNames, const QString& filePath,
                                   QStringList& hasCountQuovas)
{
    const QString key = withoutExtension(countName(filePath));
    for (const QString& name : newQuovaNames) {
        if (name.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        const QString counted = key.toUpper();
        if (hasCountQuovas.contains(counted))
            return true;
        hasCountQuovas.append(counted);
        return false;
    }
    return false;
}

qint64 PCContentsArray::getCountOfQuova(QStringList& quovaNames, QStringList& quovaNormalArray,
                                        QStringList& quovaShotArray, QStringList& quovaVideoArray)
{
    if (!quovaShotArray.isEmpty() && !quovaVideoArray.isEmpty()) {
        QString groupKey = QLatin1String("");
        for (const QString& shot : std::as_const(quovaShotArray)) {
            if (const QString key = quovaKey(shot); !key.isNull())
                groupKey = key;
            for (qsizetype v = quovaVideoArray.size() - 1; v >= 0; --v) {
                if (quovaKey(quovaVideoArray.at(v)).compare(groupKey, Qt::CaseInsensitive) != 0)
                    continue;
                quovaVideoArray.removeAt(v);
                quovaNames.append(shot);
                quovaNormalArray.removeIf([&groupKey](const QString& still) {
                    return quovaKey(still).compare(groupKey, Qt::CaseInsensitive) == 0;
                });
            }
        }
    }
    return quovaNormalArray.size() + quovaShotArray.size() + quovaVideoArray.size();
}

qint64 PCContentsArray::getCountOfNewQuova(QStringList& newQuovaNames, QStringList& quovaShotArray,
                                           QStringList& quovaVideoArray)
{
    if (quovaShotArray.isEmpty() || quovaVideoArray.isEmpty())
        return quovaShotArray.size() + quovaVideoArray.size();
    qint64 pairs = 0;
    for (const QString& still : std::as_const(quovaShotArray)) {
        const QString name = withoutExtension(countName(still));
        for (const QString& video : std::as_const(quovaVideoArray)) {
            const QString videoName = withoutExtension(countName(video));
            if (videoName.compare(name, Qt::CaseInsensitive) == 0) {
                newQuovaNames.append(videoName);
                ++pairs;
                break;
            }
        }
    }
    return quovaShotArray.size() + quovaVideoArray.size() - pairs;
}

qint64 PCContentsArray::getPhotoCountPaths(const QStringList& paths, BurstNames& burstNames, QStringList& quovaNames,
                                           QStringList& newQuovaNames)
{
    qint64 count = 0;
    QStringList plain, shots, videos, newShots, newVideos, unused;
    for (const QString& path : paths) {
        const QString name = countName(path);
        if (PCBurst::isBurstImage(name) && findBurst(burstNames, name, countFolder(path), true, unused))
            continue;
        if (PCQuova::matchesQuova(name)) {
            if (PCQuova::matchesQuovaShot(name))
                shots.append(path.toUpper());
            else if (PCQuova::matchesQuovaVideo(name))
                videos.append(path.toUpper());
            else
                plain.append(path.toUpper());
            continue;
        }
        bool isShot = false;
        bool isVideo = false;
        if (acceptedNewQuova(path, isShot, isVideo)) {
            (isShot ? newShots : newVideos).append(path.toUpper());
            continue;
        }
        ++count;
    }
    return count + getCountOfQuova(quovaNames, plain, shots, videos) + getCountOfNewQuova(newQuovaNames, newShots, newVideos);
}

qint64 PCContentsArray::getPhotoCountPaths(const QStringList& paths)
{
    BurstNames burstNames;
    QStringList quovaNames, newQuovaNames;
    return getPhotoCountPaths(paths, burstNames, quovaNames, newQuovaNames);
}

void PCContentsArray::getPhotoCount(const QStringList& insertedPaths, const QStringList& existedPaths,
                                    qint64& insertedItem, qint64& existedItem)
{
    BurstNames burstNames;
    QStringList quovaNames, newQuovaNames;
    const qint64 total = getPhotoCountPaths(insertedPaths + existedPaths, burstNames, quovaNames, newQuovaNames);
    PCBurstName::removeFakeBurst(burstNames);

    QStringList countedBursts, countedQuovas, countedNewQuovas;
    qint64 inserted = 0;
    for (const QString& path : insertedPaths) {
        const QString name = countName(path);
        if (PCBurst::isBurstImage(name) && findBurst(burstNames, name, countFolder(path), false, countedBursts))
            continue;
        if (PCQuova::matchesQuova(name) && findQuova(quovaNames, path, countedQuovas))
            continue;
        bool isShot = false;
        bool isVideo = false;
        // Still and video of one pair count once, whichever comes first.
        if (!acceptedNewQuova(path, isShot, isVideo) || !findNewQuova(newQuovaNames, path, countedNewQuovas))
            ++inserted;
    }
    insertedItem = inserted;
    existedItem = total - inserted;
    PCLogControl::outputLog("getPhotoCount total:%d inserted:%d insertedpaths:%d existedpaths:%d", int(total),
                            int(inserted), int(insertedPaths.size()), int(existedPaths.size()));
    QStringList bursts;
    for (const auto& record : std::as_const(burstNames))
        bursts.append(record->description());
    PCLogControl::outputLogFormat(kCountLogTrace, "getPhotoCount insertedPaths:%s existedpaths:%s burstNames:%s",
                                  qPrintable(insertedPaths.join(u',')), qPrintable(existedPaths.join(u',')),
                                  qPrintable(bursts.join(u',')));
}
