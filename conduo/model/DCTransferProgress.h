#pragma once
// How far the file being moved between the computer and the phone has come,
// for the task that moves it: the task installs a listener on its own
// thread for as long as a transfer runs (Scope), and the transports report
// the bytes moved as each part of the file has gone (report). Nothing is
// reported to other threads; without a listener a report costs nothing.
#include <QtGlobal>

#include <functional>

class DCTransferProgress
{
public:
    using Listener = std::function<void(qint64 moved, qint64 total)>;

    class Scope
    {
    public:
        explicit Scope(Listener listener);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Listener m_previous;
    };

    // Called by the transports on the thread that moves the file.
    static void report(qint64 moved, qint64 total);
};
