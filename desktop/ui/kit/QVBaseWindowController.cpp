#include "QVBaseWindowController.h"

#include "HubrixAppServices.h"
#include "HubrixWindowRegistry.h"
#include "OBLMainThread.h"
#include "OBLPresenter.h"
#include "QVWindowViewController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>

namespace {

std::mutex currentMutex;
std::weak_ptr<QVBaseWindowController> currentWindow;
std::atomic<int> openModalCount{0};

// A click this close to the left or right edge does not close a
// tap-to-close window (it may be the start of a drag of the window).
constexpr int tapInset = 4;

// The window a dialog is shown in. It gives the dialog's view back before it
// goes, so that the view controller keeps its view. Return reaches the
// dialog's ok() and Escape its cancel() when the dialog answers them; with
// tap-to-close, Escape without a cancel and a click inside the content
// (outside the side insets) stop the window with the dialog's current result.
class QVDialogWindow : public QDialog
{
public:
    QVDialogWindow(const std::shared_ptr<QVWindowViewController>& dialog,
                   const std::weak_ptr<QVBaseWindowController>& controller, bool tapToClose, QWidget* parent)
        : QDialog(parent), m_dialog(dialog), m_controller(controller), m_tapToClose(tapToClose)
    {
        auto* layout = new QVBoxLayout(this); // owned by this window
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* content = dialog->view();
        layout->addWidget(content);
        resize(content->sizeHint().expandedTo(content->size()));
    }
    ~QVDialogWindow() override
    {
        if (const auto dialog = m_dialog.lock())
            dialog->releaseViewFromParent();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const auto dialog = m_dialog.lock();
        if (!dialog)
            return;
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A key press never deletes: Return is Cancel where OK would.
            if (dialog->okIsDestructive()) {
                if (dialog->respondsToCancel())
                    dialog->cancel();
            } else if (dialog->respondsToOk()) {
                dialog->ok();
            }
            break;
        case Qt::Key_Escape:
            escape(*dialog);
            break;
        default:
            break; // other keys do nothing
        }
    }
    void closeEvent(QCloseEvent* event) override
    {
        // The window's own close button acts as Escape; the window goes
        // only through its controller.
        event->ignore();
        if (const auto dialog = m_dialog.lock())
            escape(*dialog);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const int x = int(event->position().x());
        if (m_tapToClose && x >= tapInset && x < width() - tapInset) {
            stop();
            return;
        }
        QDialog::mousePressEvent(event);
    }

private:
    void escape(QVWindowViewController& dialog)
    {
        if (dialog.respondsToCancel())
            dialog.cancel();
        else if (m_tapToClose)
            stop();
    }
    void stop()
    {
        if (const auto controller = m_controller.lock())
            controller->stopModal();
    }

    std::weak_ptr<QVWindowViewController> m_dialog;
    std::weak_ptr<QVBaseWindowController> m_controller;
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
    auto window = std::make_unique<QVDialogWindow>(dialog, weak_from_this(), m_tapToClose, parent);
    window->setObjectName(m_runKey);
    dialog->setWindow(window.get());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    m_window = window.get();
    return window;
}

void QVBaseWindowController::beginRun(bool modal, OBLPresenter::Done done)
{
    const auto dialog = modalVC();
    if (!dialog) {
        if (done)
            done(QVWindowViewController::ResultClosed);
        return;
    }
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    m_runKey = dialog->presenterKey();
    m_running = true;
    m_endedByOwner = false;
    m_modalRun = modal;
    if (modal)
        ++openModalCount;
    updateMainWindowBlur();
    const auto self = shared_from_this();
    auto finish = [self, dialog, done = std::move(done)](int result) {
        if (self->m_modalRun)
            --openModalCount;
        self->m_running = false;
        self->m_modalRun = false;
        self->m_dialogId = 0;
        self->m_window = nullptr;
        dialog->setMessageResult(result);
        if (currentModalWindow() == self)
            setCurrentModalWindow(nullptr);
        // Ended by itself rather than by stopModal or the registry: the
        // window is gone, so it leaves the registry.
        if (!self->m_endedByOwner) {
            if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared())
                registry->removeWindowController(self);
        }
        updateMainWindowBlur();
        if (done)
            done(result);
    };
    const auto presenter = OBLPresenter::shared();
    const auto windowMaker = [self] { return self->makeWindow(nullptr); };
    OBLPresenter::DialogId id = 0;
    if (auto box = dialog->presenterMessageBox()) {
        if (dialog->drawsOwnMessageBox())
            box->window = windowMaker;
        id = presenter->beginMessageBox(*box, std::move(finish));
    } else {
        id = presenter->beginModalWindow(m_runKey, windowMaker, dialog->messageResult(), std::move(finish));
    }
    if (m_running)
        m_dialogId = id;
}

void QVBaseWindowController::endRun(int result)
{
    if (!m_running)
        return;
    m_endedByOwner = true;
    if (m_dialogId != 0)
        OBLPresenter::shared()->closeDialog(m_dialogId, result);
    else if (m_window)
        m_window->done(result); // a window a script holds
}

void QVBaseWindowController::endCurrentModalRun()
{
    OBLPresenter::shared()->endModalRun();
}

void QVBaseWindowController::closeWindowKeepingRegistry()
{
    const auto dialog = modalVC();
    endRun(dialog ? dialog->messageResult() : QVWindowViewController::ResultClosed);
    if (dialog)
        dialog->releaseViewFromParent();
}

void QVBaseWindowController::updateMainWindowBlur()
{
    HubrixAppServices* const app = HubrixAppServices::shared();
    if (!app)
        return;
    app->setBlurredViewHidden(!(app->windowRegistry().hasOpenWindow() || openModalCount.load() > 0));
}
