#include "PCFirmwareWindowController.h"

#include "HubrixWindowRegistry.h"
#include "QVBaseWindowController.h"
#include "QVFOTAWindowViewController.h"

#include <QItemSelectionModel>

#include <utility>

PCFirmwareWindowController::PCFirmwareWindowController(std::shared_ptr<QVFOTAWindowViewController> window)
    : m_window(std::move(window))
{
}

PCFirmwareWindowController::~PCFirmwareWindowController() = default;

int PCFirmwareWindowController::runModal()
{
    // Keep the window alive through its run even if its owner drops it.
    const auto window = m_window;
    // The window registry counts the windows it runs; one the presenter runs
    // alone is counted here.
    m_counted = !HubrixWindowRegistry::shared();
    if (m_counted)
        QVBaseWindowController::countModalWindow(true);
    const int result = QVFOTAWindowViewController::runModal(window, {});
    // A run that ended without closeWindow (quit, a scripted answer).
    uncount();
    return result;
}

void PCFirmwareWindowController::closeWindow()
{
    uncount();
    m_window->closeWindow();
}

void PCFirmwareWindowController::uncount()
{
    if (std::exchange(m_counted, false))
        QVBaseWindowController::countModalWindow(false);
}

bool PCFirmwareWindowController::isShow() const
{
    return m_window->isShow();
}

QString PCFirmwareWindowController::flashSerialNumber() const
{
    return m_window->flashSerialNumber();
}

QString PCFirmwareWindowController::downloadingSerialNumber() const
{
    return m_window->downloadingSerialNumber();
}

void PCFirmwareWindowController::setDownloadingSerialNumber(const QString& serialNumber)
{
    m_window->setDownloadingSerialNumber(serialNumber);
}

void PCFirmwareWindowController::setIsForloadDeviceDataIndexChange(bool value)
{
    m_window->setIsForloadDeviceDataIndexChange(value);
}

QItemSelectionModel& PCFirmwareWindowController::devicesArrayController() const
{
    return m_window->devicesArrayController();
}

void PCFirmwareWindowController::loadDeviceData()
{
    m_window->loadDeviceData();
}

void PCFirmwareWindowController::refershView()
{
    m_window->refershView();
}

void PCFirmwareWindowController::refreshDeviceImage(const QString& serialNumber, int status, int deviceType,
                                                    bool isInConnectStage)
{
    m_window->refreshDeviceImage(serialNumber, status, deviceType, isInConnectStage);
}

void PCFirmwareWindowController::loadProgress(int percent, const QString& serialNumber, const QString& operation)
{
    m_window->loadProgress(percent, serialNumber, operation);
}

bool PCFirmwareWindowController::canGoOnWithoutOtherProcess(const QString& serialNumber)
{
    return m_window->canGoOnWithoutOtherProcess(serialNumber);
}

bool PCFirmwareWindowController::canGoOnWithError(const QString& serialNumber, int error)
{
    return m_window->canGoOnWithError(serialNumber, error);
}
