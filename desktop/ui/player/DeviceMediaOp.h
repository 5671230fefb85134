#pragma once
// The copy of single phone files for playback, on the application task
// queue (operation type 107, a phone task like the others): each request a
// map of "from" and "to", direction 1 from the phone to this computer,
// 0 the other way. Before it copies, the room in the playback folder is
// checked against the files' sizes; a copy that does not fit is refused
// with the low-space box (statok false). A file fetched from the phone lands
// under a temporary name and takes its own only when whole, so a failed copy
// leaves nothing and succeeded() says so.
#include "QVOBLTask.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class PCDevice;
class QVBaseProcBarViewController;

class DeviceMediaOp : public QVOBLTask
{
public:
    static constexpr int DirectionToPhone = 0;
    static constexpr int DirectionFromPhone = 1;

    // initWithParam:t: (requests, direction); statok starts true.
    DeviceMediaOp(QList<QVariantMap> param, int opt);
    ~DeviceMediaOp() override;

    bool statok() const { return m_statok.load(); }
    bool isCancel() const { return m_isCancel.load(); }
    void setIsCancel(bool cancel) { m_isCancel.store(cancel); }
    // Every request was copied whole (and none was refused).
    bool succeeded() const { return m_succeeded.load(); }
    // Any thread: the copy in progress goes on; only the closing 100 is
    // left out.
    void cancelOperation();
    // Any thread, when the phone went: every fetch from the phone under way
    // is cancelled, its transfer stopped and its partial file dropped; its
    // caller plays nothing (phoneWentAway).
    static void cancelFetchesFromPhone();
    bool phoneWentAway() const { return m_phoneGone.load(); }
    // The bar at that percent (at least 1).
    void setProcess(double percent);

    // The folder copies go to: "Zelto_MediaPlayer" in the application's data
    // folder.
    static QString playbackFolder();
    // Bytes free to the user on the disk of that folder. Tests put a source
    // of their own in place; an empty one restores the disk's.
    static qint64 freeSpace(const QString& folder);
    using FreeSpaceSource = std::function<qint64(const QString& folder)>;
    static void setFreeSpaceSource(FreeSpaceSource source);

    // The caller's whole sequence for one song: the task made, queued on the
    // application task queue with its key as uuid, and waited for (this task
    // only, never the whole queue). Never on the main thread, where showing
    // the bar would wait for the waiting thread: there it copies nothing and
    // answers false. True when the file now lies at "to".
    static bool copyFromPhone(const QString& to, const QString& from);

protected:
    void main() override;

private:
    // The size of the phone file of "from"; -1 once the phone is gone.
    qint64 neededBytes(const QString& from) const;
    bool getOne(const QString& to, const QString& from);

    const QList<QVariantMap> m_param;
    const int m_opt;
    std::atomic<bool> m_statok{true};
    std::atomic<bool> m_isCancel{false};
    std::atomic<bool> m_succeeded{false};
    std::atomic<bool> m_phoneGone{false};
    mutable std::mutex m_barLock;
    // The phone of the fetch under way, for a stop from another thread.
    std::shared_ptr<PCDevice> m_fetchDevice;
    std::shared_ptr<QVBaseProcBarViewController> m_bar;
};
