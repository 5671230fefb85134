#include "PCGalleryTimeViewController.h"

PCGalleryTimeViewController::PCGalleryTimeViewController() = default;

PCGalleryTimeViewController::~PCGalleryTimeViewController() = default;
