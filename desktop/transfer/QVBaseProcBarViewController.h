#pragma once
// One bar of the progress strip, tagged with the key (uuid) of the
// operation it shows. The bar interface (start, progressing, finishProgress,
// deviceVanished) may be called from any thread: the bar's state changes at
// once and each bar moves its view work to the main thread itself. In the
// base the interface only keeps that state.
#include "OBLViewController.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QVProcBarDelegate;

class QVBaseProcBarViewController : public OBLViewController,
                                    public std::enable_shared_from_this<QVBaseProcBarViewController>
{
    Q_OBJECT
public:
    // The kinds QVProcBarViewController::showProBarVC makes; any kind other
    // than 0 and 1 is a wait bar.
    enum Kind : int { DeviceBar = 0, CommonBar = 1, WaitBar = 2 };

    QVBaseProcBarViewController(int kind, int commonType, const QString& operationID);
    ~QVBaseProcBarViewController() override;

    int kind() const { return m_kind; }
    int commonType() const { return m_commonType; }
    QString uuid() const;
    void setUuid(const QString& uuid);
    QString operationID() const { return uuid(); }

    virtual void start(const QString& title);
    // progress from 0 to 1 (clamped); a null title keeps the title.
    virtual void progressing(double progress, const QString& title);
    virtual void finishProgress();
    virtual void restoreToInitial() {}
    virtual void updateSyncButnState(bool) {}
    virtual void deviceVanished() {}
    // The base bar does nothing with the block and answers NO.
    virtual bool executeProcBarVCBlock(const std::function<void()>& block, bool isBreak);

    // The common bar's delegate, not owned.
    std::shared_ptr<QVProcBarDelegate> progressDelegate() const;
    void setProgressDelegate(const std::shared_ptr<QVProcBarDelegate>& delegate);

    QString title() const;
    double fraction() const;
    bool isStarted() const;
    bool isFinished() const;

    // Set by the strip when it lets the bar go (dropped or replaced): a task
    // waiting for the bar to fill stops waiting.
    void markDropped();
    bool isDropped() const;
    // The value the bar's indicator shows (main thread writes it).
    double shownFraction() const;

    // How long a task waits for the bar to show its end; the main thread
    // normally shows it within one turn of its event loop.
    static inline constexpr std::chrono::seconds fillWaitLimit{10};

protected:
    // Main thread: show the state now held.
    virtual void updateView() {}
    void scheduleViewUpdate();
    // Main thread: the indicator now shows this value.
    void setShownFraction(double value);
    // Until the indicator shows 1.0, the bar was dropped, or the wait limit
    // passed (or quit interrupted the clock); true when it shows 1.0.
    bool waitUntilComplete();
    void setFinished();
    // The title the bar now shows, for title().
    void setTitleState(const QString& title);
    // Sets the title only where none was set yet; the title the bar has then.
    QString adoptTitleIfNone(const QString& title);

private:
    const int m_kind;
    const int m_commonType;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QString m_uuid;
    QString m_title;
    double m_fraction = 0.0;
    double m_shownFraction = 0.0;
    bool m_started = false;
    bool m_finished = false;
    bool m_dropped = false;
    std::weak_ptr<QVProcBarDelegate> m_progressDelegate;
    // Made with the bar: Qt creates an object's guard data on the first
    // QPointer to it, and the task threads that drive a bar take QPointers
    // while the main thread takes its own. Made here, it exists before any
    // thread sees the bar.
    const QPointer<QVBaseProcBarViewController> m_guard{this};
};
