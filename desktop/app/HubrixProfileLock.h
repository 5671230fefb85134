#pragma once
// One program per profile. The first program on a profile (its data folder:
// the library, the settings and the phones' stores) holds a lock named after
// that folder in the user's runtime folder (or, where none is set, in the
// user's state folder, naming this machine, as the USB monitor's lock does)
// and listens on a local socket beside it. A second start on the same
// profile asks the first to bring its window to the front and leaves; a
// program on another profile (another HOME or XDG_DATA_HOME) runs beside it.
#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

class HubrixProfileLock
{
public:
    HubrixProfileLock();
    ~HubrixProfileLock();
    HubrixProfileLock(const HubrixProfileLock&) = delete;
    HubrixProfileLock& operator=(const HubrixProfileLock&) = delete;

    enum class Outcome {
        holding, // this program has the profile: it goes on
        raised,  // another has it and brought its window to the front
        refused  // another has it and did not answer (why() says so)
    };
    // Takes the profile (after the application is named: the data folder
    // comes from its name), or asks the program that has it to come to the
    // front. Blocks for a few seconds at most, before any window exists.
    Outcome acquire();
    QString why() const { return m_why; }

    // What a raise request does in the holding program (on the main thread).
    void setRaise(std::function<void()> raise) { m_raise = std::move(raise); }

    // The lock file and the socket of this environment's profile.
    static QString lockPath();
    static QString socketPath();

private:
    void answer();

    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_raise;
    QString m_why;
};
