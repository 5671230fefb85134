#pragma once
// Records of the real media store over files made by the media fixtures,
// and the waits the thumbnail media tests share.
#include "OBLMainThread.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace ThumbnailMediaSupport {

inline const QString musicClass = QStringLiteral("object.item.audioItem.musicTrack");
inline const QString photoClass = QStringLiteral("object.item.imageItem.photo");
inline const QString movieClass = QStringLiteral("object.item.videoItem.movie");

inline bool waitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

// One record of the file, saved.
inline bool addRecord(const QString& id, const QString& path, const QString& mediaClass,
                      std::optional<qint32> mediaThumbnail = std::nullopt)
{
    PCMediaFields fields;
    fields.mediaID = id;
    fields.mediaPath = path;
    fields.mediaClass = mediaClass;
    fields.mediaName = QFileInfo(path).completeBaseName();
    fields.mediaRootID = PCMediaDatabase::defaultRootID;
    fields.mediaParentID = PCMediaDatabase::defaultRootID;
    if (mediaThumbnail)
        fields.mediaThumbnail = *mediaThumbnail;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return store->insertNewObject(fields) && store->save(nullptr, nullptr);
}

// The stored thumbnail state of the ID's record; nothing without one.
inline std::optional<qint32> storedThumbnailState(const QString& id)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QList<PCMediaFilePtr> found =
        store->fetchMediaFiles(nullptr, VLPredicate::equal(QStringLiteral("mediaID"), id), {}, 2);
    if (found.size() != 1)
        return std::nullopt;
    return found.first()->mediaThumbnail();
}

} // namespace ThumbnailMediaSupport
