#pragma once
// One copy of a program per session, held by a lock file: in the user's
// runtime folder, or, where none is set, in a folder of the user's own state
// that no other user can reach, the file naming this machine (the state
// folder may be shared by machines on the network); never in a folder below
// /tmp that any user could have made first. A copy of the same program in
// another session (another runtime folder, or another home without one)
// holds a lock of its own. Whoever asks whether the program runs here, or
// ends it, asks this lock, never the list of processes: every session's copy
// runs the same executable.
#include <QLockFile>
#include <QProcessEnvironment>
#include <QString>

class OBLSessionLock
{
public:
    // The lock file of the program called name in the session of that
    // environment (the runtime folder, the state folder and the home it names).
    static QString path(const QString& name,
                        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // The process of ours that holds the lock file at lockPath; -1 when there
    // is none, or its holder has ended (or its process id now runs another
    // program), or it was taken on another machine.
    static qint64 holder(const QString& lockPath);

    explicit OBLSessionLock(const QString& name);
    OBLSessionLock(const OBLSessionLock&) = delete;
    OBLSessionLock& operator=(const OBLSessionLock&) = delete;

    // Takes the lock, or one whose holder has gone, however old; false while
    // a running program holds it, or when the lock file cannot be made or
    // written (error() tells which). It is let go when the object goes.
    bool tryLock();
    // Why the last tryLock() failed: QLockFile::LockFailedError only when a
    // running program holds the lock.
    QLockFile::LockError error() const { return m_lock.error(); }
    QString fileName() const { return m_lock.fileName(); }

private:
    QLockFile m_lock;
    QString m_privateFolder;
};
