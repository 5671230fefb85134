#include "QVSyncSettingBookmarkViewController.h"
