#pragma once
// The music-recognition task manager: workers that convert songs and ask
// the recognition service about them, each on a thread of its own, and tell
// their delegate what they found. The recogniser itself comes with the
// identification subsystem; until one is installed (setFactory) no manager
// can be made and the callers go without recognition. Tests install a
// scripted manager.
#include "GracenoteItem.h"
#include "PCMusiceNode.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>


// What the workers ask and tell, from their own threads. Every call has an
// answer of its own here, so a delegate takes only what it needs.
class PCGracnoteTaskMgrDelegate
{
public:
    virtual ~PCGracnoteTaskMgrDelegate() = default;
    // Asked between songs; YES holds the workers.
    virtual bool gracenoteTaskNeedPause() { return false; }
    virtual void gracenoteTaskReceived(bool, const GracenoteItem&) {}
    // The items one query covered.
    virtual void gracenoteTaskFinished(const QList<PCMusiceNode>&) {}
    // The work ended with the recognition library's error code.
    virtual void gracenoteTaskFinishedCode(qint64) {}
    virtual void gracenoteFailed(const QString&) {}
    // Asked before a query starts.
    virtual bool getSongInfoState() { return false; }
};

class PCGracnoteTaskMgr
{
public:
    using Factory = std::function<std::shared_ptr<PCGracnoteTaskMgr>()>;

    virtual ~PCGracnoteTaskMgr() = default;

    // An idle manager from the factory in force; null when none is installed.
    static std::shared_ptr<PCGracnoteTaskMgr> make();
    // Returns the factory it replaces.
    static Factory setFactory(Factory factory);

    // The delegate must outlive the manager's queries.
    virtual void setDelegate(PCGracnoteTaskMgrDelegate* delegate) = 0;
    // The query source handed to the workers (2: the background cover pass).
    virtual void setGracenoteMgrFrom(int from) = 0;
    // Splits the items over the workers; nothing for an empty list.
    virtual void startQuery(const QList<PCMusiceNode>& items) = 0;
    // Stops every worker and waits for its thread.
    virtual void stopQuery() = 0;
    // Deletes the workers' folder of converted files.
    virtual void clearCache() = 0;
};
