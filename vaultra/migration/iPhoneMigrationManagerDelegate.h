#pragma once
// What the desktop application hears of a migration. Every operation is
// optional (answers() says which ones a delegate has). The notices arrive on
// the migration queue's worker thread, without a hop to the main thread;
// iPhoneMigrationError comes from the thread that called restore().
//
// Kinds: 1 contact groups, 2 contacts, 3 calendar events, 4 messages,
// 5 iTunes playlists, 6 camera roll, 7 wallpaper, 8 bookmarks, 9 call log,
// 10 application list, 0 the whole migration.
#include <QtGlobal>

class iPhoneMigrationManagerDelegate
{
public:
    enum class Method {
        iPhoneMigrationStart,
        iPhoneMigrationProgress,
        iPhoneMigrationEnd,
        iPhoneMigrationError,
        iPhoneMigrationFailedASyncDoing,
    };

    virtual ~iPhoneMigrationManagerDelegate();
    virtual bool answers(Method method) const;

    virtual void iPhoneMigrationStart(int kind);
    // progress: percent of the kind's bar (groups, contacts and the call log share one).
    virtual void iPhoneMigrationProgress(int kind, quint32 progress);
    virtual void iPhoneMigrationEnd(int kind, bool byCancel);
    // The phone lacks the room for the playlists' and camera roll's files.
    virtual void iPhoneMigrationError();
    virtual void iPhoneMigrationFailedASyncDoing();
};
