#include "QVGallerySettingSyncViewController.h"
