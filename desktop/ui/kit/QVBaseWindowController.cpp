#include "QVBaseWindowController.h"

#include "HubrixAppDelegate.h"
#include "OBLPresenter.h"
#include "QVOBLMainWindow.h"
#include "QVWindowViewController.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

std::mutex currentMutex;
std::weak_ptr<QVBaseWindowController> currentWindow;
std::atomic<int> openModalCount{0};
// Runs nest (a dialog opened from another's run): the last is the innermost.
// Main thread only.
std::vector<std::weak_ptr<QVBaseWindowController>> runStack;

// The window a dialog is shown in. It gives the dialog's view back before it
// goes, so that the view controller keeps its view; with tap-to-close a click
// anywhere on it ends the dialog with its current result.
class QVDialogWindow : public QDialog
{
public:
    QVDialogWindow(const std::shared_ptr<QVWindowViewController>& dialog, bool tapToClose, QWidget* parent)
        : QDialog(parent), m_dialog(dialog), m_tapToClose(tapToClose)
    {
        auto* layout = new QVBoxLayout(this); // owned by this window
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* content = dialog->view();
        layout->addWidget(content);
        resize(content->sizeHint().expandedTo(content->size()));
        if (tapToClose)
            content->installEventFilter(this);
    }
    ~QVDialogWindow() override
    {
        if (const auto dialog = m_dialog.lock())
            dialog->releaseViewFromParent();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_tapToClose && event->type() == QEvent::MouseButtonPress) {
            if (const auto dialog = m_dialog.lock())
                done(dialog->messageResult());
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_tapToClose) {
            if (const auto dialog = m_dialog.lock())
                done(dialog->messageResult());
            return;
        }
        QDialog::mousePressEvent(event);
    }

private:
    std::weak_ptr<QVWindowViewController> m_dialog;
    bool m_tapToClose;
};

} // namespace

QVBaseWindowController::~QVBaseWindowController() = default;

std::shared_ptr<QVWindowViewController> QVBaseWindowController::modalVC() const
{
    const std::scoped_lock lock(m_mutex);
    return m_dialog;
}

QString QVBaseWindowController::uuid() const
{
    const auto dialog = modalVC();
    return dialog ? dialog->uuid() : QString();
}

void QVBaseWindowController::setDialog(const std::shared_ptr<QVWindowViewController>& dialog)
{
    {
        const std::scoped_lock lock(m_mutex);
        m_dialog = dialog;
    }
    if (dialog)
        dialog->setModalWC(weak_from_this());
}

void QVBaseWindowController::clearDialog()
{
    const std::scoped_lock lock(m_mutex);
    m_dialog.reset();
}

std::shared_ptr<QVBaseWindowController> QVBaseWindowController::currentModalWindow()
{
    const std::scoped_lock lock(currentMutex);
    return currentWindow.lock();
}

void QVBaseWindowController::setCurrentModalWindow(const std::shared_ptr<QVBaseWindowController>& controller)
{
    const std::scoped_lock lock(currentMutex);
    currentWindow = controller;
}

int QVBaseWindowController::openModalWindowCount()
{
    return openModalCount.load();
}

void QVBaseWindowController::countModalWindow(bool opened)
{
    openModalCount += opened ? 1 : -1;
}

std::unique_ptr<QDialog> QVBaseWindowController::makeWindow(QWidget* parent)
{
    const auto dialog = modalVC();
    if (!dialog)
        return nullptr;
    auto window = std::make_unique<QVDialogWindow>(dialog, m_tapToClose, parent);
    window->setObjectName(m_runKey);
    dialog->setWindow(window.get());
    return window;
}

int QVBaseWindowController::runThroughPresenter(bool modal)
{
    const auto dialog = modalVC();
    if (!dialog)
        return QVWindowViewController::ResultCancel;
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    m_runKey = dialog->presenterKey();
    m_running = true;
    m_endedByOwner = false;
    if (modal)
        ++openModalCount;
    runStack.push_back(weak_from_this());
    updateMainWindowBlur();
    const auto presenter = OBLPresenter::shared();
    const int result = [&] {
        if (const auto box = dialog->presenterMessageBox())
            return presenter->showMessageBox(*box);
        return presenter->runModalWindow(
            m_runKey, [this] { return makeWindow(nullptr); }, dialog->messageResult());
    }();
    if (modal)
        --openModalCount;
    std::erase_if(runStack, [this](const std::weak_ptr<QVBaseWindowController>& entry) {
        const auto controller = entry.lock();
        return !controller || controller.get() == this;
    });
    m_running = false;
    dialog->setMessageResult(result);
    if (currentModalWindow().get() == this)
        setCurrentModalWindow(nullptr);
    // Ended by itself rather than by stopModal or the registry: the window is
    // gone, so it leaves the registry.
    if (!m_endedByOwner) {
        if (HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate())
            delegate->removeWindowController(shared_from_this());
    }
    updateMainWindowBlur();
    return result;
}

void QVBaseWindowController::endRun(int result)
{
    if (!m_running || m_runKey.isEmpty())
        return;
    m_endedByOwner = true;
    // The presenter made the window under the run's key (a message box too).
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QDialog*>(widget);
        if (window && window->objectName() == m_runKey && window->isVisible())
            window->done(result);
    }
}

void QVBaseWindowController::endCurrentModalRun()
{
    while (!runStack.empty()) {
        const auto innermost = runStack.back().lock();
        if (!innermost) {
            runStack.pop_back();
            continue;
        }
        const auto dialog = innermost->modalVC();
        innermost->endRun(dialog ? dialog->messageResult() : 0);
        return;
    }
}

void QVBaseWindowController::closeWindowKeepingRegistry()
{
    const auto dialog = modalVC();
    endRun(dialog ? dialog->messageResult() : QVWindowViewController::ResultCancel);
    if (dialog)
        dialog->releaseViewFromParent();
}

void QVBaseWindowController::updateMainWindowBlur()
{
    HubrixAppDelegate* delegate = HubrixAppDelegate::appDelegate();
    if (!delegate || !delegate->window())
        return;
    delegate->window()->setBlurred(delegate->hasOpenWindow() || openModalCount.load() > 0);
}
