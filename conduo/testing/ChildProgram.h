#pragma once
// A program a test runs as its child (looked up on PATH, no shell), with its
// standard input and output on a socket pair to the test and its standard
// error dropped. Started with posix_spawn rather than QProcess: the thread
// sanitizer follows posix_spawn, while QProcess starts the child from a
// thread of Qt's uninstrumented build whose locks it cannot see.
//
// The child is always reaped: a child still running when the object goes is
// killed first, and a wait that runs out of patience kills it too.
#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <optional>
#include <sys/types.h>

class ChildProgram
{
public:
    explicit ChildProgram(QStringList arguments);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // False when the program could not be started.
    bool start();
    // Whether it was started and has not ended yet.
    bool running();
    // The exit code (128 + the signal for a killed child); empty when it did
    // not end within the patience, and then it is killed and reaped.
    std::optional<int> waitExit(std::chrono::milliseconds patience);
    // SIGKILL, then reaped.
    void kill();

    // To its standard input; false when not all of it went.
    bool write(const QByteArray& bytes);
    // Everything its standard output gave so far, after reading what arrives
    // within the wait.
    QByteArray output(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    // Reads standard output until the text has come; false when it did not
    // within the patience.
    bool waitForOutput(const QByteArray& text, std::chrono::milliseconds patience);

private:
    bool reap(int options);
    void closeChannel();

    QStringList m_arguments;
    pid_t m_pid = -1;
    int m_channel = -1;
    int m_status = 0;
    QByteArray m_output;
};
