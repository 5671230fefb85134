#pragma once
// A fake-synctool child on a phone root of its own (a temporary folder with
// the phone's IMEI) and a socket name of its own, and its control channel.
// Spawned with posix_spawn, which the thread sanitizer follows.
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <sys/types.h>

class SyncToolProcess
{
public:
    static constexpr const char* imei = "352099001761481";

    SyncToolProcess();
    // Stops the tool and waits for it.
    ~SyncToolProcess();

    // False when it did not come up.
    bool start();
    // Stops the tool and waits for it, as a phone's ends when it is
    // unplugged; false when none ran.
    bool stop();
    // One control command and its answer line.
    std::string control(const std::string& command) const;
    // The abstract socket of the phone's TCP port.
    std::string portSocket(int port) const;
    const std::string& socketName() const { return m_socket; }
    QString phoneRoot() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
    std::string m_socket;
    pid_t m_child = -1;
};
