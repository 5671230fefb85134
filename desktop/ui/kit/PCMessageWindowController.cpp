#include "PCMessageWindowController.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QPointer<QDialog> openWindow; // main thread only

} // namespace

void PCMessageWindowController::showMessage(const QString& title, const QString& text)
{
    closeMessage();
    auto* window = new QDialog(); // deletes itself when closed
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(text, window));
    window->setModal(false);
    window->show();
    openWindow = window;
}

void PCMessageWindowController::closeMessage()
{
    if (openWindow)
        openWindow->reject();
    if (openWindow)
        openWindow->close();
    openWindow = nullptr;
}

bool PCMessageWindowController::isMessageOpen()
{
    return openWindow && openWindow->isVisible();
}
