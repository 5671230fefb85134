#include "PCTransferModalWindowController.h"

#include "OBLPresenter.h"
#include "PCPopupMenu.h"
#include "QVBaseWindowController.h"

#include <QDialog>

PCTransferModalWindowController::PCTransferModalWindowController(QString windowNibName)
    : m_windowNibName(std::move(windowNibName))
{
}

PCTransferModalWindowController::~PCTransferModalWindowController()
{
    // A window released while it runs still gives its count back.
    if (m_running) {
        m_running = false;
        QVBaseWindowController::countModalWindow(false);
    }
}

int PCTransferModalWindowController::runModal()
{
    if (m_running)
        return m_code;
    m_running = true;
    m_code = 0;
    QVBaseWindowController::countModalWindow(true);
    PCPopupMenu::closePopupMenu();
    const QPointer<PCTransferModalWindowController> self(this);
    const int result = OBLPresenter::shared()->runModalWindow(
        m_windowNibName, [self] { return self ? self->makeWindow() : std::make_unique<QDialog>(); }, 0);
    if (!self)
        return result;
    // A run that ended without the window's own buttons (a script, the
    // window closed by the system) ends here.
    if (m_running)
        endModal(result);
    return m_code;
}

void PCTransferModalWindowController::endModal(int code)
{
    if (!m_running)
        return;
    m_running = false;
    m_showWindow = false;
    m_code = code;
    QVBaseWindowController::countModalWindow(false);
    if (QDialog* shown = m_window.data()) {
        m_window = nullptr;
        shown->done(code);
    }
}

std::unique_ptr<QDialog> PCTransferModalWindowController::makeWindow()
{
    auto made = std::make_unique<QDialog>();
    made->setObjectName(m_windowNibName);
    m_window = made.get();
    connect(made.get(), &QObject::destroyed, this, [this] { windowDidClose(); });
    loadWindow(*made);
    m_showWindow = true;
    windowDidLoad();
    return made;
}
