#pragma once
// Photo and video records for event making, written into the real media
// store through PCCoreDataMgr: single shots with or without position,
// bursts (camera names "IMAG<n>_BURST<k>[_COVER].jpg"), highlight pairs
// ("QUOVA_<n>.jpg" and ".mp4"), and a seeded library of any size for the
// benchmark. Only records: no file is written.
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QTimeZone>

#include <optional>

class EventLibraryGenerator
{
public:
    static inline const QString photoClass = QStringLiteral("object.item.imageItem.photo");
    static inline const QString movieClass = QStringLiteral("object.item.videoItem.movie");

    struct Shot
    {
        QString id;
        QString path;
        QDateTime taken;
        std::optional<double> latitude;
        std::optional<double> longitude;
        QString mediaClass = photoClass;
    };

    explicit EventLibraryGenerator(QString folder) : m_folder(std::move(folder)) {}

    // A shot in the generator's folder (or at a path of its own).
    Shot shot(const QString& id, const QDateTime& taken, std::optional<double> latitude = std::nullopt,
              std::optional<double> longitude = std::nullopt, const QString& path = {}) const
    {
        Shot made;
        made.id = id;
        made.path = path.isEmpty() ? m_folder + QLatin1Char('/') + id + QStringLiteral(".jpg") : path;
        made.taken = taken;
        made.latitude = latitude;
        made.longitude = longitude;
        return made;
    }

    // Five frames of one burst a second apart, the cover first; IDs
    // "<prefix>-1" (the cover) to "<prefix>-5".
    QList<Shot> burst(const QString& prefix, int number, const QDateTime& taken) const
    {
        QList<Shot> frames;
        for (int k = 1; k <= 5; ++k) {
            const QString name = QStringLiteral("IMAG%1_BURST%2%3.jpg")
                                     .arg(number, 4, 10, QLatin1Char('0'))
                                     .arg(k, 3, 10, QLatin1Char('0'))
                                     .arg(k == 1 ? QStringLiteral("_COVER") : QString());
            frames.append(shot(QStringLiteral("%1-%2").arg(prefix).arg(k), taken.addSecs(k - 1), std::nullopt,
                               std::nullopt, m_folder + QLatin1Char('/') + name));
        }
        return frames;
    }

    // A highlight still and its video: IDs "<prefix>-still", "<prefix>-video".
    QList<Shot> highlightPair(const QString& prefix, int number, const QDateTime& taken) const
    {
        const QString base = m_folder + QStringLiteral("/QUOVA_%1").arg(number, 4, 10, QLatin1Char('0'));
        Shot still = shot(prefix + QStringLiteral("-still"), taken, std::nullopt, std::nullopt,
                          base + QStringLiteral(".jpg"));
        Shot video = shot(prefix + QStringLiteral("-video"), taken, std::nullopt, std::nullopt,
                          base + QStringLiteral(".mp4"));
        video.mediaClass = movieClass;
        return {still, video};
    }

    // count records over three years before end, newest first: a fifth
    // located (in clusters), every tenth group a burst of five.
    QList<Shot> library(int count, const QDateTime& end, quint32 seed = 20261217) const
    {
        QRandomGenerator random(seed);
        QList<Shot> shots;
        QDateTime taken = end;
        const qint64 span = qint64(3) * 365 * 24 * 3600;
        const qint64 step = span / qMax(1, count);
        int group = 0;
        while (shots.size() < count) {
            // Mostly close together, now and then a gap of hours or days.
            taken = taken.addSecs(-(random.bounded(2 * int(qMin<qint64>(step, 1 << 30))) + 1));
            ++group;
            if (group % 10 == 0 && shots.size() + 5 <= count) {
                shots.append(burst(QStringLiteral("b%1").arg(group), group, taken));
                continue;
            }
            const bool located = random.bounded(5) == 0;
            const double latitude = 40.0 + (group / 50 % 20) * 0.5 + random.bounded(100) / 10000.0;
            const double longitude = -3.0 + (group / 50 % 20) * 0.5 + random.bounded(100) / 10000.0;
            shots.append(shot(QStringLiteral("m%1").arg(shots.size()), taken,
                              located ? std::optional<double>(latitude) : std::nullopt,
                              located ? std::optional<double>(longitude) : std::nullopt));
        }
        return shots;
    }

    static PCMediaFields fields(const Shot& shot)
    {
        PCMediaFields fields;
        fields.mediaID = shot.id;
        fields.mediaClass = shot.mediaClass;
        fields.mediaPath = shot.path;
        fields.mediaName = QFileInfo(shot.path).completeBaseName();
        fields.mediaSize = 1000;
        fields.mediaOriginalDate = shot.taken;
        fields.mediaLatitude = shot.latitude ? QString::number(*shot.latitude, 'f', 6) : QStringLiteral("255");
        fields.mediaLongitude = shot.longitude ? QString::number(*shot.longitude, 'f', 6) : QStringLiteral("255");
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        return fields;
    }

    // Written and saved in one go; false when the store refused one.
    static bool add(const QList<Shot>& shots)
    {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        for (const Shot& shot : shots) {
            if (!store->insertNewObject(fields(shot)))
                return false;
        }
        return store->save(nullptr, nullptr);
    }

    static QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
    }

private:
    QString m_folder;
};
