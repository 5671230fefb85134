#include "PCWalCheckpointer.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <utility>

PCWalCheckpointer::PCWalCheckpointer(sqlite3* connection, QString path, int pages)
    : m_connection(connection), m_path(std::move(path)), m_pages(pages)
{
    // Replaces the connection's automatic checkpoints, which are a hook too.
    sqlite3_wal_hook(m_connection, &PCWalCheckpointer::logGrew, this);
}

PCWalCheckpointer::~PCWalCheckpointer()
{
    sqlite3_wal_autocheckpoint(m_connection, m_pages);
    {
        const std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_wanted.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

int PCWalCheckpointer::backgroundCheckpoints()
{
    const std::scoped_lock lock(m_mutex);
    return m_backgroundCheckpoints;
}

// Called on the committing thread after each commit, with the log's size.
int PCWalCheckpointer::logGrew(void* self, sqlite3* connection, const char* name, int pages)
{
    auto& checkpointer = *static_cast<PCWalCheckpointer*>(self);
    {
        std::unique_lock lock(checkpointer.m_mutex);
        if (pages < checkpointer.m_pages) {
            // The log started over: what a round copied was of the old one.
            if (checkpointer.m_round == Round::copied)
                checkpointer.m_round = Round::none;
            return SQLITE_OK;
        }
        // Below the bound the thread's rounds follow the log, each copying
        // what came since the last one, until what is left is short enough
        // to finish here, where it needs the disk for little time.
        const bool belowBound = pages < 2 * checkpointer.m_pages;
        if (belowBound && checkpointer.m_round == Round::copying)
            return SQLITE_OK;
        const bool shortRest = checkpointer.m_round == Round::copied
                               && pages - checkpointer.m_copiedPages <= checkpointer.m_pages / 16;
        if (belowBound && !shortRest) {
            checkpointer.m_round = Round::copying;
            ++checkpointer.m_rounds;
            if (!checkpointer.m_thread.joinable()) {
                checkpointer.m_running = true;
                checkpointer.m_thread = std::thread([&checkpointer] { checkpointer.run(); });
            }
            lock.unlock();
            checkpointer.m_wanted.notify_all();
            return SQLITE_OK;
        }
        checkpointer.m_round = Round::none;
        // A checkpoint of the thread's still running would make this one
        // give up at once.
        checkpointer.m_wanted.wait(lock, [&checkpointer] { return !checkpointer.m_running; });
    }
    // What the thread copied is synced already; the rest is short. A busy
    // checkpoint (another connection's) is no error of the commit.
    sqlite3_wal_checkpoint_v2(connection, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

void PCWalCheckpointer::run()
{
    sqlite3* own = nullptr;
    // A new connection finds the log only once it reads the file: until
    // then its checkpoints copy nothing. That read holds a snapshot of the
    // log, which keeps it from starting over; so it counts as running, and a
    // committing connection at the bound waits for it as for a round.
    // (The thread is started as running: see logGrew.)
    if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &own, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(own, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(own);
        own = nullptr;
    }
    std::unique_lock lock(m_mutex);
    m_running = false;
    m_wanted.notify_all();
    for (;;) {
        m_wanted.wait(lock, [this] { return m_stopping || m_round == Round::copying; });
        if (m_stopping)
            break;
        m_running = true;
        const quint64 round = m_rounds;
        lock.unlock();
        int copied = 0;
        if (own)
            sqlite3_wal_checkpoint_v2(own, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, &copied);
        lock.lock();
        m_copiedPages = std::max(copied, 0);
        m_running = false;
        m_wanted.notify_all();
        ++m_backgroundCheckpoints;
        // The committing connection may have checkpointed on its own
        // meanwhile and started a new round, which this pass did not finish.
        if (m_round == Round::copying && m_rounds == round)
            m_round = Round::copied;
    }
    lock.unlock();
    sqlite3_close(own);
}
