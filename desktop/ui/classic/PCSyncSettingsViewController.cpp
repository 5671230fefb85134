#include "PCSyncSettingsViewController.h"

PCSyncSettingsViewController::PCSyncSettingsViewController() = default;

PCSyncSettingsViewController::~PCSyncSettingsViewController() = default;
