#include "QVGallerySettingDisplayViewController.h"
