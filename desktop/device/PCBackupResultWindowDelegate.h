#pragma once
// How a backup or restore run shows its result window: the home pages own the
// window and give one of these when their code is loaded; the run only says
// what to show and reads the answer. Called on the run's thread; the window
// itself is shown on the main thread and waited for like any dialog.
#include <QList>
#include <QString>

#include <functional>

class PCBackupResultWindowDelegate
{
public:
    // The window's answers the run acts on.
    static constexpr int ResultClose = 1;
    static constexpr int ResultDeleteBackup = 8;

    // The home pages' delegate, or null (nothing is shown and the answer is
    // ResultClose).
    static PCBackupResultWindowDelegate* shared();
    static void setShared(PCBackupResultWindowDelegate* delegate);

    // Shows the result of the categories done (and those not done) for the
    // phone, in place of the window with the key previous; made is told the
    // new window's key before it shows. Returns the window's answer.
    virtual int showBackupResult(const QList<qint32>& result, bool isBackup, const QString& deviceName,
                                 const QList<qint32>& notDone, const QString& previous,
                                 const std::function<void(const QString& key)>& made) = 0;

protected:
    ~PCBackupResultWindowDelegate() = default;
};
