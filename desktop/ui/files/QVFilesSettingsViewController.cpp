#include "QVFilesSettingsViewController.h"
