// The progress window of a content update and the progress views' stop.
#include "PCMediaOperation.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLPresenter.h"
#include "OBLUserDefaults.h"
#include "OBLViewController.h"
#include "PCLogControl.h"
#include "PCProgressWindowController.h"
#include "QVBaseWindowController.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <atomic>
#include <functional>

namespace {

const QString kProgressWindowKey = QStringLiteral("UPDATING_CONTENT");

// The window's Cancel reaches the operation through this: the window keeps
// only a weak reference to its delegate, and the operation owns both.
class ProgressCancelRelay : public PCProgressCancelDelegate
{
public:
    explicit ProgressCancelRelay(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    void cancelProcessing() override { m_cancel(); }

private:
    std::function<void()> m_cancel;
};

// The window the progress view is shown in; gives the view back when it
// goes, so that the same controller serves the next run.
class ProgressDialog : public QDialog
{
public:
    explicit ProgressDialog(const std::shared_ptr<PCProgressWindowController>& controller) : m_controller(controller)
    {
        setObjectName(kProgressWindowKey);
        setWindowTitle(controller->title());
        auto* layout = new QVBoxLayout(this); // owned by this window
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* content = controller->view();
        layout->addWidget(content);
        content->show();
        resize(content->size());
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect frame = screen->geometry();
            move(frame.x() + (frame.width() - width()) / 2, frame.y() + (frame.height() - height()) / 2);
        }
    }
    ~ProgressDialog() override
    {
        if (const auto controller = m_controller.lock())
            controller->releaseViewFromParent();
    }

private:
    std::weak_ptr<PCProgressWindowController> m_controller;
};

} // namespace

struct PCMediaOperation::ProgressWindow
{
    // Main thread.
    std::shared_ptr<PCProgressWindowController> controller;
    std::shared_ptr<ProgressCancelRelay> relay;
    QPointer<QDialog> running;
    // Whether a run is under way; read by the flow's thread when it breaks.
    std::atomic<bool> shown{false};
};

std::shared_ptr<PCMediaOperation::ProgressWindow> PCMediaOperation::makeProgressWindow()
{
    return std::make_shared<ProgressWindow>();
}

std::shared_ptr<PCProgressWindowController> PCMediaOperation::progressWindowController()
{
    if (!m_progress->controller) {
        // The user asked to stop: once the flow has ended, or the wait for
        // it has been given up, the window has nothing left to show.
        m_progress->relay = std::make_shared<ProgressCancelRelay>([this] {
            cancelProcessing();
            endProgressRun(m_progress);
        });
        auto controller = OBLViewController::make<PCProgressWindowController>();
        controller->setTitle(OBLLocalization::localizedString(kProgressWindowKey, {}, QLatin1String("")));
        controller->setIsCanCancel(true);
        controller->setCancelDelegate(m_progress->relay);
        m_progress->controller = std::move(controller);
    }
    return m_progress->controller;
}

void PCMediaOperation::updateStarted()
{
    if (!OBLMainThread::isMainThread()) {
        OBLMainThread::sync([this] { updateStarted(); });
        return;
    }
    const auto controller = progressWindowController();
    const auto progress = m_progress;
    startProcessingThread();
    progress->shown = true;
    QVBaseWindowController::countModalWindow(true);
    OBLPresenter::shared()->runModalWindow(
        kProgressWindowKey,
        [this, progress, controller]() -> std::unique_ptr<QDialog> {
            auto window = std::make_unique<ProgressDialog>(controller);
            progress->running = window.get();
            // A flow that ended before its window came up leaves nothing
            // to wait for.
            if (!isProcessing())
                OBLMainThread::async([progress] { endProgressRun(progress); });
            return window;
        },
        0);
    progress->running = nullptr;
    progress->shown = false;
    QVBaseWindowController::countModalWindow(false);
}

void PCMediaOperation::progressFlowEnded()
{
    if (m_progress->shown)
        OBLMainThread::async([progress = m_progress] { endProgressRun(progress); });
}

void PCMediaOperation::endProgressRun(const std::shared_ptr<ProgressWindow>& progress)
{
    if (progress->running)
        progress->running->done(0);
}

bool PCMediaOperation::stopProgress(const QVariant&)
{
    PCLogControl::outputLog("in:PCMediaOperation method:delegate remove:ProgressViewIsLoading");
    OBLUserDefaults::removeObject(QStringLiteral("ProgressViewIsLoading"));
    OBLUserDefaults::synchronize();
    return stopProcessingThread();
}
