#include "QVGalleryPhoneViewController.h"
