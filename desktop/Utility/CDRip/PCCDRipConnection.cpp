#include "PCCDRipConnection.h"

#include "OBLMainThread.h"
#include "PCCDRipTask.h"
#include "PCCDRipper.h"

#include <QCoreApplication>
#include <QThread>

#include <QList>

namespace {

struct Ripper
{
    uint64_t id = 0;
    std::shared_ptr<PCCDRipConnection> connection;
    QThread* thread = nullptr;
};

struct Rippers
{
    std::mutex mutex;
    QList<Ripper> running;
    uint64_t nextID = 1;
};

Rippers& rippers()
{
    static Rippers shared;
    return shared;
}

// What became of one call.
enum class CallState { Waiting, Running, Done, Refused };

} // namespace

PCCDRipConnection::PCCDRipConnection(std::weak_ptr<PCCDRipTask> task, uint64_t generation)
    : m_task(std::move(task)), m_generation(generation)
{
}

PCCDRipConnection::~PCCDRipConnection() = default;

bool PCCDRipConnection::call(const std::function<void(PCCDRipTask&)>& step) const
{
    auto state = std::make_shared<CallState>(CallState::Waiting);
    {
        const std::scoped_lock lock(m_mutex);
        if (m_closed)
            return false;
    }
    std::shared_ptr<const PCCDRipConnection> self = shared_from_this();
    OBLMainThread::async([self, state, step] {
        const std::shared_ptr<PCCDRipTask> task = self->m_task.lock();
        bool runs = false;
        {
            const std::scoped_lock lock(self->m_mutex);
            runs = *state == CallState::Waiting && !self->m_closed && task
                   && task->connectionGeneration() == self->m_generation;
            *state = runs ? CallState::Running : CallState::Refused;
        }
        // Unlocked: the step may close this channel.
        if (runs)
            step(*task);
        {
            const std::scoped_lock lock(self->m_mutex);
            if (runs)
                *state = CallState::Done;
        }
        self->m_wake.notify_all();
    });
    std::unique_lock lock(m_mutex);
    // A call under way is waited for even when its own step closes the channel.
    m_wake.wait(lock, [&] {
        return *state == CallState::Done || *state == CallState::Refused
               || (m_closed && *state == CallState::Waiting);
    });
    if (*state == CallState::Waiting)
        *state = CallState::Refused;
    return *state == CallState::Done;
}

void PCCDRipConnection::close()
{
    {
        const std::scoped_lock lock(m_mutex);
        m_closed = true;
    }
    m_wake.notify_all();
}

bool PCCDRipConnection::isClosed() const
{
    const std::scoped_lock lock(m_mutex);
    return m_closed;
}

QList<PCCDSectorRange> PCCDRipConnection::sectors() const
{
    QList<PCCDSectorRange> ranges;
    call([&ranges](PCCDRipTask& task) { ranges = task.sectors(); });
    return ranges;
}

QString PCCDRipConnection::deviceName() const
{
    QString name;
    call([&name](PCCDRipTask& task) { name = task.deviceName(); });
    return name;
}

void PCCDRipConnection::ripperReady(PCCDRipper& ripper)
{
    call([&ripper](PCCDRipTask& task) { task.ripperReady(ripper); });
}

void PCCDRipConnection::setStarted(bool started)
{
    call([started](PCCDRipTask& task) { task.setStarted(started); });
}

void PCCDRipConnection::updateProgress(float percent)
{
    call([percent](PCCDRipTask& task) { task.updateProgress(percent); });
}

bool PCCDRipConnection::shouldStop() const
{
    bool stop = true;
    call([&stop](PCCDRipTask& task) { stop = task.shouldStop(); });
    return stop;
}

void PCCDRipConnection::setStopped(bool stopped)
{
    call([stopped](PCCDRipTask& task) { task.setStopped(stopped); });
}

void PCCDRipConnection::setCompleted(bool completed)
{
    call([completed](PCCDRipTask& task) { task.setCompleted(completed); });
}

void PCCDRipConnection::setFailed(const QString& reason)
{
    call([reason](PCCDRipTask& task) { task.setFailed(reason); });
}

void PCCDRipConnection::startRipper(const std::shared_ptr<PCCDRipConnection>& connection)
{
    Rippers& all = rippers();
    // No ripper outlives the application.
    static const bool reapedAtQuit = [] {
        qAddPostRoutine(&PCCDRipConnection::closeAllAndWait);
        return true;
    }();
    (void)reapedAtQuit;
    Ripper ripper;
    ripper.connection = connection;
    ripper.thread = QThread::create([connection] { PCCDRipper::connectWithTask(connection.get()); });
    {
        const std::scoped_lock lock(all.mutex);
        ripper.id = all.nextID++;
        all.running.append(ripper);
    }
    const uint64_t id = ripper.id;
    // Reaped on the main thread once it has ended; closeAllAndWait may have
    // reaped it already.
    QObject::connect(ripper.thread, &QThread::finished, QCoreApplication::instance(), [id] {
        QThread* ended = nullptr;
        {
            const std::scoped_lock lock(rippers().mutex);
            QList<Ripper>& list = rippers().running;
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (list.at(i).id == id) {
                    ended = list.takeAt(i).thread;
                    break;
                }
            }
        }
        if (ended) {
            ended->wait();
            delete ended;
        }
    }, Qt::QueuedConnection);
    ripper.thread->setObjectName(QStringLiteral("CD ripper"));
    ripper.thread->start();
}

void PCCDRipConnection::closeAllAndWait()
{
    QList<Ripper> list;
    {
        const std::scoped_lock lock(rippers().mutex);
        list.swap(rippers().running);
    }
    for (const Ripper& ripper : list)
        ripper.connection->close();
    for (const Ripper& ripper : list) {
        ripper.thread->wait();
        delete ripper.thread;
    }
}

int PCCDRipConnection::runningRippers()
{
    const std::scoped_lock lock(rippers().mutex);
    return int(rippers().running.size());
}
