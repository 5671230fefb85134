#pragma once
// The phone's end of the ACM serial tunnel on a pseudo-terminal: the tunnel
// opens the terminal's line (linePath()) as it would a cdc_acm tty, and this
// end reads the frames from the master side. Payloads are unscrambled with
// the tunnel's own key table; each data frame is counted, and echoed back on
// its channel in echo mode. Tests also write frames or raw bytes of their
// own. One thread reads.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class FakeAcmPhone
{
public:
    enum class Mode { Sink, Echo };

    // keepPayloads: remember every payload for payloadOf() (off for long runs).
    explicit FakeAcmPhone(Mode mode, bool keepPayloads = true);
    // Stops reading and closes both sides.
    ~FakeAcmPhone();
    FakeAcmPhone(const FakeAcmPhone&) = delete;
    FakeAcmPhone& operator=(const FakeAcmPhone&) = delete;

    // The terminal's line, for the tunnel to open.
    QString linePath() const { return m_linePath; }
    int masterFd() const { return m_master; }

    // Payload bytes received on data frames (all channels), unscrambled.
    qint64 bytesReceived() const { return m_bytes; }
    bool waitForBytes(qint64 count, std::chrono::milliseconds limit);
    // Channels whose bye (<id,0>) came, and control frames (<0,len>) seen.
    QList<int> byes() const;
    QList<int> controlLengths() const;
    // The unscrambled payloads of one channel, in order, and the lengths of
    // its data frames; every byte read from the line (kept payloads only).
    QByteArray payloadOf(int channelId) const;
    QList<int> frameLengths(int channelId) const;
    QByteArray rawReceived() const;

    // Writes a channel's data as frames of at most 2042 bytes, scrambled.
    bool sendData(int channelId, const QByteArray& plain);
    static QByteArray framesFor(int channelId, const QByteArray& plain);
    bool sendRaw(const QByteArray& bytes);

private:
    void run();
    void handleFrame(int channelId, int length, const char* payload);

    const Mode m_mode;
    int m_master = -1;
    int m_slaveKeeper = -1; // keeps the line alive until the tunnel opens it
    int m_wake = -1;
    QString m_linePath;
    std::thread m_thread;
    std::atomic<qint64> m_bytes{0};
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    QList<int> m_byes;
    QList<int> m_controls;
    const bool m_keepPayloads;
    QHash<int, QByteArray> m_payloads;
    QHash<int, QList<int>> m_frameLengths;
    QByteArray m_raw;
    std::mutex m_writeLock;
};
