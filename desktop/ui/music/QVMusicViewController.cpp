#include "QVMusicViewController.h"
