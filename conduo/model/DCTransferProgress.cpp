#include "DCTransferProgress.h"

#include <utility>

namespace {

thread_local DCTransferProgress::Listener currentListener;

} // namespace

DCTransferProgress::Scope::Scope(Listener listener) : m_previous(std::exchange(currentListener, std::move(listener)))
{ }

DCTransferProgress::Scope::~Scope()
{
    currentListener = std::move(m_previous);
}

void DCTransferProgress::report(qint64 moved, qint64 total)
{
    if (currentListener)
        currentListener(moved, total);
}
