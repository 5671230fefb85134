#include "PCDatabaseOperation.h"

#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"

std::shared_ptr<PCDatabaseOperation> PCDatabaseOperation::sharedPCDatabaseOperation()
{
    return OBLSingleton<PCDatabaseOperation>::instance();
}

void PCDatabaseOperation::getAllIDsInPlaylist(QList<PCMediaFilePtr>& array)
{
    const QList<PCMusicPlaylistIDs> rows = PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDs();
    if (rows.isEmpty())
        return;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto context = store->getManagedObjectContextForCurrentThread();
    for (const PCMusicPlaylistIDs& row : rows) {
        if (m_stopReadPlaylist.load())
            return;
        array.append(store->fetchMediaFiles(context, VLPredicate::equal(QStringLiteral("mediaID"), row.musicID()), {}, 1));
    }
}
