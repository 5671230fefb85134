#include "PCGalleryGroupViewController.h"

PCGalleryGroupViewController::PCGalleryGroupViewController() = default;

PCGalleryGroupViewController::~PCGalleryGroupViewController() = default;
