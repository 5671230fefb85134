#pragma once
// Asks long platform work to stop. While a signal is bound to a thread, the
// content queries that thread runs watch it: once it is cancelled they stop
// and fail, as a query that could not run.
#include <atomic>

namespace zuza::core {

class CancellationSignal {
public:
    CancellationSignal() = default;
    CancellationSignal(const CancellationSignal&) = delete;
    CancellationSignal& operator=(const CancellationSignal&) = delete;

    // From any thread; a cancelled signal stays cancelled.
    void cancel() { canceled.store(true, std::memory_order_relaxed); }
    bool isCanceled() const { return canceled.load(std::memory_order_relaxed); }

    // The signal bound to the calling thread; null when none is.
    static const CancellationSignal* current();

    // Binds the signal to the calling thread while it lives; the signal bound
    // before is bound again afterwards.
    class Binding {
    public:
        explicit Binding(const CancellationSignal& signal);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

    private:
        const CancellationSignal* previous;
    };

private:
    std::atomic<bool> canceled{false};
};

} // namespace zuza::core
