#pragma once
// How the library's playlist changes reach the phones' copies: every known
// phone's sync database, connected or not, one transaction per database and
// change. Callers hold no lock of the media database meanwhile: the phones'
// databases come first in the lock order, and a stamped date's
// notification leads the state pool into them.
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"

#include <QStringList>
#include <QVariantList>

#include <functional>

namespace PCPlaylistPhoneCopies {

inline void forEachPhoneInTransaction(const std::function<void(PCDeviceSyncDatabase&)>& work)
{
    for (const PCDeviceSyncDatabasePtr& database :
         PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray()) {
        if (!database)
            continue;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            db.beginTransaction();
            work(db);
            db.commit();
        });
    }
}

// Deletes the memberships of the songs, of one playlist or of all, in ID
// lists the statement can bind.
inline void deleteMemberships(PCDeviceSyncDatabase& db, const QStringList& musicIDs, const QString& playlistID)
{
    for (const QStringList& chunk : PCMediaDatabase::sqlArrayForIDs(musicIDs)) {
        QVariantList arguments;
        QString sql;
        if (playlistID.isNull()) {
            sql = QStringLiteral("DELETE FROM devicePlaylistIDs WHERE musicID IN (%1)");
        } else {
            sql = QStringLiteral("DELETE FROM devicePlaylistIDs WHERE playlistID = ? AND musicID IN (%1)");
            arguments.append(playlistID);
        }
        for (const QString& id : chunk)
            arguments.append(id);
        db.executeUpdate(sql.arg(PCMediaDatabase::sqlPlaceholders(chunk.size())), arguments);
    }
}

// The same in the media database and the playlist collection, in one
// transaction that is over before the caller goes on to the phones.
void deleteLibraryMemberships(const QStringList& musicIDs, const QString& playlistID);

} // namespace PCPlaylistPhoneCopies
