#include "PCGracenoteContext.h"

#include "OBLSingleton.h"

PCGracenoteContext::PCGracenoteContext() = default;

PCGracenoteContext::~PCGracenoteContext()
{
    std::thread startThread;
    {
        const std::scoped_lock lock(m_mutex);
        startThread = std::move(m_startThread);
    }
    if (startThread.joinable())
        startThread.join();
}

std::shared_ptr<PCGracenoteContext> PCGracenoteContext::sharedPCGracenoteContext()
{
    return OBLSingleton<PCGracenoteContext>::instance();
}

void PCGracenoteContext::initialize()
{
    const std::scoped_lock lock(m_mutex);
    if (m_started || m_initialized.load())
        return;
    m_started = true;
    m_startThread = std::thread([this] {
        initializeRecognizer();
        m_initialized.store(true);
    });
}

void PCGracenoteContext::shutdown()
{
    std::thread startThread;
    {
        const std::scoped_lock lock(m_mutex);
        startThread = std::move(m_startThread);
        m_started = false;
    }
    if (startThread.joinable())
        startThread.join();
    m_initialized.store(false);
}

void PCGracenoteContext::initializeRecognizer() {}
