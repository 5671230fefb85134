#include "OBLImageFile.h"

#include <QBuffer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

int niceOfThisThread()
{
    return getpriority(PRIO_PROCESS, id_t(gettid()));
}

class Chooser;

// Made once, on the main thread, and kept to the end: read without a lock,
// which a thread of lowered priority could hold.
std::atomic<Chooser*> theChooser{nullptr};

// Runs the handler choices of threads of lowered priority, one at a time.
class Chooser
{
public:
    Chooser()
        : m_nice(niceOfThisThread())
        , m_thread([this] { serve(); })
    {
    }

    ~Chooser()
    {
        theChooser.store(nullptr);
        {
            const std::scoped_lock lock(m_mutex);
            m_stopping = true;
        }
        m_ready.notify_all();
        m_thread.join();
    }

    bool isAbove(int nice) const { return nice > m_nice; }

    // Returns once the choice has run.
    void choose(const std::function<void()>& choice)
    {
        bool done = false;
        std::unique_lock lock(m_mutex);
        m_jobs.push_back([&] {
            choice();
            const std::scoped_lock doneLock(m_mutex);
            done = true;
            m_done.notify_all();
        });
        m_ready.notify_one();
        m_done.wait(lock, [&] { return done; });
    }

private:
    void serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_ready.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            const std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const int m_nice;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_done;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

OBLImageFile::OBLImageFile(const QString& path, Choice choice)
    : m_file(path)
{
    // The device's buffer keeps what a peek read.
    if (m_file.open(QIODevice::ReadOnly))
        (void)m_file.peek(4096);
    m_reader.setDecideFormatFromContent(choice == Choice::byContent);
    m_reader.setDevice(&m_file);
    const auto chooseHere = [this] {
        m_chosenOn = gettid();
        (void)m_reader.canRead();
    };
    Chooser* elsewhere = theChooser.load();
    if (elsewhere && elsewhere->isAbove(niceOfThisThread()))
        elsewhere->choose(chooseHere);
    else
        chooseHere();
}

QByteArray OBLImageFile::formatOf(const QString& path)
{
    OBLImageFile file(path);
    return file.reader().canRead() ? file.reader().format() : QByteArray();
}

void OBLImageFile::loadImageHandlers()
{
    QByteArray nothing(64, '\0');
    QBuffer device(&nothing);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    (void)reader.canRead();
    static std::once_flag started;
    std::call_once(started, [] {
        static Chooser chooser;
        theChooser.store(&chooser);
    });
}
