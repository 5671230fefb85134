#include "PCRepairWindowController.h"

#include "OBLViewController.h"
#include "PCFirmwareWindowTraits.h"

PCRepairWindowController::PCRepairWindowController()
    : PCRepairWindowController(
          OBLViewController::make<QVRepairViewController>(PCFirmwareWindowTraits::repair()))
{
}

PCRepairWindowController::PCRepairWindowController(const std::shared_ptr<QVRepairViewController>& window)
    : PCFirmwareWindowController(window)
    , m_repairWindow(window)
{
    m_repairWindow->setRepairDelegate(this);
}

PCRepairWindowController::~PCRepairWindowController()
{
    m_repairWindow->setRepairDelegate(nullptr);
}

void PCRepairWindowController::closeRepairVC(QVRepairViewController&)
{
    if (m_delegate)
        m_delegate->closeRepairWindow(*this);
    else
        closeWindow();
}
