// The progress window of a content update and the progress views' stop.
#include "PCMediaOperation.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLUserDefaults.h"
#include "PCLogControl.h"
#include "QVProgressWindow.h"

#include <atomic>
#include <functional>

namespace {

const QString kProgressWindowKey = QStringLiteral("UPDATING_CONTENT");

} // namespace

struct PCMediaOperation::ProgressWindow
{
    // Main thread.
    std::shared_ptr<QVProgressWindow> window;
    // Whether a run is under way; read by the flow's thread when it breaks.
    std::atomic<bool> shown{false};
};

std::shared_ptr<PCMediaOperation::ProgressWindow> PCMediaOperation::makeProgressWindow()
{
    return std::make_shared<ProgressWindow>();
}

std::shared_ptr<QVProgressWindow> PCMediaOperation::progressWindowController()
{
    if (!m_progress->window) {
        // The user asked to stop: once the flow has ended, or the wait for
        // it has been given up, the window has nothing left to show.
        m_progress->window = QVProgressWindow::make(
            OBLLocalization::localizedString(kProgressWindowKey, {}, QLatin1String("")), [this] {
                cancelProcessing();
                endProgressRun(m_progress);
            });
    }
    return m_progress->window;
}

void PCMediaOperation::updateStarted()
{
    if (!OBLMainThread::isMainThread()) {
        OBLMainThread::sync([this] { updateStarted(); });
        return;
    }
    const auto window = progressWindowController();
    if (!window)
        return;
    const auto progress = m_progress;
    startProcessingThread();
    progress->shown = true;
    window->runModal(kProgressWindowKey, [this, progress] {
        // A flow that ended before its window came up leaves nothing to
        // wait for.
        if (!isProcessing())
            OBLMainThread::async([progress] { endProgressRun(progress); });
    });
    progress->shown = false;
}

void PCMediaOperation::progressFlowEnded()
{
    if (m_progress->shown)
        OBLMainThread::async([progress = m_progress] { endProgressRun(progress); });
}

void PCMediaOperation::endProgressRun(const std::shared_ptr<ProgressWindow>& progress)
{
    if (progress->window)
        progress->window->end();
}

bool PCMediaOperation::stopProgress(const QVariant&)
{
    PCLogControl::outputLog("in:PCMediaOperation method:delegate remove:ProgressViewIsLoading");
    OBLUserDefaults::removeObject(QStringLiteral("ProgressViewIsLoading"));
    OBLUserDefaults::synchronize();
    return stopProcessingThread();
}
