#include "ChannelTestOwner.h"

#include "LoopbackRelay.h"
#include "SyncToolProcess.h"

ChannelTestOwner::ChannelTestOwner(const SyncToolProcess* tool)
    : m_tool(tool)
{
}

ChannelTestOwner::~ChannelTestOwner() = default;

void ChannelTestOwner::setIsInOBL(bool inOBL)
{
    m_inOBL = inOBL;
}

void ChannelTestOwner::setStartServerOutput(const QString& output)
{
    std::lock_guard lock(m_lock);
    startServerOutput = output;
}

void ChannelTestOwner::setFailingForwards(const QList<int>& ports)
{
    std::lock_guard lock(m_lock);
    failingForwards = ports;
}

void ChannelTestOwner::record(const QString& event)
{
    {
        std::lock_guard lock(m_lock);
        m_events << event;
    }
    m_changed.notify_all();
}

QStringList ChannelTestOwner::events() const
{
    std::lock_guard lock(m_lock);
    return m_events;
}

int ChannelTestOwner::count(const QString& event) const
{
    std::lock_guard lock(m_lock);
    return int(m_events.count(event));
}

bool ChannelTestOwner::waitFor(const QString& event, int count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, limit, [&] { return m_events.count(event) >= count; });
}

std::optional<QString> ChannelTestOwner::executeAdbTask(const QStringList& args, int, OBLError*)
{
    record(QStringLiteral("adb ") + args.join(QLatin1Char(' ')));
    return QString();
}

std::optional<QString> ChannelTestOwner::executeServerAdbTask(const QStringList& args, int, OBLError*)
{
    record(QStringLiteral("server ") + args.join(QLatin1Char(' ')));
    std::lock_guard lock(m_lock);
    // The bridge lists the phone while it is plugged.
    if (args == QStringList{QStringLiteral("devices")})
        return QStringLiteral("List of devices attached\n") + (m_listed ? deviceID() + QStringLiteral("\tdevice\n") : QString());
    return startServerOutput;
}

bool ChannelTestOwner::forwardPort(int* localPort, int remotePort)
{
    record(QStringLiteral("forward %1").arg(remotePort));
    std::lock_guard lock(m_lock);
    if (failingForwards.contains(remotePort))
        return false;
    if (!m_tool)
        return true;
    // The relay picks a free port; the forward moves the local port to it,
    // as a busy port moves to the next slot.
    auto relay = std::make_unique<LoopbackRelay>(m_tool->portSocket(remotePort));
    *localPort = relay->port();
    m_relays[remotePort] = std::move(relay);
    return true;
}

bool ChannelTestOwner::forward9088(int* localPort)
{
    if (*localPort <= 0)
        *localPort = m_forwardPort;
    if (*localPort <= 0)
        return false;
    if (!forwardPort(localPort, 9088))
        return false;
    m_forwardPort = *localPort;
    return true;
}

int ChannelTestOwner::allocPort(int remotePort)
{
    record(QStringLiteral("alloc %1").arg(remotePort));
    std::lock_guard lock(m_lock);
    return m_nextSlot++;
}

void ChannelTestOwner::releasePort(int localPort)
{
    record(QStringLiteral("release %1").arg(localPort));
}

void ChannelTestOwner::deviceEnteredOBL()
{
    record(QStringLiteral("entered"));
}

void ChannelTestOwner::deviceLeftOBL(bool notifyApp)
{
    record(notifyApp ? QStringLiteral("left notify") : QStringLiteral("left quiet"));
}

void ChannelTestOwner::deviceSyncStarted()
{
    record(QStringLiteral("sync started"));
}

void ChannelTestOwner::deviceSyncStopped()
{
    record(QStringLiteral("sync stopped"));
}

void ChannelTestOwner::cancelMount()
{
    record(QStringLiteral("cancel mount"));
}
