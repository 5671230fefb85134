#include "QVSyncSettingContactViewController.h"
