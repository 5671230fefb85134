#include "QVMediaPlayerViewController_DeviceMediaPlayer.h"

#include "DeviceMediaOp.h"
#include "DeviceMediaPlayer.h"
#include "OBLError.h"
#include "OBLLocalization.h"
#include "OBLOperationQueue.h"
#include "OBLTaskQueue.h"
#include "PCCoreDataMgr.h"
#include "PCLogControl.h"
#include "PCMediaOperation.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"

#include <QFileInfo>

#include <memory>

namespace {

OBLOperationQueue& checkQueue()
{
    static const std::unique_ptr<OBLOperationQueue> queue = [] {
        auto made = std::make_unique<OBLOperationQueue>(QStringLiteral("check"));
        made->setMaxConcurrentOperationCount(1);
        return made;
    }();
    return *queue;
}

bool missing(const PCMusicContentPtr& song)
{
    return song && !song->musicUUID().isEmpty() && !QFileInfo::exists(song->musicPath());
}

} // namespace

void QVMediaPlayerViewController_DeviceMediaPlayer::playMediaOnDevice(const QString& songID)
{
    const auto centre = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const qint64 selected = centre->selectedMediaCount();
    const PCMusicContentList phoneSongs = DeviceMediaPlayer::sharedDeviceMediaPlayer()->buildDeviceMusicPlayArray();
    PCMusicContentList songs;
    int index = 0;
    if (selected == 1) {
        songs = phoneSongs;
        for (qsizetype at = 0; at < songs.size(); ++at) {
            if (songs.at(at) && songs.at(at)->musicUUID() == songID) {
                index = int(at);
                break;
            }
        }
    } else if (selected > 1) {
        centre->orderSelectedMediaAry();
        for (const QVariant& entry : centre->getSelection())
            songs.append(PCMusicContent::initWithDic(entry.toMap()));
    } else {
        songs = phoneSongs;
    }
    checkQueue().addOperation([songs, index] { checkMusicOnDevice(songs, index); });
}

void QVMediaPlayerViewController_DeviceMediaPlayer::checkMusicOnDevice(PCMusicContentList songs, int index)
{
    if (songs.isEmpty())
        return;
    const bool one = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionCount() == 1;
    const PCMusicContentPtr song = one && index >= 0 && index < songs.size() ? songs.at(index) : songs.first();
    if (missing(song)) {
        auto task = std::make_shared<DeviceMediaOp>(
            QList<QVariantMap>{{{QStringLiteral("to"), song->musicPath()}, {QStringLiteral("from"), song->musicUUID()}}},
            DeviceMediaOp::DirectionFromPhone);
        task->setUuid(OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task));
        // This task only: a long backup queued before it does not hold the
        // song back.
        task->waitUntilFinished();
        // Refused for lack of room, or cut by the phone's going: nothing
        // plays, and nothing is asked about a phone that is not there.
        if (!task->statok() || task->phoneWentAway())
            return;
    }
    if (missing(song)) {
        const QString message = OBLLocalization::localizedString(QStringLiteral("IDS_Unexist_File"));
        const int answer = QVMessageBox::sharedQVMessageBox()->messageBox(
            OBLLocalization::localizedString(QStringLiteral("INVALID_PATH_TITLE")),
            QVMessageBox::StyleOK | QVMessageBox::StyleCancel, message, QStringLiteral("IDS_Unexist_File"));
        if (answer == 1) {
            const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
            const auto context = store->getManagedObjectContextForCurrentThread();
            const QList<PCMediaFilePtr> records = store->fetchMediaFiles(
                context, VLPredicate::equal(QStringLiteral("mediaID"), song->musicUUID()), {}, 1);
            if (!records.isEmpty()) {
                store->deleteMediaFile(context, records.first(), true);
                OBLError error;
                // The song goes from the list whatever the save says.
                if (!store->save(context, &error))
                    PCLogControl::outputLog("CoreData save error.");
                songs.removeAll(song);
            }
        }
    }
    if (index < 0 || index >= songs.size() || !songs.at(index) || songs.at(index)->musicUUID().isEmpty())
        index = 0;
    PCMediaOperation::sharedPCMediaOperation()->playDeviceMusic(songs, index, true);
}

void QVMediaPlayerViewController_DeviceMediaPlayer::waitForChecks()
{
    checkQueue().waitUntilAllOperationsAreFinished();
}
