#include "PCContentsArray.h"

#include "PCBurst.h"
#include "PCLogControl.h"
#include "PCQUOVAExtractor.h"
#include "PCQuova.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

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

// A key under which strings equal ignoring case (as QString::compare
// ignores it: code point by code point, simple folding, a broken surrogate
// as the replacement character) are one.
QString foldedKey(QStringView text)
{
    QString folded;
    folded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t point = text[i].unicode();
        if (QChar::isHighSurrogate(point) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(point)) {
            point = QChar::ReplacementCharacter;
        }
        point = QChar::toCaseFolded(point);
        if (QChar::requiresSurrogates(point)) {
            folded.append(QChar(QChar::highSurrogate(point)));
            folded.append(QChar(QChar::lowSurrogate(point)));
        } else {
            folded.append(QChar(char16_t(point)));
        }
    }
    return folded;
}

// Answers whether the key was marked before, marking it.
bool alreadyCounted(QSet<QString>& counted, const QString& key)
{
    const qsizetype before = counted.size();
    counted.insert(key);
    return counted.size() == before;
}

bool alreadyCounted(QStringList& counted, const QString& key)
{
    if (counted.contains(key))
        return true;
    counted.append(key);
    return false;
}

// The burst records by name and folder, the first record of a pair winning
// as a scan of the list would find it. Counting thousands of paths looks a
// record up per burst shot, so the lookup must not walk the list.
class BurstIndex
{
public:
    explicit BurstIndex(PCContentsArray::BurstNames& records) : m_records(records)
    {
        m_byKey.reserve(records.size());
        for (const auto& record : std::as_const(records)) {
            const std::pair<QString, QString> key{record->burstName(), record->burstPath()};
            if (!m_byKey.contains(key))
                m_byKey.insert(key, record);
        }
    }

    template<class Counted>
    bool find(const QString& photoName, const QString& photoPath, bool addToArray, Counted& hasCountBursts)
    {
        const qsizetype at = photoName.indexOf(PCBurst::findburstType(photoName), 0, Qt::CaseInsensitive);
        if (at < 0)
            return false;
        const QString burstKey = photoName.left(at).toUpper();
        const QString folderKey = photoPath.toUpper();
        const auto found = m_byKey.constFind({burstKey, folderKey});
        if (addToArray) {
            if (found != m_byKey.cend()) {
                (*found)->setCount((*found)->count() + 1);
                return true;
            }
            const auto record = PCBurstName::burstNameWith(burstKey, folderKey);
            m_records.append(record);
            m_byKey.insert({burstKey, folderKey}, record);
            return false;
        }
        if (found == m_byKey.cend())
            return false;
        return alreadyCounted(hasCountBursts, (photoPath + burstKey).toUpper());
    }

private:
    PCContentsArray::BurstNames& m_records;
    QHash<std::pair<QString, QString>, std::shared_ptr<PCBurstName>> m_byKey;
};

// The old-form group keys of the shots paired with a video.
QSet<QString> quovaKeysOf(const QStringList& quovaNames)
{
    QSet<QString> keys;
    keys.reserve(quovaNames.size());
    for (const QString& name : quovaNames)
        keys.insert(foldedKey(quovaKey(name)));
    return keys;
}

template<class Counted>
bool findQuovaIn(const QSet<QString>& quovaKeys, const QString& filePath, Counted& hasCountQuovas)
{
    const QString key = quovaKey(filePath);
    if (key.isNull() || !quovaKeys.contains(foldedKey(key)))
        return false;
    return alreadyCounted(hasCountQuovas, key.toUpper());
}

QSet<QString> foldedKeysOf(const QStringList& names)
{
    QSet<QString> keys;
    keys.reserve(names.size());
    for (const QString& name : names)
        keys.insert(foldedKey(name));
    return keys;
}

template<class Counted>
bool findNewQuovaIn(const QSet<QString>& newQuovaKeys, const QString& filePath, Counted& hasCountQuovas)
{
    const QString key = withoutExtension(countName(filePath));
    if (!newQuovaKeys.contains(foldedKey(key)))
        return false;
    return alreadyCounted(hasCountQuovas, key.toUpper());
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
    return BurstIndex(burstNames).find(photoName, photoPath, addToArray, hasCountBursts);
}

bool PCContentsArray::findQuova(const QStringList& quovaNames, const QString& filePath, QStringList& hasCountQuovas)
{
    return findQuovaIn(quovaKeysOf(quovaNames), filePath, hasCountQuovas);
}

bool PCContentsArray::findNewQuova(const QStringList& newQuovaNames, const QString& filePath,
                                   QStringList& hasCountQuovas)
{
    return findNewQuovaIn(foldedKeysOf(newQuovaNames), filePath, hasCountQuovas);
}

