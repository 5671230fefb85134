#include "QVHomeSettingViewController.h"
