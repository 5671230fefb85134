#pragma once
// The copy-in-progress notice shared by the file copy, the notes and the
// application data: reports once at start, then every period on a thread of
// its own, timed on the clock in force, until stopped. Stopping joins the
// thread, so the report never runs after stop() (or the destructor) returned.
#include <chrono>
#include <functional>
#include <memory>

class BARCopyReport
{
public:
    static constexpr std::chrono::seconds period{9};

    explicit BARCopyReport(std::function<void()> report);
    ~BARCopyReport();
    BARCopyReport(const BARCopyReport&) = delete;
    BARCopyReport& operator=(const BARCopyReport&) = delete;

    // Reports at once and starts the thread; a running thread is stopped first.
    void start();
    // Idempotent.
    void stop();
    bool isRunning() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
