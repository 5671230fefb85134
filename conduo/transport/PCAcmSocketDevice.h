#pragma once
// The ACM serial tunnel: a phone that offers a USB modem (cdc_acm) line
// instead of adb has its web service reached through it. The tunnel listens
// on 127.0.0.1 (12306 or the next free port), makes every accepted TCP
// connection a numbered channel, and carries the channels' bytes over the
// one serial line in frames: channel id (4 bytes, big-endian), payload
// length (2 bytes), payload XORed with the channel's key. Frames from the
// phone go back to the connection of their channel; a frame of length 0 is
// a bye that closes it.
//
// Threads: one socket thread accepts and reads the channel connections; one
// serial thread reads the line and reassembles frames. The scanner creates
// the tunnel, calls deviceDetect(), and deviceVanish() on unplug (which joins
// both threads). Payloads are never logged, only channel ids and lengths.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class AcmLineFinder;
class AcmSocketDelegate;
class OBLNotification;

class PCAcmSocketDevice
{
public:
    static constexpr int firstPort = 12306;
    static constexpr int maxPayload = 2042;
    static constexpr int headerSize = 6;
    static constexpr quint16 closeLength = 0xFFFF;
    static constexpr int maxChannelId = 99998;
    // Channels more than this many ids old are retired as new ones come.
    static constexpr int channelWindow = 100;
    // A serial read takes at most this much.
    static constexpr int serialReadSize = 4096;

    // finder: where the phone's serial lines are (the udev one when null);
    // locationID: the phone's USB location, handed over by the scanner.
    PCAcmSocketDevice(AcmSocketDelegate* delegate, quint32 locationID, std::shared_ptr<AcmLineFinder> finder = {});
    // Shuts down what deviceVanish() has not.
    ~PCAcmSocketDevice();
    PCAcmSocketDevice(const PCAcmSocketDevice&) = delete;
    PCAcmSocketDevice& operator=(const PCAcmSocketDevice&) = delete;

    // Finds the serial line: up to 10 tries, one second apart on the clock.
    bool isAcmDevice();
    // Takes the newest cdc_acm line of the phone (the greatest device number).
    void initBSD();
    // Opens the line, listens, announces the desktop side (<0,0>).
    bool deviceDetect();
    bool initPort(const QString& devicePath);
    bool reOpenCom();
    // Listens from sockectPort up; the port found stays in sockectPort.
    bool doListenSocket();
    bool listenSocket(int port);
    // "DORELISTENSOCKET": closes every channel and listens again on the same port.
    void doReListen(const OBLNotification* notification);

    // Frames a scrambled payload onto the line; false when the line is not
    // open or a frame could not be written even after reopening it.
    bool writeToAcm(int channelId, const QByteArray& scrambled);
    bool initApkAcm();
    bool closeApkAcm();
    void sendByeWithCid(int channelId);

    // Unplug: refuses new work, closes the line, every channel and the
    // listener, and joins the threads.
    bool deviceVanish();
    void exitSocket();

    // The payload scrambling, the same both ways and on the phone's end.
    static quint8 getKey(int channelId);
    static QByteArray dataXOR(const QByteArray& data, int channelId);

    QString currentSerialNumber() const;
    void setCurrentSerialNumber(const QString& serialNumber);
    int sockedId() const { return m_sockedId; }
    void setSockedId(int id) { m_sockedId = id; }
    int sockectPort() const { return m_sockectPort; }
    void setSockectPort(int port) { m_sockectPort = port; }
    QString bsdPath() const;
    // Channels open now, for tests and diagnostics.
    int channelCount() const;
    bool outPutRWLog() const { return m_outPutRWLog; }
    QString acmLogPath() const { return m_acmLogPath; }
    QString acmDataLogPath() const { return m_acmDataLogPath; }

private:
    struct Channel;
    struct Listener;
    using ChannelPtr = std::shared_ptr<Channel>;

    void socketThread();
    void serialThread(int fd);
    void wakeSocketThread();
    void acceptChannel(const std::shared_ptr<Listener>& listener);
    void channelReadable(const ChannelPtr& channel);
    void serialDataReceived(const QByteArray& data);
    void serialPortReadDataThread(const QByteArray& data);
    // Unscrambled payload bytes of one channel, to its connection.
    void sendDataToSocket(int channelId, const ChannelPtr& channel, const QByteArray& plain);
    void disconnectSocket(int channelId, const ChannelPtr& channel);
    void disconnectAllChannels();
    bool writeFrame(int channelId, const char* payload, int length, int* savedErrno);
    bool writeControl(int channelId, quint16 length);
    void closePort();
    void stopSocketThread();

    void outputLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void addLogtoFile(const QString& line);
    void writeSocketDataLog(const QString& line);

    AcmSocketDelegate* m_delegate;
    std::mutex m_delegateLock;
    const quint32 m_locationID;
    std::shared_ptr<AcmLineFinder> m_finder;
    quint64 m_observer = 0;

    mutable std::mutex m_fieldsLock;
    QString m_currentSerialNumber;
    QString m_bsdPath;
    std::atomic<int> m_sockedId{0};
    std::atomic<int> m_sockectPort{firstPort};

    // The serial line and its read thread.
    std::mutex m_portLock; // opening and closing the line
    std::atomic<int> m_serialFd{-1};
    int m_serialWake = -1;
    std::thread m_serialThread; // reads the line into the inbox
    std::thread m_serialWorker; // takes the inbox apart
    std::mutex m_inboxLock;
    std::condition_variable m_inboxChanged;
    QByteArray m_inbox;
    bool m_inboxEnded = false;
    bool m_inboxStop = false;
    std::mutex m_acmLock; // one frame at a time on the line

    // Reassembly of what the line brought.
    std::mutex m_recDataLock;
    QByteArray m_recData;
    qsizetype m_recDataReadLoc = 0;
    QByteArray m_pendingPlain; // payloads of one channel gathered for one write

    // The listener, the channels and the socket thread.
    mutable std::mutex m_dictionaryLock;
    std::map<int, ChannelPtr> m_dicSocketDic;
    std::shared_ptr<Listener> m_listenSocket; // under m_dictionaryLock
    std::mutex m_socketThreadLock;
    std::thread m_socketThread;
    std::atomic<bool> m_socketThreadStop{false};
    int m_socketWake = -1;
    std::mutex m_readSocketLock; // one payload at a time to the line
    std::mutex m_socketLock;     // one write at a time to the channels

    std::atomic<bool> m_recDataFromSocketOk{false};
    std::atomic<bool> m_isReadingCom{false};
    std::atomic<bool> m_isReadingSocket{false};
    std::atomic<bool> m_isOpeningACM{false};
    std::atomic<bool> m_isReadDeadLine{false};
    std::atomic<bool> m_isClosing{false};

    bool m_outPutRWLog = false;
    QString m_acmLogPath;
    QString m_acmDataLogPath;
    std::mutex m_logLock;
};
