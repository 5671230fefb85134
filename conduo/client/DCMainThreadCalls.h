#pragma once
// Service calls made on the main thread, which waits for every one of them
// (and for the pause after a failed call): the program can have each one
// reported with its length and service path once it returned, to find the
// callers that belong on a worker. Set at launch and cleared before what it
// writes to goes; any thread may call setHandler. Defined with DCDevice,
// whose send() reports the calls.
#include <QString>

#include <functional>

class DCMainThreadCalls
{
public:
    using Handler = std::function<void(qint64 milliseconds, const QString& path)>;
    static void setHandler(Handler handler);

    // In scope around one call: reports it as it ends, when it was made on
    // the main thread while a handler was set.
    class Watch
    {
    public:
        explicit Watch(const QString& path);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        QString m_path;
        qint64 m_startNanoseconds = -1;
    };
};
