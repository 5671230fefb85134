#include "QVBackupWindowViewController.h"

#include "HubrixWindowRegistry.h"
#include "OBLPresenter.h"

#include <QDialog>
#include <QUuid>
#include <QVBoxLayout>

QVBackupWindowViewController::QVBackupWindowViewController()
{
    setUuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

int QVBackupWindowViewController::runModal(const std::shared_ptr<QVBackupWindowViewController>& self,
                                           const QString& oldWindowUUID)
{
    if (!self)
        return ResultClosed;
    self->setMessageResult(ResultCancel);
    if (HubrixWindowRegistry* registry = HubrixWindowRegistry::shared()) {
        // Closing when the phone disconnects; no tap-to-close.
        registry->runModalWindowWithViewCtrl(self, oldWindowUUID, false, true);
        return self->messageResult();
    }
    const std::weak_ptr<QVBackupWindowViewController> weak = self;
    const int result = OBLPresenter::shared()->runModalWindow(
        self->presenterKey(),
        [weak] {
            auto window = std::make_unique<QDialog>();
            const auto controller = weak.lock();
            if (!controller)
                return window;
            auto* layout = new QVBoxLayout(window.get());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(controller->view());
            controller->m_presenterDialog = window.get();
            controller->setWindow(window.get());
            return window;
        },
        ResultCancel);
    // A script answers with the window's result; a window that set its own
    // result by a button keeps it.
    if (self->messageResult() == ResultCancel)
        self->setMessageResult(result);
    self->m_showWindow = false;
    return self->messageResult();
}

void QVBackupWindowViewController::closeWindow()
{
    m_showWindow = false;
    if (QDialog* dialog = m_presenterDialog.data()) {
        m_presenterDialog = nullptr;
        dialog->done(messageResult());
        return;
    }
    QVWindowViewController::closeWindow();
}
