#pragma once
// A USB event source that a test drives: the devices present at the start,
// then arrivals and removals pushed one at a time, handed to the scanner's
// monitor thread in order.
#include "USBEventSource.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class ScriptedUSBBus
{
public:
    static USBDeviceEvent device(const QString& devpath, quint16 vid, quint16 pid, const QString& serial,
                                 quint32 location)
    {
        return {USBDeviceEvent::Action::Added, devpath, vid, pid, serial, location};
    }

    // Present before the scanner starts.
    void setPresent(std::vector<USBDeviceEvent> devices)
    {
        const std::scoped_lock lock(m_lock);
        m_present = std::move(devices);
    }
    void plug(const USBDeviceEvent& device) { push(device); }
    void unplug(const QString& devpath)
    {
        USBDeviceEvent removal;
        removal.action = USBDeviceEvent::Action::Removed;
        removal.devpath = devpath;
        push(removal);
    }
    // How many sources are listening now (one per running monitor).
    int listeners() const
    {
        const std::scoped_lock lock(m_lock);
        return m_listeners;
    }

    std::unique_ptr<USBEventSource> makeSource();

private:
    class Source;
    void push(const USBDeviceEvent& event)
    {
        const std::scoped_lock lock(m_lock);
        m_events.push_back(event);
        m_changed.notify_all();
    }

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<USBDeviceEvent> m_present;
    std::deque<USBDeviceEvent> m_events;
    int m_listeners = 0;
};

class ScriptedUSBBus::Source : public USBEventSource
{
public:
    explicit Source(ScriptedUSBBus& bus) : m_bus(bus) { }
    ~Source() override
    {
        if (m_open) {
            const std::scoped_lock lock(m_bus.m_lock);
            --m_bus.m_listeners;
        }
    }
    bool open() override
    {
        const std::scoped_lock lock(m_bus.m_lock);
        ++m_bus.m_listeners;
        m_open = true;
        return true;
    }
    std::vector<USBDeviceEvent> enumerate() override
    {
        const std::scoped_lock lock(m_bus.m_lock);
        return m_bus.m_present;
    }
    std::optional<USBDeviceEvent> next() override
    {
        std::unique_lock lock(m_bus.m_lock);
        m_bus.m_changed.wait(lock, [this] { return m_interrupted || !m_bus.m_events.empty(); });
        if (m_interrupted)
            return std::nullopt;
        USBDeviceEvent event = m_bus.m_events.front();
        m_bus.m_events.pop_front();
        return event;
    }
    void interrupt() override
    {
        const std::scoped_lock lock(m_bus.m_lock);
        m_interrupted = true;
        m_bus.m_changed.notify_all();
    }

private:
    ScriptedUSBBus& m_bus;
    bool m_open = false;
    bool m_interrupted = false; // under the bus lock
};

inline std::unique_ptr<USBEventSource> ScriptedUSBBus::makeSource()
{
    return std::make_unique<Source>(*this);
}
