#include "QVSyncSettingCalendarViewController.h"
