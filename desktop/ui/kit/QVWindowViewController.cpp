#include "QVWindowViewController.h"

#include "HubrixWindowRegistry.h"
#include "QVBaseWindowController.h"

QVWindowViewController::QVWindowViewController(QObject* parent) : OBLViewController(parent) {}

QVWindowViewController::~QVWindowViewController() = default;

QString QVWindowViewController::uuid() const
{
    const std::scoped_lock lock(m_mutex);
    return m_uuid;
}

void QVWindowViewController::setUuid(const QString& uuid)
{
    const std::scoped_lock lock(m_mutex);
    m_uuid = uuid;
}

std::shared_ptr<QVBaseWindowController> QVWindowViewController::modalWC() const
{
    const std::scoped_lock lock(m_mutex);
    return m_modalWC.lock();
}

void QVWindowViewController::setModalWC(const std::weak_ptr<QVBaseWindowController>& controller)
{
    const std::scoped_lock lock(m_mutex);
    m_modalWC = controller;
}

void QVWindowViewController::endDialog(int result)
{
    setMessageResult(result);
    if (const auto controller = modalWC())
        controller->stopModal();
}

void QVWindowViewController::closeWindow()
{
    HubrixWindowRegistry* registry = HubrixWindowRegistry::shared();
    if (registry && registry->hasMoreWindow()) {
        registry->closeWindowControllerWithUUID(uuid());
        return;
    }
    if (const auto controller = modalWC())
        controller->stopModal();
}

void QVWindowViewController::setWindow(QWidget*) {}
