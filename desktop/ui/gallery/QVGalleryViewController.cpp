#include "QVGalleryViewController.h"
