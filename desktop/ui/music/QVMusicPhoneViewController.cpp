#include "QVMusicPhoneViewController.h"
