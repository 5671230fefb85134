#pragma once
// The older window's firmware repair window, made from the live repair
// window with the older window's traits and shown under the name
// "PCRepairWindowController". Its delegate hears when the user closed it.
// Main thread.
#include "PCFirmwareWindowController.h"
#include "PCFirmwareWindowDelegates.h"
#include "QVRepairViewController.h"

class PCRepairWindowController : public PCFirmwareWindowController, private QVRepairViewControllerDeleagte
{
public:
    PCRepairWindowController();
    ~PCRepairWindowController() override;

    // Not owned.
    PCRepairWindowControllerDeleagte* repairDelegate() const { return m_delegate; }
    void setRepairDelegate(PCRepairWindowControllerDeleagte* delegate) { m_delegate = delegate; }

private:
    explicit PCRepairWindowController(const std::shared_ptr<QVRepairViewController>& window);
    void closeRepairVC(QVRepairViewController& window) override;

    std::shared_ptr<QVRepairViewController> m_repairWindow;
    PCRepairWindowControllerDeleagte* m_delegate = nullptr;
};
