#pragma once
// The phone's end of the ACM serial tunnel on a pseudo-terminal: the tunnel
// opens the terminal's line (linePath()) as it would a cdc_acm tty, and this
// end reads the frames from the master side. Payloads are unscrambled with
// the tunnel's own key table; each data frame is counted, and echoed back on
// its channel in echo mode. In relay mode the phone's service stands behind
// the line: each channel gets a connection of its own to the service's
// abstract socket, the service's answers go back as frames of that channel,
// and the service closing a connection sends the channel's bye (a bye from
// the desktop closes the connection). Tests also write frames or raw bytes
// of their own. One thread reads and relays.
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
    enum class Mode { Sink, Echo, Relay };

    // keepPayloads: remember every payload for payloadOf() (off for long runs).
    explicit FakeAcmPhone(Mode mode, bool keepPayloads = true);
    // Relay mode to the service's abstract socket. Without a master, on a
    // terminal of its own; with one (a device node's terminal made elsewhere,
    // such as umockdev's), on a duplicate of it, linePath naming the node.
    FakeAcmPhone(const QString& serviceSocket, int masterFd = -1, const QString& linePath = {});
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
    // Relay mode: connections made to the service so far.
    int relayedChannels() const;

    // Writes a channel's data as frames of at most 2042 bytes, scrambled.
    bool sendData(int channelId, const QByteArray& plain);
    static QByteArray framesFor(int channelId, const QByteArray& plain);
    bool sendRaw(const QByteArray& bytes);

private:
    void run();
    void handleFrame(int channelId, int length, const char* payload);
    void relayFrame(int channelId, const QByteArray& plain);
    // The service's answer on a channel's connection; false once it closed.
    bool relayAnswer(int channelId, int fd);
    void closeRelay(int channelId);
    void sendBye(int channelId);

    const Mode m_mode;
    const QString m_serviceSocket;
    // Relay connections by channel (the reading thread's own).
    QHash<int, int> m_relays;
    std::atomic<int> m_relayedChannels{0};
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
