#pragma once
// What the folder monitor tests share: a home of their own per case with a
// media database, a manual clock stepped a second at a time, a monitor whose
// batches are recorded instead of refreshing the library, real folders under
// inotify, and the log lines written meanwhile.
#include "OBLTemporaryHome.h"
#include "OBLTestLog.h"
#include "PCMediaMonitor.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <ostream>

class OBLManualClock;
class PCDeviceSyncDatabase;

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

class LibraryMonitorTest : public OBLHomeTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A folder below the home, made with its parents.
    QString folder(const QString& relative) const;
    // One change, one event: a new file is written in a folder no monitor
    // watches and moved into place, as many programs save (written in place,
    // its creation and its close are two events, and the second may reach
    // the monitor after a batch the test has already taken). A file that is
    // there is appended to, its close the one event.
    void touch(const QString& path) const;
    // A category of the library (2 gallery, 4 music).
    static QString addCategory(const QString& name, const QString& path, int type);
    // A phone's sync database with one document folder and its file rows.
    static std::shared_ptr<PCDeviceSyncDatabase> phoneWithDocumentFolder(const QString& uuid,
                                                                         const QString& folderID,
                                                                         const QString& folderPath,
                                                                         const QStringList& files);
    static int documentState(const std::shared_ptr<PCDeviceSyncDatabase>& database, const QString& path);

    // Made on first use, on the manual clock.
    std::shared_ptr<PCMediaMonitor> monitor();
    // Restarted and resumed once, as at start-up.
    std::shared_ptr<PCMediaMonitorTask> startedTask(int kind);

    // Runs the main thread's queued work until done() holds (at most 20 s).
    static bool pumpUntil(const std::function<bool()>& done);
    // One monitor pass per second.
    void advanceSeconds(int seconds);
    // The paths the monitor holds for its next batch, under a monitored folder.
    QStringList heldUnder(const QString& watchFolder);

    QList<PCUpdatedWatchFolders> batches() const;
    // Runs on the monitor's thread with each batch; may throw.
    void setOnBatch(std::function<void(int index)> hook) { m_onBatch = std::move(hook); }
    bool logged(const QString& line);

private:
    std::shared_ptr<OBLManualClock> m_clock;
    std::shared_ptr<PCMediaMonitor> m_monitor;
    mutable std::mutex m_mutex;
    QList<PCUpdatedWatchFolders> m_batches;
    std::function<void(int)> m_onBatch;
    std::shared_ptr<OBLTestLog> m_log = std::make_shared<OBLTestLog>();
};
