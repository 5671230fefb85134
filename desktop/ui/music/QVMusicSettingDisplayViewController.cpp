#include "QVMusicSettingDisplayViewController.h"
