#pragma once
// The local port table: slot i stands for the local TCP port 9999 + i (the
// first port can be moved by CONDUO_FIRST_LOCAL_PORT, so that test runs side
// by side forward in ranges of their own) and
// holds a token saying whom the port serves ("<serial>:<remote port>" while
// a forward is being tried, "<serial>:<local port>" once it works, "Port
// conflict" for a port busy on this machine, "empty" when free again).
//
// A claim writes its token into the slot it hands out, so two claims for
// different tokens never get the same port, however they interleave. A claim
// for a token already in the table gets that slot again.
#include <QString>
#include <QStringList>

#include <mutex>

class LocalPortTable
{
public:
    static constexpr int defaultFirstPort = 9999;
    // The environment variable that moves the first port (at least 1024, and
    // 64 ports below portLimit).
    static constexpr const char* firstPortVariable = "CONDUO_FIRST_LOCAL_PORT";
    // Forwards use local ports below this one only.
    static constexpr int portLimit = 20000;
    static const QString portConflictToken;
    static const QString emptyToken;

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
    const int m_firstPort = chosenFirstPort();
    static int chosenFirstPort();
    mutable std::mutex m_lock;
    QStringList m_slots;
};
