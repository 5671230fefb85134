#pragma once
// The firmware task manager: sessions of steps (check-in, download, flash,
// report) run for carrier phones one after another.
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <utility>

class FOTAManager
{
public:
    // addSession step flags.
    enum Step : int { StepCheckIn = 1, StepDownload = 2, StepFlash = 4, StepReport = 8 };

    static std::shared_ptr<FOTAManager> sharedFOTAManager();

    // Clears the cancel flag and, when idle, the session list.
    void resetTask(const QString& task, const QString& extraParams, void* delegate);
    bool isWorking() const;
    void addSession(const QString& serialNumber, int type);
    // Runs the queued sessions.
    void start();

    QList<std::pair<QString, int>> sessions() const;
    int startCount() const;

private:
    mutable std::mutex m_mutex;
    bool m_working = false;
    bool m_cancelled = false;
    int m_starts = 0;
    QList<std::pair<QString, int>> m_sessions;
};