qint64 PCContentsArray::getCountOfQuova(QStringList& quovaNames, QStringList& quovaNormalArray,
                                        QStringList& quovaShotArray, QStringList& quovaVideoArray)
{
    if (!quovaShotArray.isEmpty() && !quovaVideoArray.isEmpty()) {
        // Each shot takes every video of its group still unpaired, and with
        // them the group's stills. A shot without a group key stands for the
        // group of the shot before it.
        QHash<QString, QList<qsizetype>> videosByKey;
        for (qsizetype v = 0; v < quovaVideoArray.size(); ++v)
            videosByKey[foldedKey(quovaKey(quovaVideoArray.at(v)))].append(v);
        QList<bool> paired(quovaVideoArray.size(), false);
        QSet<QString> pairedKeys;
        QString groupKey = QLatin1String("");
        for (const QString& shot : std::as_const(quovaShotArray)) {
            if (const QString key = quovaKey(shot); !key.isNull())
                groupKey = key;
            const auto videos = videosByKey.find(foldedKey(groupKey));
            if (videos == videosByKey.end() || videos->isEmpty())
                continue;
            for (const qsizetype v : std::as_const(*videos)) {
                paired[v] = true;
                quovaNames.append(shot);
            }
            videos->clear();
            pairedKeys.insert(videos.key());
        }
        if (!pairedKeys.isEmpty()) {
            qsizetype v = 0;
            quovaVideoArray.removeIf([&paired, &v](const QString&) { return paired.at(v++); });
            quovaNormalArray.removeIf(
                [&pairedKeys](const QString& still) { return pairedKeys.contains(foldedKey(quovaKey(still))); });
        }
    }
    return quovaNormalArray.size() + quovaShotArray.size() + quovaVideoArray.size();
}

qint64 PCContentsArray::getCountOfNewQuova(QStringList& newQuovaNames, QStringList& quovaShotArray,
                                           QStringList& quovaVideoArray)
{
    if (quovaShotArray.isEmpty() || quovaVideoArray.isEmpty())
        return quovaShotArray.size() + quovaVideoArray.size();
    // A still pairs with the first video of its name; videos are not used
    // up, so two stills of one name both pair.
    QHash<QString, QString> videoNames;
    videoNames.reserve(quovaVideoArray.size());
    for (const QString& video : std::as_const(quovaVideoArray)) {
        const QString videoName = withoutExtension(countName(video));
        const QString key = foldedKey(videoName);
        if (!videoNames.contains(key))
            videoNames.insert(key, videoName);
    }
    qint64 pairs = 0;
    for (const QString& still : std::as_const(quovaShotArray)) {
        const auto video = videoNames.constFind(foldedKey(withoutExtension(countName(still))));
        if (video == videoNames.cend())
            continue;
        newQuovaNames.append(*video);
        ++pairs;
    }
    return quovaShotArray.size() + quovaVideoArray.size() - pairs;
}

qint64 PCContentsArray::getPhotoCountPaths(const QStringList& paths, BurstNames& burstNames, QStringList& quovaNames,
                                           QStringList& newQuovaNames)
{
    qint64 count = 0;
    QStringList plain, shots, videos, newShots, newVideos;
    BurstIndex bursts(burstNames);
    QSet<QString> unused;
    for (const QString& path : paths) {
        const QString name = countName(path);
        if (PCBurst::isBurstImage(name) && bursts.find(name, countFolder(path), true, unused))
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

    BurstIndex bursts(burstNames);
    const QSet<QString> quovaKeys = quovaKeysOf(quovaNames);
    const QSet<QString> newQuovaKeys = foldedKeysOf(newQuovaNames);
    QSet<QString> countedBursts, countedQuovas, countedNewQuovas;
    qint64 inserted = 0;
    for (const QString& path : insertedPaths) {
        const QString name = countName(path);
        if (PCBurst::isBurstImage(name) && bursts.find(name, countFolder(path), false, countedBursts))
            continue;
        if (PCQuova::matchesQuova(name) && findQuovaIn(quovaKeys, path, countedQuovas))
            continue;
        bool isShot = false;
        bool isVideo = false;
        // Still and video of one pair count once, whichever comes first.
        if (!acceptedNewQuova(path, isShot, isVideo) || !findNewQuovaIn(newQuovaKeys, path, countedNewQuovas))
            ++inserted;
    }
    insertedItem = inserted;
    existedItem = total - inserted;
    PCLogControl::outputLog("getPhotoCount total:%d inserted:%d insertedpaths:%d existedpaths:%d", int(total),
                            int(inserted), int(insertedPaths.size()), int(existedPaths.size()));
    // The trace names every path: build it only when it is written.
    if (!PCLogControl::isLogLevelEnable(kCountLogTrace))
        return;
    QStringList burstLines;
    for (const auto& record : std::as_const(burstNames))
        burstLines.append(record->description());
    PCLogControl::outputLogFormat(kCountLogTrace, "getPhotoCount insertedPaths:%s existedpaths:%s burstNames:%s",
                                  qPrintable(insertedPaths.join(u',')), qPrintable(existedPaths.join(u',')),
                                  qPrintable(burstLines.join(u',')));
}
