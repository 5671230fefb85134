#pragma once
// Takes the write-ahead log's checkpoints off the thread that commits. Once
// the log holds `pages` pages, a thread of this object copies them into the
// database file and syncs both files through a connection of its own, and
// goes on copying what later commits add, round after round, until what is
// left is short: the committing connection then checkpoints that rest, which
// writes and syncs little, and the log starts over as before. A log that
// grows to twice the size is checkpointed by the committing connection at
// once, so it stays bounded however far the thread falls behind.
//
// The owner makes it after opening its connection and destroys it before
// closing that connection.
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

class PCWalCheckpointer
{
public:
    PCWalCheckpointer(sqlite3* connection, QString path, int pages);
    // Stops the thread (after a checkpoint it is running) and gives the
    // connection back its own checkpoints.
    ~PCWalCheckpointer();
    PCWalCheckpointer(const PCWalCheckpointer&) = delete;
    PCWalCheckpointer& operator=(const PCWalCheckpointer&) = delete;

    // Checkpoints finished on the thread, for tests.
    int backgroundCheckpoints();

private:
    enum class Round { none, copying, copied };

    static int logGrew(void* self, sqlite3* connection, const char* name, int pages);
    void run();

    sqlite3* m_connection;
    const QString m_path;
    const int m_pages;
    std::mutex m_mutex;
    std::condition_variable m_wanted;
    Round m_round = Round::none;
    quint64 m_rounds = 0;
    bool m_running = false;
    // The log's pages the thread's last round had copied (and synced).
    int m_copiedPages = 0;
    bool m_stopping = false;
    int m_backgroundCheckpoints = 0;
    // Started at the first checkpoint: most connections never write that much.
    std::thread m_thread;
};
