#pragma once
// The local port table: slot i stands for the local TCP port first + i and
// holds a token saying whom the port serves ("<serial>:<remote port>" while
// a forward is being tried, "<serial>:<local port>" once it works, "Port
// conflict" for a port busy on this machine, "empty" when free again).
//
// The first port is 9999 for the first program of the machine that asks; a
// table reserves a block of 64 ports from there (an abstract socket named
// after the block is held as its lock while the table lives), so that two
// programs on one machine, two users' or two profiles', never forward on each
// other's ports: a port one of them still retries after its phone went away
// is never another's phone. CONDUO_FIRST_LOCAL_PORT names the first port
// instead. A port is handed out only when nothing listens on it right now.
//
// A claim writes its token into the slot it hands out, so two claims for
// different tokens never get the same port, however they interleave. A claim
// for a token already in the table gets that slot again.
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

class LocalPortTable
{
public:
    static constexpr int defaultFirstPort = 9999;
    // The size of the block a table reserves, and the prefix of its lock's
    // name ("orbilo-local-ports-<first port>").
    static constexpr int blockSize = 64;
    static constexpr const char* blockLockPrefix = "orbilo-local-ports-";
    // The environment variable that moves the first port (at least 1024, and
    // 64 ports below portLimit).
    static constexpr const char* firstPortVariable = "CONDUO_FIRST_LOCAL_PORT";
    // Forwards use local ports below this one only.
    static constexpr int portLimit = 20000;
    static const QString portConflictToken;
    static const QString emptyToken;
    // Whether a local port may be handed out now.
    using PortCheck = std::function<bool(int port)>;

    // The first port as the class comment says; ports checked on loopback.
    LocalPortTable();
    // A table of the given first port and check (tests).
    LocalPortTable(int firstPort, PortCheck portIsFree);
    ~LocalPortTable();
    LocalPortTable(const LocalPortTable&) = delete;
    LocalPortTable& operator=(const LocalPortTable&) = delete;

    // Nothing on this machine listens on the loopback port, and a listener
    // could take it.
    static bool loopbackPortIsFree(int port);

    // The first slot holding the token or "empty", else a new slot at the
    // end; the token is written into it. When every usable port is taken the
    // answer is portLimit (which no forward accepts) and nothing is written.
    int allocAvailablePort(const QString& token);
    // The port of slot 0.
    int firstPort() const { return m_firstPort; }
    // Writes the token at the port's slot; a port past the end appends a slot.
    void insertAvailablePort(int port, const QString& token);
    // The slot of the port becomes "empty" (ports outside the table: nothing).
    void releasePort(int port);

    int alloc9088(const QString& serial) { return allocPort(9088, serial); }
    int alloc7890(const QString& serial) { return allocPort(7890, serial); }
    int alloc7990(const QString& serial) { return allocPort(7990, serial); }
    int allocPort(int port, const QString& serial);

    // The text before the slot token's first colon (a device's serial);
    // empty for a port outside the table.
    QString serialAtPort(int port) const;
    // The number after the slot token's colon; 0 without one.
    int localPortToRemotePort(int port) const;

    QStringList portTable() const;

private:
    // The first port of the environment's variable, else of a block this
    // table reserves (its lock in m_blockLock), else the default.
    int chooseFirstPort();
    // Under m_lock: the port may be handed out; else its slot becomes a
    // conflict.
    bool usable(int port);

    int m_blockLock = -1;
    int m_firstPort = defaultFirstPort;
    PortCheck m_portIsFree;
    mutable std::mutex m_lock;
    QStringList m_slots;
};
