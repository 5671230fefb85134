#include "PCWizardWindowController.h"

PCWizardWindowController::PCWizardWindowController() = default;

PCWizardWindowController::~PCWizardWindowController() = default;

int PCWizardWindowController::runWizardWindow()
{
    return -1;
}
